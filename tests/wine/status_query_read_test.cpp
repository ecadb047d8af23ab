// The one-shot query's status block when the read after a successful size question fails: the
// caller gets the library's answer and a null pointer (safe to release), and nothing leaks.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/exports.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/sim_call_log.h"

namespace zeltest {
namespace {

// Large enough that the heap gives the block pages of its own, which go back to the system when
// it is freed: whether it was freed shows in its address's state.
constexpr size_t kReplyBytes = 2 * 1024 * 1024;

bool Committed(uintptr_t address) {
    MEMORY_BASIC_INFORMATION info{};
    if (VirtualQuery(reinterpret_cast<const void*>(address), &info, sizeof(info)) == 0) {
        return false;
    }
    return info.State == MEM_COMMIT;
}

struct ReadCase {
    const char* what;
    const char* fault;
    int expected;  // 0 or less: the failure passed on; else the reply's length
};

TEST(StatusQueryRead, AFailedReadHandsOutNoBlockAndFreesIt) {
    EnsureSampleDriver();
    ScopedInstallData installData({});
    HMODULE library = LoadLibraryW(L"zelmon.dll");
    ASSERT_NE(library, nullptr);
    const auto getStatus = reinterpret_cast<PrGetPrinterStatusFn>(
        reinterpret_cast<void*>(GetProcAddress(library, "PrGetPrinterStatus")));
    const auto release = reinterpret_cast<PrReleasePrinterStatusFn>(
        reinterpret_cast<void*>(GetProcAddress(library, "PrReleasePrinterStatus")));
    ASSERT_TRUE(getStatus && release);

    const ReadCase cases[] = {
        {"read", "", static_cast<int>(kReplyBytes)},
        {"busy on the read", "fault BDGetStatus return -17 withbuffer\n", -17},
        {"lost on the read", "fault BDGetStatus return -1 withbuffer\n", -1},
        {"nothing on the read", "fault BDGetStatus return 0 withbuffer\n", 0},
    };
    for (const ReadCase& c : cases) {
        ScopedScenario scenario(SampleScenario(
            "MFG:KAVRO;MDL:ZJ5000;", "channel 0x4 mode 0x4\n",
            std::string("status 0 text ") + std::string(kReplyBytes, 'A') + "\n" + c.fault));
        ScopedSimCallLog calls;
        LPBYTE buffer = reinterpret_cast<LPBYTE>(1);
        EXPECT_EQ(getStatus("KAVRO ZJ5000 series", &buffer), c.expected) << c.what;
        const std::vector<uintptr_t> blocks = calls.StatusBuffers();
        ASSERT_EQ(blocks.size(), 1u) << c.what << ": one read with a block";
        if (c.expected > 0) {
            ASSERT_NE(buffer, nullptr) << c.what;
            const uintptr_t handedOut = reinterpret_cast<uintptr_t>(buffer);
            EXPECT_TRUE(Committed(handedOut)) << c.what << ": the caller's until released";
            release(buffer);
            EXPECT_FALSE(Committed(handedOut)) << c.what << ": released";
        } else {
            EXPECT_EQ(buffer, nullptr) << c.what << ": the caller is handed no block";
        }
        EXPECT_FALSE(Committed(blocks[0])) << c.what << ": what the reply was read into is freed";
    }
    FreeLibrary(library);
}

}  // namespace
}  // namespace zeltest
