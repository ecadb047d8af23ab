// What the benchmarks share: a microsecond clock, the median of repeated rounds, binding a
// library's entry point, and the sample printer with a scenario of the benchmark's own.
#pragma once

#include <windows.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/sampledriver/sample_driver_setup.h"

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

// The median times of several operations measured in turn within each round, so that a burst of
// load elsewhere on the machine falls on all of them alike; a failed round ends the program.
template <size_t N, class Fn>
std::array<double, N> InterleavedMedianMicroseconds(int rounds, const std::array<Fn, N>& ops) {
    std::array<std::vector<double>, N> samples;
    for (int i = 0; i < rounds; ++i) {
        for (size_t op = 0; op < N; ++op) {
            const double start = Now();
            if (!ops[op]()) {
                std::fprintf(stderr, "a round failed\n");
                std::exit(1);
            }
            samples[op].push_back(Now() - start);
        }
    }
    std::array<double, N> medians{};
    for (size_t op = 0; op < N; ++op) {
        std::sort(samples[op].begin(), samples[op].end());
        medians[op] = samples[op][samples[op].size() / 2];
    }
    return medians;
}

template <class T>
T Bind(HMODULE module, const char* name) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Installs the sample driver and printer and points the simulated printer at a scenario written
// to a temporary file (returned; empty on failure).
inline std::wstring PrepareSamplePrinter(const char* scenarioText, const wchar_t* fileName) {
    std::wstring error;
    if (!zelkit::InstallSampleDriver(zelkit::SampleDriverSetup{}, &error)) {
        std::fprintf(stderr, "sample driver: %ls\n", error.c_str());
        return std::wstring();
    }
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring scenario = std::wstring(folder) + fileName;
    HANDLE file =
        CreateFileW(scenario.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::wstring();
    DWORD written = 0;
    const DWORD length = static_cast<DWORD>(std::char_traits<char>::length(scenarioText));
    const BOOL wrote = WriteFile(file, scenarioText, length, &written, nullptr);
    CloseHandle(file);
    if (!wrote || written != length) return std::wstring();
    SetEnvironmentVariableW(L"ZEL_SIM_SCENARIO", scenario.c_str());
    return scenario;
}

}  // namespace zelbench
