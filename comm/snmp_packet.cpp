/*
 * Builds SNMP version 1 GetRequests whose object identifier carries a printer command, and masks
 * the community in copies kept for tracing. MakeSnmpPacket and BuildNetWkRJcommand each build an
 * identifier under the maker's enterprise arc and append their suffix bytes. WrapGetRequest then
 * works out every nested length and writes the BER bytes. An empty result stands for any refusal.
 */
#include "comm/snmp_packet.h"

namespace zel {
namespace {

// A one-byte BER length holds at most this; every length of these packets is one byte.
constexpr size_t kMaxShortLength = 0x7F;

// 1.3.6.1.4.1, the maker's number as two base-128 bytes.
void AppendEnterpriseArcs(CommandBytes* oid) {
    // For 4242 the two bytes are 0x80|33 = 0xA1, the high seven bits with the continuation bit,
    // then 18 = 0x12, the low seven.
    static_assert(kMakerEnterpriseNumber >= 0x80 && kMakerEnterpriseNumber < 0x4000,
                  "the enterprise number is written as two identifier bytes");
    // 0x2B packs the first two arcs as 1*40+3.
    oid->insert(oid->end(), {0x2B, 0x06, 0x01, 0x04, 0x01});
    oid->push_back(static_cast<uint8_t>(0x80 | (kMakerEnterpriseNumber >> 7)));
    oid->push_back(static_cast<uint8_t>(kMakerEnterpriseNumber & 0x7F));
}

// A GetRequest (version 1, request id 1) for one identifier with a NULL value.
CommandBytes WrapGetRequest(const std::string& community, const CommandBytes& oid) {
    if (community.size() != kSnmpCommunityLength) return {};
    // Lengths are built from the inside out. Each is the content of the next level plus two header
    // bytes. With the 15-byte identifier of an empty suffix, binding, list, pdu and message are
    // 19, 21, 32 and 45, giving a 47-byte packet.
    const size_t binding = 2 + oid.size() + 2;
    const size_t list = 2 + binding;
    const size_t pdu = 9 + 2 + list;
    const size_t message = 3 + 2 + kSnmpCommunityLength + 2 + pdu;
    // Message is 30 plus the identifier's size, so the identifier may hold at most 97 bytes, and
    // MakeSnmpPacket takes at most 82 suffix bytes.
    if (message > kMaxShortLength || 2 + message > kMaxSnmpPacket) return {};
    CommandBytes packet;
    packet.reserve(2 + message);
    // INTEGER 0, which is version 1, then the header of the community's OCTET STRING.
    packet.insert(packet.end(), {0x30, static_cast<uint8_t>(message), 0x02, 0x01, 0x00, 0x04,
                                 static_cast<uint8_t>(kSnmpCommunityLength)});
    packet.insert(packet.end(), community.begin(), community.end());
    // 0xA0 is the GetRequest PDU. Request id 1, error status 0 and error index 0 follow, then the
    // list and its single binding.
    packet.insert(packet.end(),
                  {0xA0, static_cast<uint8_t>(pdu), 0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01,
                   0x00, 0x30, static_cast<uint8_t>(list), 0x30, static_cast<uint8_t>(binding),
                   0x06, static_cast<uint8_t>(oid.size())});
    packet.insert(packet.end(), oid.begin(), oid.end());
    packet.insert(packet.end(), {0x05, 0x00});
    return packet;
}

bool IsPrintable(char c) { return c > 0x20 && c < 0x7F; }

// The length of a BER element at bytes[*at], moving *at past it; false when it does not fit.
bool ReadLength(const uint8_t* bytes, size_t count, size_t* at, size_t* length) {
    // Takes the short form and long forms of one or two length bytes. The long form's width is
    // checked against the bytes left before any of them is read.
    if (*at >= count) return false;
    const uint8_t first = bytes[(*at)++];
    if (first < 0x80) {
        *length = first;
        return true;
    }
    const size_t width = first & 0x7F;
    if (width == 0 || width > 2 || count - *at < width) return false;
    size_t value = 0;
    for (size_t i = 0; i < width; ++i) value = (value << 8) | bytes[(*at)++];
    *length = value;
    return true;
}

}  // namespace

std::string ChooseSnmpCommunity(const std::string& configured) {
    if (configured.size() != kSnmpCommunityLength) return kDefaultSnmpCommunity;
    for (char c : configured) {
        if (!IsPrintable(c)) return kDefaultSnmpCommunity;
    }
    return configured;
}

CommandBytes MakeSnmpPacket(const std::string& community, const uint8_t* suffix, size_t n) {
    if (n > 0 && suffix == nullptr) return {};
    if (n > kMaxSnmpPacket) return {};
    CommandBytes oid;
    AppendEnterpriseArcs(&oid);
    oid.insert(oid.end(), {0x01, 0x02, 0x02, 0x2C, 0x01, 0x01, 0x02, 0x01});
    oid.insert(oid.end(), suffix, suffix + n);
    return WrapGetRequest(community, oid);
}

CommandBytes BuildNetWkRJcommandMibD4(const std::string& community, uint32_t jobId, uint8_t type,
                                      const uint8_t* hostInformation, size_t length) {
    const CommandBytes command = BuildLocalRJcommand(jobId, type, hostInformation, length);
    if (command.empty()) return {};
    const CommandBytes suffix = EncodeRjSuffix(command);
    return MakeSnmpPacket(community, suffix.data(), suffix.size());
}

CommandBytes BuildNetWkRJcommand(const std::string& community, uint32_t jobId, uint8_t type,
                                 const uint8_t* hostInformation, size_t length) {
    const CommandBytes command = BuildLocalRJcommand(jobId, type, hostInformation, length);
    if (command.empty()) return {};
    const CommandBytes suffix = EncodeRjSuffix(command);
    // The raw command's length, at most 42, is an arc of one byte.
    const uint8_t raw = static_cast<uint8_t>(command.size());
    CommandBytes oid;
    AppendEnterpriseArcs(&oid);
    // Arcs 1.2.2.40.1.1.2, then 3 plus the raw length, 8, 0 and the raw length, then the encoded
    // suffix.
    oid.insert(oid.end(), {0x01, 0x02, 0x02, 0x28, 0x01, 0x01, 0x02,
                           static_cast<uint8_t>(0x03 + raw), 0x08, 0x00, raw});
    oid.insert(oid.end(), suffix.begin(), suffix.end());
    return WrapGetRequest(community, oid);
}

CommandBytes MaskSnmpCommunity(const uint8_t* bytes, size_t count) {
    CommandBytes copy(bytes, bytes + count);
    size_t at = 0;
    size_t length = 0;
    // Walks the SEQUENCE header, the version INTEGER, then the community OCTET STRING. For a
    // packet from WrapGetRequest the stars cover bytes 7 through 12. The outer length is read but
    // not compared with count, and the starred range is clipped to count.
    if (count == 0 || bytes[at++] != 0x30 || !ReadLength(bytes, count, &at, &length)) return copy;
    // The version: one INTEGER.
    if (at >= count || bytes[at++] != 0x02 || !ReadLength(bytes, count, &at, &length) ||
        count - at < length) {
        return copy;
    }
    at += length;
    if (at >= count || bytes[at++] != 0x04 || !ReadLength(bytes, count, &at, &length)) return copy;
    for (size_t i = at; i < count && i < at + length; ++i) copy[i] = '*';
    return copy;
}

}  // namespace zel
