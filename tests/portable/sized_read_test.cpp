#include "comm/sized_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace zel {
namespace {

// A library operation that announces one size and then writes some bytes and answers something.
struct FakeOperation {
    int questionAnswer = kSizeAnnounced;
    int announced = 0;
    std::string written;  // what the call with the buffer writes (at most the size it is given)
    int answer = 0;       // what that call answers
    int calls = 0;
    int givenSize = -1;  // the size the call with the buffer was given

    int operator()(void* buffer, int* size) {
        ++calls;
        if (buffer == nullptr) {
            *size = announced;
            return questionAnswer;
        }
        givenSize = *size;
        const size_t fits = std::min(written.size(), static_cast<size_t>(*size));
        std::memcpy(buffer, written.data(), fits);
        return answer;
    }
};

struct SizedCase {
    const char* what;
    SizedAnswer kind;
    FakeOperation operation;
    SizedRead::Outcome outcome;
    int answer;
    std::string received;
};

TEST(SizedRead, OutcomesOfBothCalls) {
    using O = SizedRead::Outcome;
    using K = SizedAnswer;
    const std::string reply18 = "@BDC ST\r\nST:04;\r\n\x0C";
    const SizedCase cases[] = {
        {"the bytes the second call reports, not the size announced",
         K::ByteCount,
         {kSizeAnnounced, 64, reply18, 18},
         O::Received,
         18,
         reply18},
        {"announced and sent alike",
         K::ByteCount,
         {kSizeAnnounced, 18, reply18, 18},
         O::Received,
         18,
         reply18},
        {"a positive answer to the question announces too",
         K::ByteCount,
         {5, 18, reply18, 18},
         O::Received,
         18,
         reply18},
        {"more than the buffer holds is refused",
         K::ByteCount,
         {kSizeAnnounced, 8, reply18, 9},
         O::Oversized,
         9,
         ""},
        {"nothing to tell", K::ByteCount, {0, 0, "", 0}, O::NotAnnounced, 0, ""},
        {"a busy printer asked the size", K::ByteCount, {-17, 18, "", 0}, O::NotAnnounced, -17, ""},
        {"a busy printer asked with the buffer",
         K::ByteCount,
         {kSizeAnnounced, 18, "", -17},
         O::Declined,
         -17,
         ""},
        {"nothing sent after all", K::ByteCount, {kSizeAnnounced, 18, "", 0}, O::Declined, 0, ""},
        {"no size announced",
         K::ByteCount,
         {kSizeAnnounced, 0, "", 0},
         O::NoSize,
         kSizeAnnounced,
         ""},
        {"a negative size",
         K::ByteCount,
         {kSizeAnnounced, -3, "", 0},
         O::NoSize,
         kSizeAnnounced,
         ""},
        {"entries: the count times their size",
         K::EntryCount,
         {kSizeAnnounced, 24, std::string(24, 'e'), 2},
         O::Received,
         2,
         std::string(16, 'e')},
        {"entries: more than fit",
         K::EntryCount,
         {kSizeAnnounced, 16, std::string(16, 'e'), 3},
         O::Oversized,
         3,
         ""},
        {"text: what lies before the zero",
         K::TextWritten,
         {kSizeAnnounced, 40, std::string("MDL:ZJ5000;\0junk", 16), 0},
         O::Received,
         0,
         "MDL:ZJ5000;"},
        {"text without a zero ends inside the buffer",
         K::TextWritten,
         {kSizeAnnounced, 6, "MDL:ZJ5000;", 0},
         O::Received,
         0,
         "MDL:ZJ"},
        {"text refused", K::TextWritten, {kSizeAnnounced, 6, "", -8}, O::Declined, -8, ""},
    };
    for (const SizedCase& c : cases) {
        FakeOperation operation = c.operation;
        const SizedRead read = ReadSized(c.kind, operation, 8);
        EXPECT_EQ(read.outcome, c.outcome) << c.what;
        EXPECT_EQ(read.answer, c.answer) << c.what;
        if (read.Received()) {
            const std::string got(reinterpret_cast<const char*>(read.bytes.data()), read.length);
            EXPECT_EQ(got, c.received) << c.what;
            ASSERT_EQ(read.bytes.size(), static_cast<size_t>(c.operation.announced) + 1) << c.what;
            for (size_t i = read.length; i < read.bytes.size(); ++i) {
                EXPECT_EQ(read.bytes[i], 0) << c.what << ": byte " << i;
            }
        }
        if (c.outcome == O::NotAnnounced || c.outcome == O::NoSize) {
            EXPECT_EQ(operation.calls, 1) << c.what << ": no second call";
        } else {
            EXPECT_EQ(operation.givenSize, c.operation.announced) << c.what;
        }
    }
}

}  // namespace
}  // namespace zel
