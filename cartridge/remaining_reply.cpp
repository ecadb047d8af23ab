/*
 * Reads a cartridge-remaining reply laid out at fixed offsets. Holds compares bytes without
 * looking at the length, so each call is preceded by a length test that covers it.
 */
#include "cartridge/remaining_reply.h"

#include <cstring>

namespace zel {
namespace {

constexpr char kHeader[] = "@BDC PS\r\n";
constexpr size_t kHeaderLength = sizeof(kHeader) - 1;
constexpr size_t kTagAt = 9;
constexpr size_t kFirstAt = 12;
constexpr size_t kSecondAt = 16;
constexpr size_t kEndAt = 20;

bool Holds(const uint8_t* reply, size_t at, const char* text) {
    return std::memcmp(reply + at, text, std::strlen(text)) == 0;
}

int HexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hexadecimal digits, high first; -1 when one is not a digit.
int ReadCount(const uint8_t* digits) {
    int value = 0;
    for (size_t i = 0; i < 4; ++i) {
        const int digit = HexDigit(digits[i]);
        if (digit < 0) return -1;
        // For example, "00FF" builds up 0, 0, 15, then 255.
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

int ParseRemainingReply(const uint8_t* reply, size_t length, int* first, int* second) {
    if (first != nullptr) *first = -1;
    if (second != nullptr) *second = -1;
    // A length above 11 covers the 9-byte header and the 3-byte tag at 9-11.
    if (reply == nullptr || length <= 11 || !Holds(reply, 0, kHeader)) return -1;
    static_assert(kHeaderLength == kTagAt, "the tag follows the header");
    if (!Holds(reply, kTagAt, "IR:")) return 0;
    // The counts sit at bytes 12-19, so 20 bytes are needed.
    if (length < kEndAt) return -1;
    if (Holds(reply, kFirstAt, "NAVL") || Holds(reply, kFirstAt, "BUSY") ||
        Holds(reply, kSecondAt, "NAVL") || Holds(reply, kSecondAt, "BUSY")) {
        return 0;
    }
    const int one = ReadCount(reply + kFirstAt);
    const int two = ReadCount(reply + kSecondAt);
    if (one < 0 || two < 0) return -1;
    if (first != nullptr) *first = one;
    if (second != nullptr) *second = two;
    // For example, "@BDC PS\r\nIR:00FF0010;" (21 bytes) sets the counts to 255 and 16 and answers
    // 1; without the ";" the counts are still set but the answer is -1.
    return length > kEndAt && reply[kEndAt] == ';' ? 1 : -1;
}

}  // namespace zel
