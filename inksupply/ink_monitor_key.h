// The printer's ink monitor key under the user's printer key ("IC_JP"): made once from the
// driver's machine key, and the per-ink state that says whether a notice is still due. The status
// window, the ink monitor launcher and the promotion page share it.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

// Answers of CheckIniFlagIC_JP.
constexpr int kInkMonitorKeyExisted = 1;
constexpr int kInkMonitorKeyCreated = 0;
constexpr int kInkMonitorKeyFailed = -1;

// printerKey is the printer's key under HKEY_CURRENT_USER. When its "IC_JP" exists: *envCheck =
// its "EnvCheck" (1 when missing), kInkMonitorKeyExisted. Otherwise the machine key
// "software\KAVRO\<driver> IC_JP" (read through the install data while that is redirected) gives
// "Initialize" and "Disable"; the user's key is made with them and "EnvCheck" 1, *envCheck = 1,
// and when "Initialize" is not 0 every sub-key is deleted and it becomes 0: kInkMonitorKeyCreated.
// kInkMonitorKeyFailed when the machine key is missing or the user's key cannot be made
// (*envCheck untouched).
int CheckIniFlagIC_JP(const std::wstring& driverName, const std::wstring& printerKey,
                      DWORD* envCheck);

// Whether the ink's notice of this kind is still due, from its "IC_JP\PopupInkNN" key: not due
// when the key is missing or the printer key is empty.
bool CheckInkMonitorPopup(const std::wstring& printerKey, const std::wstring& kind, int inkIndex);

// "<printer key>\IC_JP\PopupInkNN"; empty when the index has no two-digit form.
std::wstring PopupInkKeyPath(const std::wstring& printerKey, int inkIndex);

}  // namespace zel
