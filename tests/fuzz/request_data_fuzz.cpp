// Fuzz target: any bytes as a RequestData block received by WM_COPYDATA. The reader must stay
// within the bytes given (the sanitizer watches), and a block it accepts must forward unchanged:
// written back and read again it says the same, and writing that again gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "window/request_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zel::RequestData request;
    zel::RequestDataLayout layout;
    if (zel::ReadRequestData(data, size, &request, &layout) != zel::RequestDataError::kNone) {
        return 0;
    }
    if (layout.total_size > size || layout.values.size() != request.entries.size()) abort();
    size_t text_bytes = 0;
    for (const zel::RequestEntry& entry : request.entries) text_bytes += entry.value.size() * 2;
    if (text_bytes > layout.total_size) abort();
    zel::DecideWindowRequest(request);
    zel::FindPortFileJob(request);

    std::vector<uint8_t> forwarded;
    const zel::RequestDataError written = zel::WriteRequestData(request, &forwarded);
    // Values read never hold a zero; only terminators and padding can take a block past the
    // limit.
    if (written == zel::RequestDataError::kTooLarge) return 0;
    if (written != zel::RequestDataError::kNone) abort();
    zel::RequestData again;
    if (zel::ReadRequestData(forwarded.data(), forwarded.size(), &again) !=
            zel::RequestDataError::kNone ||
        again != request) {
        abort();
    }
    std::vector<uint8_t> forwarded_again;
    if (zel::WriteRequestData(again, &forwarded_again) != zel::RequestDataError::kNone ||
        forwarded_again != forwarded) {
        abort();
    }
    return 0;
}
