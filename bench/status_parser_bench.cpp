// Benchmark: the status parser's cost per reply beside a plain scan of the same bytes (a sum of
// every byte), for a small text reply and a large binary one. Portable.
//   status_parser_bench [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "status/status_reply_parser.h"

namespace {

// Each timed lambda stores its result here; the volatile write keeps the compiler from dropping
// the parse or the sum as unused.
volatile uint32_t g_sink;

std::vector<uint8_t> SmallTextReply() {
    const std::string text = "@BDC ST\r\nST:04;ER:00;IQ:4B283C14;WR:10,11;\x0c";
    // The bytes are copied from the string without its terminating null.
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Every field type, ten inks of four bytes, thirty warnings and a long job name: near the
// largest reply a printer sends.
std::vector<uint8_t> LargeBinaryReply() {
    std::vector<uint8_t> fields = {0x01, 1, 0x04, 0x02, 1, 0x00, 0x13, 1, 0x00};
    fields.push_back(0x04);
    fields.push_back(30);
    for (uint8_t i = 0; i < 30; ++i) fields.push_back(i);
    fields.insert(fields.end(), {0x0F, 41, 4});
    for (uint8_t i = 0; i < 10; ++i) fields.insert(fields.end(), {5, 0, 50, i});
    fields.insert(fields.end(), {0x19, 37, 0, 1, 2, 3, 4});
    for (int i = 0; i < 32; ++i) fields.push_back('a');
    fields.insert(fields.end(), {0x1F, 20});
    for (int i = 0; i < 20; ++i) fields.push_back(static_cast<uint8_t>(i));
    fields.insert(fields.end(), {0x0E, 4, 0, 0, 1, 0, 0x24, 4, 0, 0, 0, 1});
    // Header text, then the field block's length in two bytes, low byte first: 300 bytes of fields
    // would give 0x2C, 0x01.
    std::vector<uint8_t> reply = {'@',
                                  'B',
                                  'D',
                                  'C',
                                  ' ',
                                  'S',
                                  'T',
                                  '2',
                                  '\r',
                                  '\n',
                                  static_cast<uint8_t>(fields.size() & 0xFF),
                                  static_cast<uint8_t>(fields.size() >> 8)};
    reply.insert(reply.end(), fields.begin(), fields.end());
    return reply;
}

// Nine samples of rounds calls each; each sample's per-call average is kept and the fifth of the
// nine sorted is returned, so a few disturbed samples do not move the result.
template <class Fn>
double NanosecondsPerCall(int rounds, Fn&& once) {
    std::vector<double> samples;
    for (int sample = 0; sample < 9; ++sample) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) once();
        const auto end = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::nano>(end - start).count() / rounds);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

void Report(const char* name, const std::vector<uint8_t>& reply, int rounds) {
    zel::StatusRecord record{};
    // The reply is converted once untimed; anything but 1 ends the program, so only successful
    // parses are timed.
    if (zel::ConvertStatusInfo(&record, reply.data(), reply.size()) != 1) {
        std::fprintf(stderr, "%s: the reply does not convert\n", name);
        std::exit(1);
    }
    const double parse = NanosecondsPerCall(rounds, [&] {
        // The record is reset every call so each parse starts from the same empty record as the
        // check above.
        record = zel::StatusRecord{};
        g_sink = static_cast<uint32_t>(zel::ConvertStatusInfo(&record, reply.data(), reply.size()));
    });
    const double scan = NanosecondsPerCall(rounds, [&] {
        uint32_t sum = 0;
        for (uint8_t byte : reply) sum += byte;
        g_sink = sum;
    });
    // Ratio is parse over scan: 400 ns against 20 ns prints 20.0.
    std::printf("%-6s %4zu bytes: parse %8.1f ns, plain scan %8.1f ns, ratio %.1f\n", name,
                reply.size(), parse, scan, parse / scan);
}

}  // namespace

int main(int argc, char** argv) {
    // Rounds below 1 are raised to 1, so the division by rounds in NanosecondsPerCall never
    // divides by zero.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200000;
    Report("small", SmallTextReply(), rounds);
    Report("large", LargeBinaryReply(), rounds);
    return 0;
}
