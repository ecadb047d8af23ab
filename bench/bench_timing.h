// What the benchmarks share: a microsecond clock, the median of repeated rounds, and binding a
// library's entry point.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zelbench {

inline double Now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

// The median time of one round; a failed round ends the program.
template <class Fn>
double MedianMicroseconds(int rounds, Fn&& once) {
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(rounds));
    for (int i = 0; i < rounds; ++i) {
        const double start = Now();
        if (!once()) {
            std::fprintf(stderr, "a round failed\n");
            std::exit(1);
        }
        samples.push_back(Now() - start);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

template <class T>
T Bind(HMODULE module, const char* name) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace zelbench
