/*
 * Decides whether host information names the job that the status reply reports, and whether a busy
 * reset reply calls for another reset send. Type 1 names are compared over a given byte count.
 * Other types are compared as zero-ended texts, each bounded by its own buffer.
 */
#include "window/reset_rules.h"

#include <cstring>

namespace zel {
namespace {

// Counts characters up to the first zero but never past limit, so a buffer with no zero gives
// limit.
size_t BoundedLength(const char* text, size_t limit) {
    size_t length = 0;
    while (length < limit && text[length] != '\0') ++length;
    return length;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

bool HostJobNameMatches(uint8_t type, const uint8_t (&hostData)[kHostInfoDataBytes], size_t length,
                        const char (&jobName)[kStatusJobNameBytes]) {
    const char* host = reinterpret_cast<const char*>(hostData);
    if (type == 1) {
        const size_t compared = length < kHostInfoDataBytes ? length : kHostInfoDataBytes;
        return std::memcmp(host, jobName, compared) == 0;
    }
    const size_t hostLength = BoundedLength(host, kHostInfoDataBytes);
    const size_t nameLength = BoundedLength(jobName, kStatusJobNameBytes);
    return hostLength == nameLength && std::memcmp(host, jobName, hostLength) == 0;
}

ResetReplyDecision DecideResetReply(bool channelReady, int result, const std::string& reply,
                                    int retryCount) {
    const bool busy = StartsWith(reply, "rj:NA;") || StartsWith(reply, "rj:BUSY;");
    // Only a busy answer, on an open channel with a positive result, keeps the count. For example,
    // retryCount 2 gives {2, true} and retryCount 3 gives {3, false}.
    if (!channelReady || result <= 0 || !busy) return {0, false};
    return {retryCount, retryCount < kMaxResetSends};
}

}  // namespace zel
