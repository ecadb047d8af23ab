/*
 * Shows the modal warning about cartridges whose logo check failed. ShowCartridgeWarning picks one
 * of four designs from the dialog type and the templates the resource library holds. It then runs
 * a dialog that takes its texts, colours, fonts, icon placement and help file name from that
 * library, at the string ids the design lists. The texts for the flagged ink positions are packed
 * into the cartridge lines. When a progress meter is given, the dialog borrows the meter's notice
 * window, so the job's wait messages reach it, and hands that window back whenever the dialog
 * ends.
 */
#include "cartridge/cartridge_warning.h"

#include <memory>
#include <vector>

#include "cartridge/warning_style.h"
#include "foundation/driver_values.h"
#include "foundation/shell_actions.h"
#include "foundation/trace.h"
#include "status/prn_ink_info.h"
#include "window/detail_cartridge_lines.h"
#include "window/dialog_base.h"
#include "window/status_window_messages.h"

namespace zel {
namespace {

constexpr int kAcceptButton = 32102;
constexpr int kHelpButton = 32103;
constexpr int kHowToBuyButton = 32104;
constexpr int kMainText = 32110;
constexpr int kHiddenText = 32111;
constexpr int kFirstCartridgeLine = 32900;
constexpr int kTitleString = 32122;
constexpr int kHowToBuyString = 33012;
constexpr int kIconGroup = 32125;
constexpr int kFallbackIcon = 32124;
constexpr int kTextGroups = 6;         // main, cartridge lines, then up to four further texts
constexpr UINT kHelpDisplayTopic = 0;  // the help viewer's "display topic" command

// One design: its template and where its strings lie.
struct WarningDesign {
    WORD templateId;
    UINT mainText;
    UINT firstFurtherText;  // the further texts follow one by one
    int furtherTexts;       // 3, or 4 with the text of control 32115
    UINT helpFile;
    UINT iconPosition;
    UINT iconSize;
    UINT background;
    UINT firstStyle;  // groups of ten: main, cartridge lines, further texts
    bool howToBuy;
};

// Indexed by dialog type; entry 0 is also the fallback for every type whose own template the
// library lacks.
constexpr WarningDesign kDesigns[] = {
    {132, 33000, 33002, 3, 33013, 33014, 33010, 33011, 33100, false},
    {133, 33200, 33202, 3, 33212, 33213, 33210, 33211, 33300, false},
    {134, 33400, 33402, 4, 33412, 33413, 33410, 33411, 33500, false},
    {135, 33600, 33602, 4, 33612, 33613, 33610, 33611, 33700, true},
};

bool HasTemplate(HINSTANCE resources, WORD templateId) {
    return resources != nullptr &&
           FindResourceW(resources, MAKEINTRESOURCEW(templateId), RT_DIALOG) != nullptr;
}

// Types 1-3 use their own row only when the library holds that template: type 2 in a library
// without template 134 opens design 0, template 132.
const WarningDesign& DesignFor(HINSTANCE resources, int dialogType) {
    if (dialogType >= 1 && dialogType <= 3 &&
        HasTemplate(resources, kDesigns[dialogType].templateId)) {
        return kDesigns[dialogType];
    }
    return kDesigns[0];
}

// The comparison ignores case, so a name ending in .CHM also opens in the HTML help viewer.
bool EndsWithChm(const std::wstring& file) {
    if (file.size() < 4) return false;
    return _wcsicmp(file.c_str() + file.size() - 4, L".chm") == 0;
}

class CCsicFY06WrDlg : public CDialogBase {
  public:
    CCsicFY06WrDlg(HINSTANCE resources, HWND owner, const WarningDesign& design,
                   const CartridgeWarningRequest& request)
        : CDialogBase(resources, owner, design.templateId),
          m_design(design),
          m_request(request),
          m_resources(resources),
          m_owner(owner) {}
    ~CCsicFY06WrDlg() override {
        if (m_background != nullptr) DeleteObject(m_background);
        if (m_icon != nullptr) DestroyIcon(m_icon);
    }

