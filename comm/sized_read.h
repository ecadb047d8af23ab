// The bidirectional library's size protocol for variable-size answers, written once: asked
// without a buffer, an operation announces the size it needs (-4 and the size); asked again with
// that size plus one zeroed byte, it fills the buffer. What counts is what the second call says
// it wrote, never the size announced before. Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

namespace zel {

// What a successful answer of the call with the buffer tells.
enum class SizedAnswer {
    ByteCount,    // the number of bytes written (BDGetStatus)
    EntryCount,   // the number of fixed-size entries written (BDGetAvailableChannel)
    TextWritten,  // 0 or more; the buffer holds a text ended by a zero (BDGetDeviceID)
};

struct SizedRead {
    enum class Outcome {
        Received,      // bytes[0, length) is what the library wrote
        NotAnnounced,  // the size question was answered with `answer` (0, or a failure)
        NoSize,        // it announced a size of 0 or less
        NoMemory,      // the buffer could not be allocated
        Declined,      // the call with the buffer answered `answer` (0: nothing, or a failure)
        Oversized,     // it claims to have written more than the buffer holds
    };
    Outcome outcome = Outcome::NoSize;
    int answer = 0;                    // the library's answer that decided the outcome
    int announced = 0;                 // the size the question announced
    size_t length = 0;                 // bytes received (Received only)
    std::vector<unsigned char> bytes;  // announced + 1 bytes, zero after what was received

    bool Received() const { return outcome == Outcome::Received; }
};

constexpr int kSizeAnnounced = -4;

// ask(void* buffer, int* size) -> answer: one call of the operation, guarded by the caller. A
// question answered with -4, or with a positive number, and a size above 0 announces the size.
// entrySize: the size of one entry for SizedAnswer::EntryCount.
template <class Ask>
SizedRead ReadSized(SizedAnswer kind, Ask&& ask, size_t entrySize = 1) {
    SizedRead read;
    int size = 0;
    read.answer = ask(static_cast<void*>(nullptr), &size);
    if (read.answer != kSizeAnnounced && read.answer <= 0) {
        read.outcome = SizedRead::Outcome::NotAnnounced;
        return read;
    }
    read.announced = size;
    if (size <= 0) {
        read.outcome = SizedRead::Outcome::NoSize;
        return read;
    }
    try {
        read.bytes.assign(static_cast<size_t>(size) + 1, 0);
    } catch (const std::bad_alloc&) {
        read.outcome = SizedRead::Outcome::NoMemory;
        return read;
    }
    int filled = size;
    read.answer = ask(static_cast<void*>(read.bytes.data()), &filled);
    // Whatever the library did with the extra byte, a text ends inside the buffer.
    read.bytes.back() = 0;
    const size_t capacity = static_cast<size_t>(size);
    size_t length = 0;
    switch (kind) {
        case SizedAnswer::ByteCount:
        case SizedAnswer::EntryCount: {
            if (read.answer <= 0) {
                read.outcome = SizedRead::Outcome::Declined;
                return read;
            }
            const size_t unit = kind == SizedAnswer::EntryCount ? entrySize : 1;
            const size_t count = static_cast<size_t>(read.answer);
            if (unit == 0 || count > capacity / unit) {
                read.outcome = SizedRead::Outcome::Oversized;
                return read;
            }
            length = count * unit;
            break;
        }
        case SizedAnswer::TextWritten:
            if (read.answer < 0) {
                read.outcome = SizedRead::Outcome::Declined;
                return read;
            }
            length = std::strlen(reinterpret_cast<const char*>(read.bytes.data()));
            break;
    }
    // Nothing the library left beyond what it says it wrote is kept.
    std::memset(read.bytes.data() + length, 0, read.bytes.size() - length);
    read.length = length;
    read.outcome = SizedRead::Outcome::Received;
    return read;
}

}  // namespace zel
