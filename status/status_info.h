// Turns a printer's reply into a status object: decodes it, finds the status number and its row
// of the status information table, adjusts the buttons to what the printer's channels allow and
// decides the trouble-shooting help. What the trouble-shooting help needs from files and libraries
// is kept for the object's life: the switches and the help text resources against their files'
// last-write time and size, the utility library loaded once. An owner that keeps one object for a
// monitoring session settles them once per session.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/file_stamp.h"
#include "foundation/outside_library.h"
#include "status/printer_status.h"
#include "status/status_record.h"
#include "status/status_tables.h"

namespace zel {

// The printer the owner monitors, as the status object needs it.
struct MonitoredPrinter {
    std::wstring printerName;
    std::wstring portName;
    std::wstring driverName;
    std::wstring utilityDllName;  // the driver's utility library
    std::wstring resourceName;    // the resource library (help texts)
    std::wstring bdApiLibrary;    // the driver's bidirectional library, for a binding made here
};

class CStatusInfo {
  public:
    // The driver data file that holds the trouble-shooting switches; also notes whether an HTML
    // viewer is registered.
    void SetDataFile(const std::wstring& dataFile);
    void SetPrinter(const MonitoredPrinter& printer);
    // The model's number of inks (INKCOLORNUM), 4 until the status window reads it.
    void SetInkColorNum(int count) { m_inkColorNum = count; }
    // The status window's setup-utility setting.
    void SetSetupUtility(bool on) { m_bSetupUtility = on; }

    const std::wstring& DataFile() const { return m_dataFile; }
    bool HtmlViewer() const { return m_bHtmlViewer; }

    int16_t GetStatusNo(const StatusRecord& record) const;
    static int SearchStatusInfo(int kind, int statusNo);

    // A new status object, or none when the reply cannot be read or no row fits.
    // channelModeFlag: 0x8000 when the channel's mode has the network bit, else 0.
    std::unique_ptr<CPrinterStatus> CreateStatusObject(DWORD channelId, const BYTE* reply,
                                                       DWORD length, int forcedStatusNo,
                                                       WORD channelModeFlag,
                                                       bool commandChannelReady);

    // 1 when the spooler marks the printer as working offline.
    static int CheckPrinterOffline(const std::wstring& printerName);

    void SetTroubleDialogInfo(StatusClassInfo* info) const;

  private:
    // Trouble-shooting by the driver's utility library; false when it offers nothing.
    bool ChooseUtilityTrouble(StatusClassInfo* info) const;
    void ChooseHelpTextTrouble(StatusClassInfo* info) const;
    // The trouble-shooting switch of a number in the user's language section; nothing when the
    // section cannot be found.
    std::optional<int> TroubleSwitch(int troubleNo) const;
    // Whether the resource library holds the help text resource of this id.
    bool HasHelpText(int id) const;
    HMODULE UtilityLibrary() const;

    std::wstring m_dataFile;
    bool m_bHtmlViewer = false;
    MonitoredPrinter m_printer;

    // The data file's switches as last read: the language section (none: not found) and the
    // switches asked so far, valid while the file keeps its stamp.
    struct TroubleSwitches {
        std::optional<FileStamp> stamp;
        bool read = false;
        std::optional<std::wstring> section;
        std::map<int, int> values;
    };
    mutable TroubleSwitches m_switches;
    // The help text resources found so far in the resource library, valid while it keeps its
    // stamp.
    struct HelpTexts {
        std::optional<FileStamp> stamp;
        bool read = false;
        std::map<int, bool> found;
    };
    mutable HelpTexts m_helpTexts;
    mutable std::unique_ptr<OutsideLibrary> m_utility;  // loaded at its first use
    int m_inkColorNum = 4;
    bool m_bSetupUtility = false;
};

}  // namespace zel
