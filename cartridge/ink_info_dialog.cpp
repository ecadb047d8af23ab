/*
 * Shows the cartridge information dialog. On opening it clears and shows the six rows of cells,
 * sets the ink icons, and starts a thread that asks the printer about every position. The thread
 * posts kRepliesRead when done. OnReplies then joins the thread and fills each row from the reply,
 * matched against the CSIC tables of the driver's data file, or marks the row failed. Closing and
 * the destructor set the cancel event and join the thread, so it is finished before the object it
 * writes into goes.
 */
#include "cartridge/ink_info_dialog.h"

#include <cwchar>
#include <vector>

#include "cartridge/ink_info_rows.h"
#include "foundation/driver_data_file.h"
#include "foundation/trace.h"

namespace zel {
namespace {

constexpr WORD kInkInfoTemplate = 106;
constexpr int kFirstIcon = 420;
// Cells are numbered by row: row r's date cell is kFirstDate + 5*r, and its name, type and genuine
// cells follow at offsets 1, 3 and 4. Example: row 2's type cell is 30615 + 10 + 3 = 30628.
constexpr int kFirstDate = 30615;
constexpr int kRowStep = 5;
constexpr int kNameOffset = 1;
constexpr int kTypeOffset = 3;
constexpr int kGenuineOffset = 4;
constexpr int kCellOffsets[] = {0, kNameOffset, kTypeOffset, kGenuineOffset};
// Posted by the reading thread when the printer has answered.
constexpr UINT kRepliesRead = WM_APP + 106;

// Reads the keys prefix00, prefix01, and so on from the CSIC section, up to 100 of them. It stops
// at the first key that is missing or empty. MakeInkInfoRow turns an entry's index into its type
// string, so every read key keeps its place.
std::vector<CsicEntry> ReadCsicTable(const std::wstring& dataFile, const wchar_t* prefix,
                                     const std::wstring& atText) {
    std::vector<CsicEntry> entries;
    for (int number = 0; number < 100; ++number) {
        wchar_t key[16] = {};
        // The number always takes two digits, for example BLACK07.
        swprintf(key, 16, L"%ls%02d", prefix, number);
        wchar_t value[512] = {};
        if (GetPrivateProfileStringW(L"CSIC", key, L"", value, 512, dataFile.c_str()) == 0) break;
        CsicEntry entry;
        // An entry that does not read never matches; the numbering goes on.
        if (!DecodeCsicValue(value, atText, &entry)) entry = CsicEntry{0xFFFF, 0xFFFF, L""};
        entries.push_back(entry);
    }
    return entries;
}

class InkInfoDialogLauncher : public CartridgeInfoLauncher {
  public:
    void ShowCartridgeInfo(const CartridgeInfoRequest& request) override {
        CInkInfoDlg dialog(request);
        dialog.DoModal();
    }
};

InkInfoDialogLauncher g_launcher;

}  // namespace

CInkInfoDlg::CInkInfoDlg(const CartridgeInfoRequest& request)
    : CDialogBase(request.modules.resources, request.owner, kInkInfoTemplate),
      m_request(request),
      m_resources(request.modules.resources != nullptr ? request.modules.resources
                                                       : ProcessResourceInstance()) {}

CInkInfoDlg::~CInkInfoDlg() {
    // The cancel comes first, so a reader still waiting on the printer gives up before the join.
    if (m_cancelReader != nullptr) SetEvent(m_cancelReader);
    WaitForReader();
    if (m_cancelReader != nullptr) CloseHandle(m_cancelReader);
    for (HICON icon : m_icons) {
        if (icon != nullptr) DestroyIcon(icon);
    }
}

INT_PTR CInkInfoDlg::DoModal() {
    TraceScope scope(L"CInkInfoDlg::DoModal");
    // Cleared so each opening loads the icons again.
    m_iconsSet = false;
    return RunModal();
}

std::wstring CInkInfoDlg::Text(UINT id) const { return LoadResourceString(m_resources, id); }

void CInkInfoDlg::SetCell(int control, const std::wstring& text) {
    SetDlgItemTextW(Window(), control, text.c_str());
}

void CInkInfoDlg::SetInkIcon(const std::array<int, 6>& inkCodes) {
    // Icons come from the picture module, falling back to the dialog's own resources. An ink code
    // with no icon (id 0), or an icon that does not load, leaves that control empty.
    if (m_iconsSet || Window() == nullptr) return;
    HINSTANCE source = m_request.modules.PictureModule();
    if (source == nullptr) return;
    m_iconsSet = true;
    for (int i = 0; i < 6; ++i) {
        const int id = InkInfoIconId(inkCodes[static_cast<size_t>(i)]);
        if (id == 0) continue;
        HICON icon = static_cast<HICON>(
            LoadImageW(source, MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
        if (icon == nullptr && source != m_resources && m_resources != nullptr) {
            icon = static_cast<HICON>(
                LoadImageW(m_resources, MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
        }
        if (icon == nullptr) continue;
        m_icons[i] = icon;
        SendDlgItemMessageW(Window(), kFirstIcon + i, STM_SETICON, reinterpret_cast<WPARAM>(icon),
                            0);
    }
}

void CInkInfoDlg::OnInitDialog() {
    TraceScope scope(L"CInkInfoDlg::OnInitDialog");
    for (int row = 0; row < 6; ++row) {
        for (int offset : kCellOffsets) {
            SetCell(kFirstDate + kRowStep * row + offset, L"");
            ShowWindow(GetDlgItem(Window(), kFirstDate + kRowStep * row + offset), SW_SHOW);
        }
    }
    SetInkIcon(m_request.inkCodes);
    // The printer is asked on a thread of its own so that the dialog stays responsive.
    if (m_cancelReader == nullptr) m_cancelReader = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The event is manual-reset, created once per object and reset on each opening, so a cancel
    // from an earlier closing does not stop this read.
    if (m_cancelReader != nullptr) ResetEvent(m_cancelReader);
    m_reader = CreateThread(nullptr, 0, ReaderThread, this, 0, nullptr);
    // Without a thread the reply message is posted at once. OnReplies then sees whatever
    // m_readResult holds: -1 before any read, which fails every row.
    if (m_reader == nullptr) PostMessageW(Window(), kRepliesRead, 0, 0);
}

// Runs on its own thread and writes m_readResult and m_result. The UI thread reads these only
// after the posted message and the join in OnReplies.
DWORD WINAPI CInkInfoDlg::ReaderThread(LPVOID self) {
    CInkInfoDlg* dialog = static_cast<CInkInfoDlg*>(self);
    CsicIIStatusCheck check(dialog->m_request.printerName, dialog->m_request.bdApiLibrary);
    check.SetCancelEvent(dialog->m_cancelReader);
    dialog->m_readResult = check.AskEveryPosition(&dialog->m_result);
    // If the window is already gone the post fails; Close and the destructor join this thread
    // anyway.
    PostMessageW(dialog->Window(), kRepliesRead, 0, 0);
    return 0;
}

void CInkInfoDlg::WaitForReader() {
    if (m_reader == nullptr) return;
    // Blocks the calling thread until the reader ends; the cancel event is what shortens the wait.
    WaitForSingleObject(m_reader, INFINITE);
    CloseHandle(m_reader);
    m_reader = nullptr;
}

// All four cells of the row get the failed text.
void CInkInfoDlg::FailRow(int position) {
    const std::wstring failed = Text(kInkInfoFailedString);
    for (int offset : kCellOffsets) SetCell(kFirstDate + kRowStep * position + offset, failed);
}

void CInkInfoDlg::FillRow(int position, const CartridgeInfoRecord& record) {
    const std::wstring atText = Text(kInkInfoAtString);
    // Both CSIC tables are read from the data file again for each row.
    const InkInfoRow row = MakeInkInfoRow(record, position, m_request.logoResult,
                                          ReadCsicTable(m_request.dataFile, L"BLACK", atText),
                                          ReadCsicTable(m_request.dataFile, L"COLOR", atText));
    std::wstring cells[4];
    if (row.hasDate) cells[0] = FillNumbers(Text(kInkInfoDateString), row.year, row.month);
    cells[1] = row.name;
    if (row.typeString != 0) cells[2] = Text(row.typeString);
    cells[3] = row.genuineString != 0 ? Text(row.genuineString) : row.genuineText;
    const std::wstring nothing = Text(kInkInfoNothingString);
    for (int i = 0; i < 4; ++i) {
        SetCell(kFirstDate + kRowStep * position + kCellOffsets[i],
                cells[i].empty() ? nothing : cells[i]);
    }
}

void CInkInfoDlg::OnReplies() {
    WaitForReader();
    TraceScope scope(L"CInkInfoDlg::OnReplies");
    TraceWrite(scope, L"result %d\n", m_readResult);
    for (int position = 0; position < 6; ++position) {
        // A failed read fails every row; otherwise only the positions whose record was not parsed
        // fail.
        if (m_readResult != 0 || !m_result.parsed[position]) {
            FailRow(position);
        } else {
            FillRow(position, m_result.records[position]);
        }
    }
}

void CInkInfoDlg::Close() {
    // A printer that does not answer must not hold the dialog open.
    if (m_cancelReader != nullptr) SetEvent(m_cancelReader);
    WaitForReader();
    EndDialog(Window(), IDCANCEL);
}

// OK, Cancel and WM_CLOSE all close the same way, ending with IDCANCEL; other messages answer
// FALSE.
INT_PTR CInkInfoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: OnInitDialog(); return TRUE;
        case kRepliesRead: OnReplies(); return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) Close();
            return TRUE;
        case WM_CLOSE: Close(); return TRUE;
        default: return FALSE;
    }
}

// The launcher is a single static object, so the registration stays valid for the program's whole
// run.
void InstallCartridgeInfoDialog() { SetCartridgeInfoLauncher(&g_launcher); }

}  // namespace zel
