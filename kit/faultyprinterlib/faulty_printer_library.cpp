// Stand-in for a model's printer library that is broken: its PrSetRegDefaultValue faults with an
// access violation, so that the monitor's handling of a faulting printer library can be seen.
#include <windows.h>

#include <cstdint>

namespace {
volatile uintptr_t g_unmappedAddress = 0x10;
}  // namespace

extern "C" int WINAPI PrSetRegDefaultValue(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR) {
    *reinterpret_cast<volatile int*>(g_unmappedAddress) = 1;
    return 0;
}
