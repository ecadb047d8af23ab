/*
 * Builds the driver's owner-drawn items in the tray pop-up menu and decides what a chosen item
 * starts. InstallDataSource reads command texts, separators and driver values through
 * GetPrivateRegString and the machine registry. ModuleResources loads item texts and pictures from
 * resource libraries. Both sit behind interfaces, so ExtensionMenu can be fed other sources.
 * AddExMenu must run first: it fills m_items, one record per identifier, and each record's address
 * becomes the owner-draw item data that OnMeasureItem and OnDrawItem read back. OnUniAux turns a
 * command text into a MenuAction, which RunMenuAction then carries out.
 */
#include "tray/extension_menu.h"

#include <shellapi.h>

#include "foundation/driver_data_file.h"
#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/program_start.h"
#include "foundation/registry_key.h"
#include "foundation/registry_redirect.h"
#include "foundation/shell_actions.h"
#include "foundation/tray_log.h"
#include "tray/maintenance_call.h"
#include "tray/menu_description.h"

namespace zel {

namespace {

// Item texts are cut to this many characters; a resource buffer one larger holds that many with
// the terminating zero.
constexpr size_t kLongestText = 259;

class InstallDataSource : public ExtensionMenuSource {
  public:
    // m_menuKey's initializer reads m_driverKey, which works only because m_driverKey is declared
    // before it and members are initialized in declaration order.
    InstallDataSource(const std::wstring& printerName, const std::wstring& driverName,
                      const std::wstring& modelId)
        : m_printerName(printerName),
          m_driverName(driverName),
          m_modelId(modelId),
          m_driverKey(ZelDriverKey(driverName)),
          m_menuKey(m_driverKey + L"\\Menu") {}

    // The value is named by the identifier in decimal, e.g. "925" for identifier 925, under this
    // printer's \Menu key.
    std::wstring CommandText(int id) override {
        return GetPrivateRegString(m_printerName, m_menuKey, std::to_wstring(id));
    }
    std::wstring InkOrderSearchText(int id) override {
        RegistryKey machine;
        // When the machine copy of the \Menu key opens, its value is used even if it is absent,
        // which gives an empty text; only a key that does not open falls back to the printer's
        // command text.
        if (machine.Open(HKEY_LOCAL_MACHINE, m_menuKey, KEY_READ)) {
            return machine.QueryString(std::to_wstring(id), L"");
        }
        return CommandText(id);
    }
    std::wstring Separators() override {
        return GetPrivateRegString(m_printerName, m_menuKey, L"Separators");
    }
    std::wstring DriverValue(const std::wstring& valueName) override {
        return GetPrivateRegString(m_printerName, m_driverKey, valueName);
    }
    bool InkOrderEnabled() override {
        const std::wstring key = L"Software\\KAVRO\\" + m_driverName + L" IO_URL";
        RegistryKey machine;
        // True when the machine key opens directly; otherwise MachineKeyReader is asked whether it
        // can open the same path.
        if (machine.Open(HKEY_LOCAL_MACHINE, key, KEY_READ)) return true;
        return MachineKeyReader(key).IsOpen();
    }
    // Empty when the driver data file cannot be located or the model's section has no UTILITY
    // value; the value is read into a 260-character buffer, so longer values come back cut.
    std::wstring UtilityName() override {
        const auto dataFile = GetProfilePath(m_driverName, m_modelId, m_printerName);
        if (!dataFile) return L"";
        wchar_t buffer[260] = {};
        GetPrivateProfileStringW(m_modelId.c_str(), L"UTILITY", L"", buffer, 260,
                                 dataFile->c_str());
        return buffer;
    }

  private:
    std::wstring m_printerName;
    std::wstring m_driverName;
    std::wstring m_modelId;
    std::wstring m_driverKey;
    std::wstring m_menuKey;
};

class ModuleResources : public ExtensionItemResources {
  public:
    ModuleResources(HMODULE resources, HMODULE bitmaps)
        : m_resources(resources), m_bitmaps(bitmaps) {}
    // Empty when no resource library was given or the string is missing; LoadStringW fills at most
    // kLongestText characters.
    std::wstring Text(int id) override {
        if (!m_resources) return L"";
        wchar_t buffer[kLongestText + 1] = {};
        LoadStringW(m_resources, static_cast<UINT>(id), buffer, kLongestText + 1);
        return buffer;
    }
    // A null library gives no picture, and OnDrawItem then uses its default 16-pixel picture
    // width.
    HBITMAP Bitmap(int id) override {
        if (!m_bitmaps) return nullptr;
        return LoadBitmapW(m_bitmaps, MAKEINTRESOURCEW(id));
    }

