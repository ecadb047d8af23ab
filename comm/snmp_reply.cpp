/*
 * Decodes a GetResponse into an SnmpReply. BerReader first parses the whole message into a tree of
 * Element nodes that hold only offsets into the bytes, and the tree's shape is checked afterwards.
 * Each child must end inside its parent, and descent stops past kMaxSnmpNesting. The outcome is
 * settled in order: a bad shape gives PacketError, nonzero error fields give ErrorStatus, and a
 * missing or one-byte value gives NoReply.
 */
#include "comm/snmp_reply.h"

#include <vector>

namespace zel {
namespace {

constexpr uint8_t kSequence = 0x30;
constexpr uint8_t kInteger = 0x02;
constexpr uint8_t kOctetString = 0x04;
constexpr uint8_t kContextConstructed = 0xA0;

struct Element {
    uint8_t tag = 0;
    size_t content = 0;  // offset of the content in the message
    size_t length = 0;
    std::vector<Element> children;
};

bool IsConstructed(uint8_t tag) {
    // Tag 0x30, and any tag with both 0xA0 bits set (0xA0 to 0xBF, 0xE0 to 0xFF), is parsed for
    // children; every other tag is a leaf.
    return tag == kSequence || (tag & kContextConstructed) == kContextConstructed;
}

class BerReader {
  public:
    BerReader(const uint8_t* bytes, size_t count) : m_bytes(bytes), m_count(count) {}

    // One element starting at *at and ending at or before end; *at moves past it.
    bool ReadElement(size_t* at, size_t end, int depth, Element* element) {
        // Two bytes is the least an element can take: its tag and a short length.
        if (*at >= end || end - *at < 2) return false;
        element->tag = m_bytes[(*at)++];
        size_t length = 0;
        if (!ReadLength(at, end, &length)) return false;
        if (length > end - *at) return false;
        element->content = *at;
        element->length = length;
        *at += length;
        if (!IsConstructed(element->tag)) return true;
        // Leaves are accepted at any depth. Only descending into a constructed element past the
        // limit fails; the message itself is read at depth 1.
        if (depth > kMaxSnmpNesting) return false;
        size_t inner = element->content;
        const size_t innerEnd = element->content + length;
        // Children must fill the content exactly: a child that runs past innerEnd fails the whole
        // parse.
        while (inner < innerEnd) {
            element->children.emplace_back();
            if (!ReadElement(&inner, innerEnd, depth + 1, &element->children.back())) return false;
        }
        return true;
    }

    uint8_t ByteAt(size_t offset) const { return m_bytes[offset]; }

  private:
    bool ReadLength(size_t* at, size_t end, size_t* length) {
        if (*at >= end) return false;
        const uint8_t first = m_bytes[(*at)++];
        if (first < 0x80) {
            *length = first;
            return true;
        }
        // 0x80 (indefinite) and widths above four are not BER a response may use.
        const size_t width = first & 0x7F;
        if (width == 0 || width > 4 || end - *at < width) return false;
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i) value = (value << 8) | m_bytes[(*at)++];
        // Checked against what arrived before it is used as a size.
        if (value > m_count) return false;
        *length = static_cast<size_t>(value);
        return true;
    }

    const uint8_t* m_bytes;
    size_t m_count;
};

bool IsOneByteInteger(const Element& element) {
    return element.tag == kInteger && element.length == 1;
}

}  // namespace

SnmpReply DecodeSnmpReply(const uint8_t* bytes, size_t count) {
    SnmpReply reply;
    if (bytes == nullptr || count == 0) return reply;
    BerReader reader(bytes, count);
    Element message;
    size_t at = 0;
    if (!reader.ReadElement(&at, count, 1, &message)) return reply;
    if (message.tag != kSequence || message.children.size() != 3) return reply;
    const Element& version = message.children[0];
    const Element& community = message.children[1];
    const Element& pdu = message.children[2];
    if (!IsOneByteInteger(version) || community.tag != kOctetString ||
        (pdu.tag & kContextConstructed) != kContextConstructed || pdu.children.size() != 4) {
        return reply;
    }
    const Element& errorStatus = pdu.children[1];
    const Element& errorIndex = pdu.children[2];
    const Element& bindings = pdu.children[3];
    if (!IsOneByteInteger(pdu.children[0]) || !IsOneByteInteger(errorStatus) ||
        !IsOneByteInteger(errorIndex) || bindings.tag != kSequence) {
        return reply;
    }
    // The INTEGERs are one byte, so these values are 0 to 255. The request id is checked for size
    // only.
    reply.errorStatus = reader.ByteAt(errorStatus.content);
    reply.errorIndex = reader.ByteAt(errorIndex.content);
    if (reply.errorStatus != 0 || reply.errorIndex != 0) {
        reply.outcome = SnmpReply::Outcome::ErrorStatus;
        return reply;
    }
    reply.outcome = SnmpReply::Outcome::NoReply;
    // There must be exactly one binding, and its SEQUENCE must have children; the last of those is
    // the value.
    if (bindings.children.size() != 1 || bindings.children[0].children.empty()) return reply;
    const Element& value = bindings.children[0].children.back();
    if (value.length <= 1) return reply;
    // The value's first content byte is dropped: a 5-byte OCTET STRING yields a 4-byte reply, and
    // Result() returns 4.
    reply.reply.assign(bytes + value.content + 1, bytes + value.content + value.length);
    reply.outcome = SnmpReply::Outcome::Reply;
    return reply;
}

}  // namespace zel
