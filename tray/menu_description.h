// The driver's description of its extra tray menu items (the "\Menu" key of its install data):
// where separators go, which item is the ink-order item and which program is the driver update.
// Portable.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zel {

constexpr int kFirstExtensionItemId = 920;
constexpr int kLastExtensionItemId = 998;
constexpr int kExtensionItemCount = kLastExtensionItemId - kFirstExtensionItemId + 1;
// Identifiers from here on are plain commands opened with the shell.
constexpr int kFirstShellCommandId = 950;

bool IsExtensionItemId(int id);

// The "Separators" list: a separator goes before the n-th item actually added when n is the next
// number of the list. Only the first 79 numbers count; entries that are not decimal numbers are
// skipped. A number that is not larger than the one before can never be reached, so the numbers
// after it are never reached either.
class SeparatorPlan {
  public:
    explicit SeparatorPlan(const std::wstring& separators);

    // Called once per item added, with its position counted from 1: true when a separator is due
    // before it.
    bool SeparatorBefore(int position);

    const std::vector<int>& Numbers() const { return m_numbers; }

  private:
    std::vector<int> m_numbers;
    std::size_t m_next = 0;
};

std::wstring UpperText(const std::wstring& text);
// The part after the last backslash (the whole text without one).
std::wstring FileNamePart(const std::wstring& path);

// The ink-order item's command text names the driver's "DepExe" program and holds the word
// "MENU" (both without regard to case). Without a DepExe name there is no ink-order item.
bool IsInkOrderCommand(const std::wstring& commandText, const std::wstring& depExeFileName);

// The driver update program of "DriverUpdateName": its file name with extension in upper case,
// and its drive and folder (with the trailing backslash) where "%s" of its command points.
struct DriverUpdateProgram {
    std::wstring upperName;
    std::wstring folder;
};
DriverUpdateProgram SplitDriverUpdateName(const std::wstring& driverUpdateName);

// True when the command text names the update program (without regard to case); never for an
// empty name.
bool IsDriverUpdateCommand(const std::wstring& commandText, const std::wstring& upperName);

}  // namespace zel
