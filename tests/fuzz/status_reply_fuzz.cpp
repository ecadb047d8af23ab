// Fuzz target: any bytes as a printer's status reply, through both forms.
#include <cstddef>
#include <cstdint>

#include "status/status_reply_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zel::StatusRecord record{};
    zel::ConvertStatusInfo(&record, data, size);
    // Each form's converter on its own, whatever the header says.
    record = zel::StatusRecord{};
    zel::ConvertBinaryStatus(&record, data, size);
    record = zel::StatusRecord{};
    zel::ConvertAsciiStatus(&record, data, size);
    return 0;
}
