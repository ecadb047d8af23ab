// The decoder of a print server's SNMP GetResponse. The bytes come from the network, so every
// length is checked against what arrived and nesting is limited. Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "comm/printer_command.h"

namespace zel {

// Constructed elements nest at most this deep (a response needs five levels).
constexpr int kMaxSnmpNesting = 8;

struct SnmpReply {
    enum class Outcome {
        Reply,        // `reply` holds the printer's answer
        NoReply,      // well formed, but no single binding with a value longer than one byte
        ErrorStatus,  // the response reports an error (errorStatus, errorIndex)
        PacketError,  // not a well formed response
    };
    Outcome outcome = Outcome::PacketError;
    int errorStatus = 0;
    int errorIndex = 0;
    // The binding's value without its first byte.
    CommandBytes reply;

    // The reply's length for Reply, else 0.
    int Result() const { return outcome == Outcome::Reply ? static_cast<int>(reply.size()) : 0; }
};

// The message must be a SEQUENCE of a one-byte INTEGER (version), an OCTET STRING (community) and
// a PDU (a tag with both bits 0xA0) of three one-byte INTEGERs (request id, error status, error
// index) and a SEQUENCE of bindings. Lengths are one byte, or 0x81 to 0x84 followed by that many
// bytes; a length beyond the bytes that hold it is a packet error. Bytes after the message are
// not looked at.
SnmpReply DecodeSnmpReply(const uint8_t* bytes, size_t count);

}  // namespace zel
