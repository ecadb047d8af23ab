/*
 * Maps the number after "/U" to a utility export by a linear search of a fixed table, and builds
 * the per-printer semaphore name.
 */
#include "tray/maintenance_call_table.h"

namespace zel {

namespace {

constexpr MaintenanceFunction kFunctions[] = {
    {1, L"UtPrintNozzleTestPatternW", "pfPrintNozzleW"},
    {2, L"UtCleanHeadW", "pfCleaningW"},
    {3, L"UtAlignGapW", "pfAlignGapW"},
    {4, L"WndInkReplacementW", nullptr},
    {5, L"UtInkReplacementW", nullptr},
    {6, L"UtSetupW", nullptr},
    {7, L"UtAbsInkRepW", nullptr},
    {8, L"UtSetupfromZelW", nullptr},
    {9, L"UtAlignCutterW", nullptr},
    {10, L"UtCleanCutterW", nullptr},
    {11, L"UtAutoCleanHeadW", "pfAutoCleanHeadW"},
    {12, L"UtSetupAutoCleanHeadW", nullptr},
    {13, L"WndMaintenanceTankReplacementW", nullptr},
};

}  // namespace

const MaintenanceFunction* FindMaintenanceFunction(int number) {
    for (const MaintenanceFunction& function : kFunctions) {
        if (function.number == number) return &function;
    }
    return nullptr;
}

std::wstring UtilitySemaphoreName(const std::wstring& printerName) {
    std::wstring name = L"ZEL_UtyCall_OBJ_" + printerName;
    // 16 is the length of the "ZEL_UtyCall_OBJ_" prefix, so only the printer name changes:
    // "\\srv\p" becomes "//srv/p".
    for (std::size_t i = 16; i < name.size(); ++i) {
        if (name[i] == L'\\') name[i] = L'/';
    }
    return name;
}

}  // namespace zel