  protected:
    INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_INITDIALOG: return OnInitDialog();
            case WM_PAINT: OnPaint(); return TRUE;
            case WM_COMMAND: OnCommand(LOWORD(wParam)); return TRUE;
            case WM_CLOSE: End(kWarningStop); return TRUE;
            case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(m_background);
            case WM_CTLCOLORSTATIC:
                return OnColourStatic(reinterpret_cast<HDC>(wParam),
                                      reinterpret_cast<HWND>(lParam));
            // Both job-wait messages end the dialog with kWarningWaitEnded; the wait message is
            // also posted on to the owner first.
            case WM_PROGRESSIF_STATUS: End(kWarningWaitEnded); return TRUE;
            case WM_PROGRESSIF_WAIT:
                if (m_owner != nullptr) PostMessageW(m_owner, message, wParam, lParam);
                End(kWarningWaitEnded);
                return TRUE;
            default: return FALSE;
        }
    }

  private:
    INT_PTR OnInitDialog() {
        TraceScope scope(L"CCsicFY06WrDlg::OnInitDialog");
        TraceWrite(scope, L"template %d, parameter %d\n", m_design.templateId,
                   m_request.dialogParameter);
        // Notices from the meter now go to this dialog until End hands the previous window back.
        if (m_request.meter != nullptr) {
            m_noticeWindow = m_request.meter->GetNoticeWindow();
            m_request.meter->SetNoticeWindow(Window());
            m_meterTaken = true;
            DWORD reason = 0;
            // A job that already stopped waiting ends the dialog before any text is filled.
            if (!m_request.meter->GetWaitReason(&reason)) {
                TraceWrite(scope, L"the job no longer waits\n");
                End(kWarningWaitEnded);
                return TRUE;
            }
        }
        const std::wstring title = ReadStyleString(m_resources, kTitleString);
        if (!title.empty()) SetWindowTextW(Window(), title.c_str());
        ReadStyles();
        FillTexts();
        m_helpFile = HelpFile();
        ShowWindow(GetDlgItem(Window(), kHelpButton), m_helpFile.empty() ? SW_HIDE : SW_SHOW);
        ShowWindow(GetDlgItem(Window(), kHiddenText), SW_HIDE);
        LoadWarningIcon();
        HWND accept = GetDlgItem(Window(), kAcceptButton);
        if (accept != nullptr) SetFocus(accept);
        // When the system refuses the foreground, making the window topmost and then not topmost
        // again still raises it above the others without leaving it pinned on top.
        if (!SetForegroundWindow(Window())) {
            SetWindowPos(Window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            SetWindowPos(Window(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
        return FALSE;  // the focus is set
    }

    void ReadStyles() {
        DWORD value = 0;
        // Each hex value packs two numbers, x or width in the high word and y or height in the low
        // word: 0x0014000A gives 20 and 10. A missing string keeps the position 10,10 and the size
        // 32 by 32.
        if (ReadHexString(m_resources, m_design.iconPosition, &value)) {
            m_iconX = static_cast<int>(HIWORD(value));
            m_iconY = static_cast<int>(LOWORD(value));
        }
        if (ReadHexString(m_resources, m_design.iconSize, &value)) {
            m_iconWidth = static_cast<int>(HIWORD(value));
            m_iconHeight = static_cast<int>(LOWORD(value));
        }
        const int groups = 2 + m_design.furtherTexts;
        for (int i = 0; i < groups && i < kTextGroups; ++i) {
            m_styles[i].Read(m_resources, m_design.firstStyle + static_cast<UINT>(10 * i));
        }
        COLORREF background = GetSysColor(COLOR_BTNFACE);
        // A background colour from the library replaces every group's background; without one the
        // dialog uses the button face colour and the styles keep their own.
        if (ReadHexString(m_resources, m_design.background, &value)) {
            background = value;
            for (StyledText& style : m_styles) style.SetBackground(background);
        }
        // Made once per dialog, returned for the dialog and static backgrounds, and deleted in the
        // destructor.
        m_background = CreateSolidBrush(background);
    }

    // The flagged positions' cartridge texts, from the top without gaps.
    void FillTexts() {
        CPrnInkInfo inkInfo(m_resources);
        int line = 0;
        for (int position = 0; position < kCartridgePositions; ++position) {
            if (m_request.logoErrorFlags[static_cast<size_t>(position)] != 1) continue;
            const CartridgeLineRow& row = kCartridgeLineTable[position];
            const wchar_t* text = inkInfo.GetCardridgeTypeNum(m_request.printerName,
                                                              row.nameStringId, row.colourIndex);
            // A position without a text takes no line, so the next flagged one moves up.
            if (text == nullptr || *text == L'\0') continue;
            SetText(kFirstCartridgeLine + line, text, 1);
            ++line;
        }
        // The unused lines are emptied but still shown through SetText.
        for (; line < kCartridgePositions; ++line) SetText(kFirstCartridgeLine + line, L"", 1);
        SetText(kMainText, ReadStyleString(m_resources, m_design.mainText), 0);
        for (int i = 0; i < m_design.furtherTexts; ++i) {
            // Further texts go to controls 32112 onward, each with its own style group, 2+i.
            SetText(32112 + i, ReadStyleString(m_resources, m_design.firstFurtherText + i), 2 + i);
        }
        HWND howToBuy = GetDlgItem(Window(), kHowToBuyButton);
        if (howToBuy != nullptr) ShowWindow(howToBuy, m_design.howToBuy ? SW_SHOW : SW_HIDE);
    }

    void SetText(int control, const std::wstring& text, int group) {
        HWND item = GetDlgItem(Window(), control);
        // A template without this control skips it.
        if (item == nullptr) return;
        SetWindowTextW(item, text.c_str());
        SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(m_styles[group].Font(Window())),
                     FALSE);
        ShowWindow(item, SW_SHOW);
    }

    // Uses the same group numbering as ReadStyles and FillTexts; every other control gets -1 and,
    // in OnColourStatic, only the main text's background.
    int GroupOf(int control) const {
        if (control == kMainText) return 0;
        if (control >= kFirstCartridgeLine && control < kFirstCartridgeLine + 6) return 1;
        if (control >= 32112 && control <= 32115) return 2 + (control - 32112);
        return -1;
    }

    INT_PTR OnColourStatic(HDC context, HWND control) {
        const int group = GroupOf(GetDlgCtrlID(control));
        if (group >= 0) {
            SetTextColor(context, m_styles[group].TextColour());
            SetBkColor(context, m_styles[group].Background());
        } else {
            SetBkColor(context, m_styles[0].Background());
        }
        return reinterpret_cast<INT_PTR>(m_background);
    }

    std::wstring HelpFile() const {
        // Help shows only for dialog parameter 1, a file name in the library and a file that
        // exists in the install folder; any miss hides the help button.
        if (m_request.dialogParameter != 1) return std::wstring();
        const std::wstring name = ReadStyleString(m_resources, m_design.helpFile);
        if (name.empty()) return std::wstring();
        std::wstring folder =
            GetInstallPath(m_request.driverName, m_request.modelId, m_request.printerName);
        if (folder.empty()) return std::wstring();
        if (folder.back() != L'\\') folder += L'\\';
        const std::wstring file = folder + name;
        return PathExists(file) ? file : std::wstring();
    }

    void LoadWarningIcon() {
        HINSTANCE source = m_resources;
        UINT id = kIconGroup;
        // Without the icon group in the resource library, the fallback icon comes from the bitmap
        // library, or from the resource library when no bitmap library is given.
        if (m_resources == nullptr ||
            FindResourceW(m_resources, MAKEINTRESOURCEW(kIconGroup), RT_GROUP_ICON) == nullptr) {
            source = m_request.bitmaps != nullptr ? m_request.bitmaps : m_resources;
            id = kFallbackIcon;
        }
        if (source == nullptr) return;
        // Loaded at the size read in ReadStyles, the same size OnPaint draws.
        m_icon = static_cast<HICON>(LoadImageW(source, MAKEINTRESOURCEW(id), IMAGE_ICON,
                                               m_iconWidth, m_iconHeight, LR_DEFAULTCOLOR));
    }

    void OnPaint() {
        PAINTSTRUCT paint;
        HDC context = BeginPaint(Window(), &paint);
        if (context != nullptr && m_icon != nullptr) {
            DrawIconEx(context, m_iconX, m_iconY, m_icon, m_iconWidth, m_iconHeight, 0, nullptr,
                       DI_NORMAL);
        }
        EndPaint(Window(), &paint);
    }

    void OnCommand(UINT id) {
        switch (id) {
            case kAcceptButton: End(kWarningGoOn); break;
            case IDCANCEL: End(kWarningStop); break;
            case kHelpButton: OpenHelp(); break;
            case kHowToBuyButton: {
                const std::wstring target = ReadStyleString(m_resources, kHowToBuyString);
                if (!target.empty()) CurrentShellActions().OpenProgram(Window(), target, L"");
                break;
            }
            default: break;
        }
    }

    void OpenHelp() {
        if (m_helpFile.empty()) return;
        // Compiled help opens with the desktop window as owner; any other help file goes to
        // WinHelp with this dialog as owner.
        if (EndsWithChm(m_helpFile)) {
            CurrentShellActions().HtmlHelp(GetDesktopWindow(), m_helpFile, kHelpDisplayTopic, 0);
        } else {
            CurrentShellActions().WinHelp(Window(), m_helpFile, HELP_FORCEFILE, 0);
        }
    }

    void End(int result) {
        // The notice window is handed back only once, whichever button, close or job message ends
        // the dialog first.
        if (m_meterTaken) {
            m_request.meter->SetNoticeWindow(m_noticeWindow);
            m_meterTaken = false;
        }
        EndDialog(Window(), result);
    }

    // The design is a row of the static table and the request is ShowCartridgeWarning's parameter;
    // both outlive the modal run.
    const WarningDesign& m_design;
    const CartridgeWarningRequest& m_request;
    HINSTANCE m_resources;
    HWND m_owner;
    HWND m_noticeWindow = nullptr;
    bool m_meterTaken = false;
    StyledText m_styles[kTextGroups];
    HBRUSH m_background = nullptr;
    HICON m_icon = nullptr;
    int m_iconX = 10;
    int m_iconY = 10;
    int m_iconWidth = 32;
    int m_iconHeight = 32;
    std::wstring m_helpFile;
};

}  // namespace

WORD CartridgeWarningTemplate(HINSTANCE resources, int dialogType) {
    return DesignFor(resources, dialogType).templateId;
}

int ShowCartridgeWarning(HWND owner, int dialogType, const CartridgeWarningRequest& request) {
    TraceScope scope(L"ShowCartridgeWarning");
    // The chosen library also decides the design, since DesignFor looks for the template in it.
    HINSTANCE resources =
        request.resources != nullptr ? request.resources : ProcessResourceInstance();
    const WarningDesign& design = DesignFor(resources, dialogType);
    CCsicFY06WrDlg dialog(resources, owner, design, request);
    const INT_PTR result = dialog.RunModal();
    TraceWrite(scope, L"type %d, template %d : %d\n", dialogType, design.templateId,
               static_cast<int>(result));
    // Any other result, including a failed dialog creation, counts as the wait having ended.
    if (result == kWarningGoOn || result == kWarningStop) return static_cast<int>(result);
    return kWarningWaitEnded;
}

}  // namespace zel
