// The functions of the driver's maintenance utility library, chosen by the number after "/U", and
// the name of the semaphore that lets one call run per printer. Portable.
#pragma once

#include <string>

namespace zel {

struct MaintenanceFunction {
    int number;
    const wchar_t* exportName;
    // The name in the "Enter"/"Exit" log lines; null for the functions that are looked up but not
    // called.
    const char* logName;
};

// The function of a number from 1 to 13; null for any other number.
const MaintenanceFunction* FindMaintenanceFunction(int number);

// "ZEL_UtyCall_OBJ_" and the printer name with its backslashes as slashes (a kernel object name
// may not hold backslashes beyond its namespace prefix).
std::wstring UtilitySemaphoreName(const std::wstring& printerName);

}  // namespace zel
