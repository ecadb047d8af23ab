// The driver's extra items of the tray icon's pop-up menu (identifiers 920 to 998): built from the
// "\Menu" key of the driver's install data, drawn by the window, and turned into what to start
// when one is chosen.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "tray/menu_commands.h"

namespace zel {

class TrayLog;

// Where the items' settings come from: the install data (InstallDataMenuSource) or a table in
// tests. Empty texts mean "none".
class ExtensionMenuSource {
  public:
    virtual ~ExtensionMenuSource() = default;
    // The command text of an identifier in the "\Menu" key.
    virtual std::wstring CommandText(int id) = 0;
    // The command text the ink-order item is looked for in (the machine registry's copy of the
    // "\Menu" key when it opens).
    virtual std::wstring InkOrderSearchText(int id) { return CommandText(id); }
    virtual std::wstring Separators() = 0;
    // Values of the driver's key: "DepExe", "DriverUpdateName".
    virtual std::wstring DriverValue(const std::wstring& valueName) = 0;
    // The machine key of the driver's ink-order links exists.
    virtual bool InkOrderEnabled() = 0;
    // "UTILITY" of the model's section of the driver data file.
    virtual std::wstring UtilityName() = 0;
};

std::unique_ptr<ExtensionMenuSource> InstallDataMenuSource(const std::wstring& printerName,
                                                           const std::wstring& driverName,
                                                           const std::wstring& modelId);

// The items' texts and pictures by identifier: the resource and bitmap libraries, or a table in
// tests. The bitmap returned is owned by the menu.
class ExtensionItemResources {
  public:
    virtual ~ExtensionItemResources() = default;
    virtual std::wstring Text(int id) = 0;
    virtual HBITMAP Bitmap(int id) = 0;
};

std::unique_ptr<ExtensionItemResources> ModuleItemResources(HMODULE resources, HMODULE bitmaps);

// What a chosen item asks for; the window carries it out (RunMenuAction does that).
struct MenuAction {
    enum class Kind {
        kNothing,
        kUtilityCall,            // commandText goes to CUtyCall::Start
        kShellOpen,              // program and parameters opened with the shell
        kStartProgram,           // commandLine (the quoted program) started as it is
        kStartWithParameterFile  // "program" /FU "file", the file holding parameterText
    };
    Kind kind = Kind::kNothing;
    std::wstring commandText;
    std::wstring program;
    std::wstring parameters;
    std::wstring commandLine;
    std::wstring parameterText;
};

class ExtensionMenu {
  public:
    // log may be null. rightToLeft mirrors the drawing for a right-to-left menu.
    ExtensionMenu(std::unique_ptr<ExtensionMenuSource> source, const std::wstring& printerName,
                  const std::wstring& driverName, const std::wstring& modelId, bool rightToLeft,
                  const TrayLog* log);
    ~ExtensionMenu();
    ExtensionMenu(const ExtensionMenu&) = delete;
    ExtensionMenu& operator=(const ExtensionMenu&) = delete;

    // Appends a separator and the driver's items with their separators (owner-drawn).
    void AddExMenu(HMENU menu, ExtensionItemResources& resources);

    // WM_MEASUREITEM and WM_DRAWITEM; false for an item that is not one of these.
    bool OnMeasureItem(HWND window, MEASUREITEMSTRUCT* item) const;
    bool OnDrawItem(const DRAWITEMSTRUCT* item) const;

    // What the command of an extension item asks for; portName is the printer's current port.
    MenuAction OnUniAux(int id, const std::wstring& portName) const;

    int InkOrderItemId() const { return m_inkOrderId; }
    const std::wstring& ItemText(int id) const;

  private:
    struct ItemRecord {
        int id = 0;
        HBITMAP bitmap = nullptr;
        std::wstring text;
    };

    std::unique_ptr<ExtensionMenuSource> m_source;
    std::wstring m_printerName;
    std::wstring m_driverName;
    std::wstring m_modelId;
    bool m_rightToLeft;
    const TrayLog* m_log;
    std::wstring m_updateName;    // upper case
    std::wstring m_updateFolder;  // with its trailing backslash
    int m_inkOrderId = 0;
    ItemRecord m_items[79];
};

class CUtyCall;

// Carries out an action: a utility call through the call object, a shell open ("open", shown
// normally), or a program start (foundation/program_start.h). False when nothing started.
bool RunMenuAction(const MenuAction& action, HWND owner, CUtyCall& utility);

}  // namespace zel
