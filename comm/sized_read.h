// The bidirectional library's size protocol for variable-size answers, written once: asked
// without a buffer, an operation announces the size it needs (-4 and the size); asked again with
// that size plus one zeroed byte, it fills the buffer. What counts is what the second call says
// it wrote, never the size announced before. Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <utility>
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
        Received,      // Data()[0, length) is what the library wrote
        NotAnnounced,  // the size question was answered with `answer` (0, or a failure)
        NoSize,        // it announced a size of 0 or less
        NoMemory,      // the buffer could not be allocated
        Declined,      // the call with the buffer answered `answer` (0: nothing, or a failure)
        Oversized,     // it claims to have written more than the buffer holds
    };
    Outcome outcome = Outcome::NoSize;
    int answer = 0;     // the library's answer that decided the outcome
    int announced = 0;  // the size the question announced
    size_t length = 0;  // bytes received (Received only)
    // ReadSized: announced + 1 bytes, zero after what was received.
    std::vector<unsigned char> bytes;
    // ReadSizedInto: the caller's buffer.
    unsigned char* external = nullptr;

    bool Received() const { return outcome == Outcome::Received; }
    const unsigned char* Data() const { return external != nullptr ? external : bytes.data(); }
};

constexpr int kSizeAnnounced = -4;

// ask(void* buffer, int* size) -> answer: one call of the operation, guarded by the caller. A
// question answered with -4, or with a positive number, and a size above 0 announces the size.
// provide(bytes) -> a zero-filled buffer of that many bytes that the caller owns, or null.
// entrySize: the size of one entry for SizedAnswer::EntryCount.
template <class Ask, class Provide>
SizedRead ReadSizedInto(SizedAnswer kind, Ask&& ask, Provide&& provide, size_t entrySize = 1) {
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
    const size_t capacity = static_cast<size_t>(size);
    unsigned char* buffer = provide(capacity + 1);
    if (buffer == nullptr) {
        read.outcome = SizedRead::Outcome::NoMemory;
        return read;
    }
    read.external = buffer;
    int filled = size;
    read.answer = ask(static_cast<void*>(buffer), &filled);
    // Whatever the library did with the extra byte, a text ends inside the buffer.
    buffer[capacity] = 0;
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
            length = std::strlen(reinterpret_cast<const char*>(buffer));
            break;
    }
    // Nothing the library left beyond what it says it wrote is kept.
    std::memset(buffer + length, 0, capacity + 1 - length);
    read.length = length;
    read.outcome = SizedRead::Outcome::Received;
    return read;
}

// The same into memory of its own (SizedRead::bytes).
template <class Ask>
SizedRead ReadSized(SizedAnswer kind, Ask&& ask, size_t entrySize = 1) {
    std::vector<unsigned char> bytes;
    auto provide = [&](size_t count) -> unsigned char* {
        try {
            bytes.assign(count, 0);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return bytes.data();
    };
    SizedRead read = ReadSizedInto(kind, ask, provide, entrySize);
    read.bytes = std::move(bytes);
    read.external = nullptr;
    return read;
}

}  // namespace zel