  private:
    HMODULE m_resources;
    HMODULE m_bitmaps;
};

// A function-local static, so ItemText can return a reference that stays valid for identifiers
// outside the range.
const std::wstring& EmptyText() {
    static const std::wstring empty;
    return empty;
}

}  // namespace

std::unique_ptr<ExtensionMenuSource> InstallDataMenuSource(const std::wstring& printerName,
                                                           const std::wstring& driverName,
                                                           const std::wstring& modelId) {
    return std::make_unique<InstallDataSource>(printerName, driverName, modelId);
}

std::unique_ptr<ExtensionItemResources> ModuleItemResources(HMODULE resources, HMODULE bitmaps) {
    return std::make_unique<ModuleResources>(resources, bitmaps);
}

ExtensionMenu::ExtensionMenu(std::unique_ptr<ExtensionMenuSource> source,
                             const std::wstring& printerName, const std::wstring& driverName,
                             const std::wstring& modelId, bool rightToLeft, const TrayLog* log)
    : m_source(std::move(source)),
      m_printerName(printerName),
      m_driverName(driverName),
      m_modelId(modelId),
      m_rightToLeft(rightToLeft),
      m_log(log) {}

// The menu owns each item picture, so every bitmap still held by a record is deleted here.
ExtensionMenu::~ExtensionMenu() {
    for (ItemRecord& item : m_items) {
        if (item.bitmap) DeleteObject(item.bitmap);
    }
}

// Identifiers in range that were never appended give the empty text of their default record.
const std::wstring& ExtensionMenu::ItemText(int id) const {
    return IsExtensionItemId(id) ? m_items[id - kFirstExtensionItemId].text : EmptyText();
}

// Can run again on a new menu, because a record's old bitmap is deleted before a new one is
// stored. The ExtensionMenu must outlive the menu, because each item's data is a pointer into
// m_items.
void ExtensionMenu::AddExMenu(HMENU menu, ExtensionItemResources& resources) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);

    const std::wstring depExe = UpperText(FileNamePart(m_source->DriverValue(L"DepExe")));
    const bool inkOrderEnabled = m_source->InkOrderEnabled();
    // Reset so that a later call searches again; 0 means that no identifier carries the ink-order
    // command. The loop stops at the first match, so when 925 matches, 926 and higher are not
    // examined.
    m_inkOrderId = 0;
    for (int id = kFirstExtensionItemId; id <= kLastExtensionItemId && m_inkOrderId == 0; ++id) {
        if (IsInkOrderCommand(m_source->InkOrderSearchText(id), depExe)) m_inkOrderId = id;
    }
    const std::wstring updatePath = m_source->DriverValue(L"DriverUpdateName");
    // The update program's name is kept upper-cased, and its folder is kept with its trailing
    // backslash, for OnDrawItem and OnUniAux.
    const DriverUpdateProgram update = SplitDriverUpdateName(updatePath);
    m_updateName = update.upperName;
    m_updateFolder = update.folder;
    if (m_log) m_log->Line(L"CMainFrame::GetDriverUpdateExeName : Path", updatePath.c_str());

    SeparatorPlan separators(m_source->Separators());
    int added = 0;
    // An identifier is shown only when it has a command text and a non-empty resource text. The
    // ink-order item is dropped when the machine ink-order key is absent.
    for (int id = kFirstExtensionItemId; id <= kLastExtensionItemId; ++id) {
        if (m_source->CommandText(id).empty()) continue;
        std::wstring text = resources.Text(id);
        if (text.size() > kLongestText) text.resize(kLongestText);
        if (id == m_inkOrderId && !inkOrderEnabled) text.clear();
        if (text.empty()) continue;
        // added counts only the items actually appended, so SeparatorPlan positions are 1-based
        // over visible items. With three items shown, the third call asks about position 3 even if
        // identifiers were skipped between them.
        if (separators.SeparatorBefore(++added)) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        ItemRecord& record = m_items[id - kFirstExtensionItemId];
        if (record.bitmap) DeleteObject(record.bitmap);
        record.id = id;
        record.bitmap = resources.Bitmap(id);
        record.text = text;
        if (m_log) {
            m_log->Line("Bmp Handle", record.bitmap ? 1 : 0);
            m_log->Line("ID", id);
        }
        // With MF_OWNERDRAW the last argument is item data rather than text: Windows hands the
        // record's address back in the measure and draw messages, and the menu command is the
        // identifier itself.
        const BOOL appended = AppendMenuW(menu, MF_OWNERDRAW, static_cast<UINT_PTR>(id),
                                          reinterpret_cast<LPCWSTR>(&record));
        if (m_log) m_log->Line("AppendMenu", appended ? 1 : 0);
    }
}

