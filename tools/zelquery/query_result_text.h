// What zelquery says about a query's result and reply. Portable.
#pragma once

#include <string>

namespace zelquery {

// One sentence per result code of the one-shot status query.
std::string DescribeQueryFailure(int result);

// The reply as hex lines of 16 bytes with their offsets.
std::string HexLines(const unsigned char* bytes, size_t count);

// The reply as text: printable characters as they are, the rest as \r, \n, \t or \xHH.
std::string EscapedText(const unsigned char* bytes, size_t count);

// The decoded status, one line per field; or, for a reply that cannot be decoded, a line that
// begins "cannot decode: " and gives the reason.
std::string DescribeStatus(const unsigned char* bytes, size_t count);

// One poll of the watch mode as PrGetStatus answered it.
struct WatchSample {
    int result = 0;
    int realStatusNo = 0;
    int simpleStatusNo = 0;
    bool popup = false;
    bool sound = false;
    int printing = 0;
    std::string inks;  // InkLevelsText of the stored reply
};

// "ink 75 40 60 20" (253 "?", 254 "E", 255 "-"), or "ink n/a" for a reply that cannot be decoded.
std::string InkLevelsText(const unsigned char* bytes, size_t count);

// One line of the watch mode, after the time: result, status, simple status, advice, inks.
std::string DescribeWatchSample(const WatchSample& sample);

// The job the printer's progress interface reports at one poll of the watch mode.
struct WatchJob {
    bool printing = false;  // false: the interface reports no job now
    unsigned long spoolerJobId = 0;
    std::string document;
    bool sheetsKnown = false;
    unsigned long sheet = 0;
    unsigned long sheets = 0;
    bool progressKnown = false;
    unsigned long done = 0;
    unsigned long total = 0;
    bool remainingKnown = false;
    unsigned long remainingSeconds = 0;
    bool paused = false;  // job status bit 0x10
};

// The job's percentage done, or -1 when its progress is not known or has no total.
int JobPercent(const WatchJob& job);

// One job line of the watch mode, after the time:
// job 12 "Quarterly report": sheet 2 of 3, 60%, about 10 s left
// and "no job printing" once the job is gone. What the interface did not answer is left out.
std::string DescribeWatchJob(const WatchJob& job);

}  // namespace zelquery
