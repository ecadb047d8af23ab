// Fuzz target: any bytes as a print server's SNMP response.
#include <cstddef>
#include <cstdint>

#include "comm/snmp_packet.h"
#include "comm/snmp_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const zel::SnmpReply reply = zel::DecodeSnmpReply(data, size);
    if (reply.outcome == zel::SnmpReply::Outcome::Reply && reply.reply.size() >= size)
        __builtin_trap();
    // The trace's masking reads the same bytes.
    zel::MaskSnmpCommunity(data, size);
    return 0;
}