// The width is the check-mark column plus the text's extent in the system menu font, e.g. a
// 15-pixel check width and a 120-pixel text give 135. The height is the system menu height. If the
// font cannot be made, the DC's current font is measured instead.
bool ExtensionMenu::OnMeasureItem(HWND window, MEASUREITEMSTRUCT* item) const {
    if (item->CtlType != ODT_MENU || !IsExtensionItemId(static_cast<int>(item->itemID))) {
        return false;
    }
    // The record is found by identifier rather than by item data, and the range check above keeps
    // the index inside m_items.
    const ItemRecord& record = m_items[item->itemID - kFirstExtensionItemId];
    HDC dc = GetDC(window);
    SIZE size = {};
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    HFONT font = nullptr;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        font = CreateFontIndirectW(&metrics.lfMenuFont);
    }
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    GetTextExtentPoint32W(dc, record.text.c_str(), static_cast<int>(record.text.size()), &size);
    if (old) SelectObject(dc, old);
    if (font) DeleteObject(font);
    ReleaseDC(window, dc);
    item->itemWidth = static_cast<UINT>(GetSystemMetrics(SM_CXMENUCHECK) + size.cx);
    item->itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU));
    return true;
}

// Fills the background with the highlight or menu color, draws the picture four pixels in from the
// leading edge and centered vertically, then draws the text after it.
bool ExtensionMenu::OnDrawItem(const DRAWITEMSTRUCT* item) const {
    if (item->CtlType != ODT_MENU || !IsExtensionItemId(static_cast<int>(item->itemID))) {
        return false;
    }
    const ItemRecord& record = m_items[item->itemID - kFirstExtensionItemId];
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HDC dc = item->hDC;
    RECT area = item->rcItem;
    FillRect(dc, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));

    // Without a picture the indent below is 4 + 16 + 10 = 30 pixels; a picture 24 pixels wide
    // gives 38.
    int pictureWidth = 16;  // 20 before the text without a picture
    if (record.bitmap) {
        BITMAP info = {};
        GetObjectW(record.bitmap, sizeof(info), &info);
        pictureWidth = info.bmWidth;
        // In right-to-left layout the picture sits four pixels from the right edge: for an item
        // ending at 200 and a 16-pixel picture, left is 180.
        const int left = m_rightToLeft ? area.right - 4 - info.bmWidth : area.left + 4;
        // A 20-pixel-high item and a 16-pixel picture give a top offset of 2.
        const int top = area.top + (area.bottom - area.top - info.bmHeight) / 2;
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, record.bitmap);
        BitBlt(dc, left, top, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
        // The shield is drawn only over an existing picture of the driver-update item, offset by 5
        // pixels and 4 pixels smaller than the picture.
        if (IsDriverUpdateCommand(m_source->CommandText(record.id), m_updateName)) {
            SHSTOCKICONINFO shield = {};
            shield.cbSize = sizeof(shield);
            if (SUCCEEDED(SHGetStockIconInfo(SIID_SHIELD, SHGSI_ICON | SHGSI_SMALLICON, &shield))) {
                DrawIconEx(dc, left + 5, top + 5, shield.hIcon, info.bmWidth - 4, info.bmHeight - 4,
                           0, nullptr, DI_NORMAL);
                // The icon handle from SHGetStockIconInfo belongs to the caller, so it is
                // destroyed after each draw.
                DestroyIcon(shield.hIcon);
                if (m_log) m_log->Line("DriverUpdateMenuDrawn");
            }
        }
    }
    // The transparent mode lets the fill drawn above show behind the text.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    RECT textArea = area;
    const int indent = 4 + pictureWidth + 10;
    UINT format = DT_SINGLELINE | DT_VCENTER;
    // Right-to-left shrinks the rectangle from the right and right-aligns the text with RTL
    // reading order; otherwise the left edge moves in.
    if (m_rightToLeft) {
        textArea.right -= indent;
        format |= DT_RIGHT | DT_RTLREADING;
    } else {
        textArea.left += indent;
    }
    DrawTextW(dc, record.text.c_str(), static_cast<int>(record.text.size()), &textArea, format);
    return true;
}

