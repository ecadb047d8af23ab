// The job reset's rules: whether the printer's job is the one the progress meter follows (the
// host information's job name against the status reply's), and what a reset reply means for the
// retries. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zel {

// The most data bytes host information carries, and the size of a status reply's job name.
constexpr size_t kHostInfoDataBytes = 32;
constexpr size_t kStatusJobNameBytes = 33;

// Type 1: the first `length` bytes of the host data equal those of the job name (the length is
// bounded by the 32 data bytes). Any other type: the two are equal as zero-ended texts, each
// read no further than its own buffer.
bool HostJobNameMatches(uint8_t type, const uint8_t (&hostData)[kHostInfoDataBytes], size_t length,
                        const char (&jobName)[kStatusJobNameBytes]);

// A reset is sent at most this many times in a row while the printer answers busy.
constexpr int kMaxResetSends = 3;

struct ResetReplyDecision {
    int retryCount;  // the counter after the reply
    bool sendAgain;  // after a pause
};

// channelReady: the reset channel is open; result: the reply's length or an error; retryCount:
// reset commands queued since the last final answer.
ResetReplyDecision DecideResetReply(bool channelReady, int result, const std::string& reply,
                                    int retryCount);

}  // namespace zel
