/*
 * Tests ReadSized and ReadSizedInto, which read a reply through an operation that is called twice:
 * with a null buffer it announces a size, and with a buffer of that size it fills it.
 * FakeOperation plays the operation and records its calls. Each SizedCase row checks the outcome,
 * which call's answer is reported, the bytes received, the zeros after them and whether the second
 * call happened. ReadSizedInto is checked writing into memory that a callback returns, and
 * stopping when the callback returns none.
 */
#include "comm/sized_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace zel {
namespace {

// A library operation that announces one size and then writes some bytes and answers something.
struct FakeOperation {
    // Returned by the null-buffer call; the rows show A and 5 let the read go on, while 0 and -17
    // end it as NotAnnounced.
    int questionAnswer;
    int announced;
    std::string written;  // what the call with the buffer writes (at most the size it is given)
    int answer;           // what that call answers
    // Counts both calls, so a row can prove that the buffered call was never made.
    int calls = 0;
    int givenSize = -1;  // the size the call with the buffer was given

    int operator()(void* buffer, int* size) {
        ++calls;
        if (buffer == nullptr) {
            *size = announced;
            return questionAnswer;
        }
        givenSize = *size;
        // Copies at most the size it was given, so 18 written bytes into a size of 8 copy only 8
        // and the fake never writes past the reader's buffer.
        const size_t fits = std::min(written.size(), static_cast<size_t>(*size));
        std::memcpy(buffer, written.data(), fits);
        return answer;
    }
};

struct SizedCase {
    const char* what;
    SizedAnswer kind;
    int questionAnswer;
    int announced;
    const char* written;
    // Kept apart from written so that embedded zeros survive; the 16 bytes of the first text row
    // include a zero in the middle.
    size_t writtenLength;
    int answer;
    SizedRead::Outcome outcome;
    const char* received;
};

TEST(SizedRead, OutcomesOfBothCalls) {
    using O = SizedRead::Outcome;
    using K = SizedAnswer;
    constexpr int A = kSizeAnnounced;
    const char* reply = "@BDC ST\r\nST:04;\r\n\x0C";  // 18 bytes
    const char* entries = "eeeeeeeeeeeeeeeeeeeeeeee";
    // ByteCount takes the second answer as the length, so 64 announced and 18 answered gives 18
    // bytes, and 9 answered against 8 announced is Oversized. EntryCount multiplies by the entry
    // size 8 given to ReadSized, so 2 entries fill 16 bytes and 3 entries (24) exceed 16.
    // TextWritten ignores the answer 0 and keeps what lies before the first zero, or before the
    // end of a 6-byte buffer.
    const SizedCase cases[] = {
        {"the bytes the second call reports, not the size announced", K::ByteCount, A, 64, reply,
         18, 18, O::Received, reply},
        {"announced and sent alike", K::ByteCount, A, 18, reply, 18, 18, O::Received, reply},
        {"a positive answer to the question announces too", K::ByteCount, 5, 18, reply, 18, 18,
         O::Received, reply},
        {"more than the buffer holds is refused", K::ByteCount, A, 8, reply, 18, 9, O::Oversized,
         ""},
        {"nothing to tell", K::ByteCount, 0, 0, "", 0, 0, O::NotAnnounced, ""},
        {"a busy printer asked the size", K::ByteCount, -17, 18, "", 0, 0, O::NotAnnounced, ""},
        {"a busy printer asked with the buffer", K::ByteCount, A, 18, "", 0, -17, O::Declined, ""},
        {"nothing sent after all", K::ByteCount, A, 18, "", 0, 0, O::Declined, ""},
        {"no size announced", K::ByteCount, A, 0, "", 0, 0, O::NoSize, ""},
        {"a negative size", K::ByteCount, A, -3, "", 0, 0, O::NoSize, ""},
        {"entries: the count times their size", K::EntryCount, A, 24, entries, 24, 2, O::Received,
         "eeeeeeeeeeeeeeee"},
        {"entries: more than fit", K::EntryCount, A, 16, entries, 16, 3, O::Oversized, ""},
        {"text: what lies before the zero", K::TextWritten, A, 40, "MDL:ZJ5000;\0junk", 16, 0,
         O::Received, "MDL:ZJ5000;"},
        {"text without a zero ends inside the buffer", K::TextWritten, A, 6, "MDL:ZJ5000;", 11, 0,
         O::Received, "MDL:ZJ"},
        {"text refused", K::TextWritten, A, 6, "", 0, -8, O::Declined, ""},
    };
    for (const SizedCase& c : cases) {
        FakeOperation operation{c.questionAnswer, c.announced,
                                std::string(c.written, c.writtenLength), c.answer};
        const SizedRead read = ReadSized(c.kind, operation, 8);
        EXPECT_EQ(read.outcome, c.outcome) << c.what;
        // When reading stops after the question, that answer is reported; otherwise the buffered
        // call's answer is. The negative-size row reports A, and the busy row with the buffer
        // reports -17.
        const int decidingAnswer = c.outcome == O::NotAnnounced ? c.questionAnswer
                                   : c.outcome == O::NoSize     ? c.questionAnswer
                                                                : c.answer;
        EXPECT_EQ(read.answer, decidingAnswer) << c.what;
        if (read.Received()) {
            const std::string got(reinterpret_cast<const char*>(read.Data()), read.length);
            EXPECT_EQ(got, c.received) << c.what;
            // The buffer holds one byte more than announced (64 gives 65), and every byte after
            // the received ones must be zero, so a text without its own zero still ends in one.
            ASSERT_EQ(read.bytes.size(), static_cast<size_t>(c.announced) + 1) << c.what;
            for (size_t i = read.length; i < read.bytes.size(); ++i) {
                EXPECT_EQ(read.bytes[i], 0) << c.what << ": byte " << i;
            }
        }
        // Stopping after the question must leave the operation called once; otherwise the buffered
        // call must get exactly the announced size.
        if (c.outcome == O::NotAnnounced || c.outcome == O::NoSize) {
            EXPECT_EQ(operation.calls, 1) << c.what << ": no second call";
        } else {
            EXPECT_EQ(operation.givenSize, c.announced) << c.what;
        }
    }
}

// The caller's own memory, for a block it hands on: the reply lands there and nowhere else.
TEST(SizedRead, IntoTheCallersBuffer) {
    FakeOperation operation{kSizeAnnounced, 64, "@BDC ST\r\n", 9};
    std::vector<unsigned char> block;
    // The callback gets the byte count and fills with 0xEE, so the zero check below shows the
    // reader itself cleared the bytes after the reply; 65 is the 64 announced plus one.
    const SizedRead read = ReadSizedInto(SizedAnswer::ByteCount, operation, [&](size_t count) {
        block.assign(count, 0xEE);
        return block.data();
    });
    ASSERT_TRUE(read.Received());
    EXPECT_EQ(read.Data(), block.data());
    EXPECT_EQ(read.length, 9u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()), 9), "@BDC ST\r\n");
    EXPECT_EQ(block.size(), 65u);
    for (size_t i = 9; i < block.size(); ++i) EXPECT_EQ(block[i], 0) << "byte " << i;

    FakeOperation none{kSizeAnnounced, 64, "", 0};
    const SizedRead refused = ReadSizedInto(SizedAnswer::ByteCount, none,
                                            [](size_t) -> unsigned char* { return nullptr; });
    // A callback that returns null yields NoMemory before the buffered call is made.
    EXPECT_EQ(refused.outcome, SizedRead::Outcome::NoMemory);
    EXPECT_EQ(none.calls, 1) << "no read without memory";
}

}  // namespace
}  // namespace zel