// Checks run in a fixed order and the first match decides. Identifiers from kFirstShellCommandId
// up are shell opens whatever their text; below that come the utility command, then the
// driver-update command, then a plain driver program. An out-of-range identifier or an empty
// command gives kNothing.
MenuAction ExtensionMenu::OnUniAux(int id, const std::wstring& portName) const {
    MenuAction action;
    if (m_log) m_log->Line("CMainFrame::OnAux : id", id);
    if (!IsExtensionItemId(id)) return action;
    const std::wstring text = m_source->CommandText(id);
    if (m_log) m_log->Line(L"CMainFrame::OnAux : Param", text.c_str());
    if (text.empty()) return action;
    action.commandText = text;

    if (id >= kFirstShellCommandId) {
        if (m_log) m_log->Line("over ID:950 param");
        const ProgramAndParameters split = SplitShellCommand(text);
        action.kind = MenuAction::Kind::kShellOpen;
        action.program = split.program;
        action.parameters = split.parameters;
        if (m_log) {
            m_log->Line(L"ExeName", split.program.c_str());
            m_log->Line(L"parameter", split.parameters.c_str());
        }
        return action;
    }
    if (IsUtilityCommand(text, m_source->UtilityName())) {
        if (m_log) m_log->Line(L"CMainFrame::OnUniAux : UtyCall Param", text.c_str());
        action.kind = MenuAction::Kind::kUtilityCall;
        return action;
    }
    if (IsDriverUpdateCommand(text, m_updateName)) {
        const ProgramAndParameters split = SplitDriverUpdateCommand(text, m_updateFolder);
        action.kind = MenuAction::Kind::kShellOpen;
        action.program = split.program;
        action.parameters = split.parameters;
        if (m_log) {
            m_log->Line(L"Driver update exe", split.program.c_str());
            m_log->Line(L"Driver update param", split.parameters.c_str());
        }
        return action;
    }
    const DriverProgramCommand split = SplitDriverProgramCommand(text);
    action.program = split.program;
    // With options, the printer, model, driver and given port go into parameterText for a
    // parameter file; without options, only the quoted program is started.
    if (split.hasOptions) {
        action.kind = MenuAction::Kind::kStartWithParameterFile;
        action.parameterText = DriverProgramParameterText(split.options, m_printerName, m_modelId,
                                                          m_driverName, portName);
    } else {
        action.kind = MenuAction::Kind::kStartProgram;
        action.commandLine = QuotedProgram(split.program);
    }
    return action;
}

// Returns false for kNothing and for any value outside the enum.
bool RunMenuAction(const MenuAction& action, HWND owner, CUtyCall& utility) {
    switch (action.kind) {
        case MenuAction::Kind::kNothing: return false;
        case MenuAction::Kind::kUtilityCall: return utility.Start(action.commandText);
        case MenuAction::Kind::kShellOpen:
            // A result above 32 counts as started, the convention of ShellExecute return values.
            return CurrentShellActions().OpenProgram(owner, action.program, action.parameters) > 32;
        case MenuAction::Kind::kStartProgram: return StartProgram(action.commandLine);
        case MenuAction::Kind::kStartWithParameterFile:
            return StartProgramWithParameterFile(action.program, action.parameterText);
    }
    return false;
}

}  // namespace zel
