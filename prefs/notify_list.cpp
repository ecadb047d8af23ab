/*
 * Drives a report-style list view of notification rows. Attach sets up its image list, on/off
 * texts and two columns; Fill builds the rows from the row table and the stored values; clicks and
 * the Space key flip a row's state. Each row's status code is stored as its item's lParam, so
 * RowOfItem and Show map between list items and m_rows without relying on item indexes. States
 * change only in memory until Save writes them under the printer key's Notify sub-key.
 */
#include "prefs/notify_list.h"

#include <algorithm>

#include "foundation/driver_data_file.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "prefs/notify_list_rules.h"

namespace zel {
namespace {

// Pixels of this colour in the on/off bitmap become transparent.
constexpr COLORREF kImageMask = RGB(0, 0, 128);
constexpr int kImageSize = 16;

DWORD ModelDefault(const std::wstring& dataFile, const std::wstring& modelId,
                   const std::wstring& valueName) {
    const std::wstring key = L"ITEM" + valueName;
    // Only a model value of exactly 1 turns the row on; a missing entry reads as 0.
    return GetPrivateProfileIntW(modelId.c_str(), key.c_str(), 0, dataFile.c_str()) == 1 ? 1u : 0u;
}

int TextWidth(HDC dc, const std::wstring& text) {
    SIZE size{};
    if (text.empty() ||
        !GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size)) {
        return 0;
    }
    return size.cx;
}

}  // namespace

CNotifyList::~CNotifyList() { Detach(); }

std::wstring CNotifyList::Text(UINT id) const { return LoadResourceString(m_resources, id); }

void CNotifyList::Attach(HWND list, HINSTANCE resources, HINSTANCE bitmaps) {
    Detach();
    m_list = list;
    m_resources = resources;
    // A missing bitmap library falls back to the resource library, so m_bitmaps is non-null
    // whenever resources is.
    m_bitmaps = bitmaps != nullptr ? bitmaps : resources;
    if (m_list == nullptr) return;
    ListView_SetExtendedListViewStyle(m_list, LVS_EX_FULLROWSELECT);
    // The bitmap is cut into 16-pixel-wide images, and rows use image 0 for off and 1 for on. When
    // the bitmap library lacks the bitmap, the resource library is tried once more.
    m_images = ImageList_LoadImageW(m_bitmaps, MAKEINTRESOURCEW(kOnOffImages), kImageSize, 0,
                                    kImageMask, IMAGE_BITMAP, LR_CREATEDIBSECTION);
    if (m_images == nullptr && m_bitmaps != m_resources) {
        m_images = ImageList_LoadImageW(m_resources, MAKEINTRESOURCEW(kOnOffImages), kImageSize, 0,
                                        kImageMask, IMAGE_BITMAP, LR_CREATEDIBSECTION);
    }
    if (m_images != nullptr) ListView_SetImageList(m_list, m_images, LVSIL_SMALL);
    m_on = Text(kOnText);
    m_off = Text(kOffText);
    std::wstring header = Text(kFirstColumnHeader);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    // ListView_InsertColumn copies the text, so header can be reused for the second column.
    column.pszText = header.data();
    // A provisional width; SizeColumns sets the real widths after Fill.
    column.cx = 100;
    column.iSubItem = 0;
    ListView_InsertColumn(m_list, 0, &column);
    header = Text(kSecondColumnHeader);
    column.pszText = header.data();
    column.iSubItem = 1;
    ListView_InsertColumn(m_list, 1, &column);
}

void CNotifyList::Detach() {
    // IsWindow covers a Detach that runs after the control is gone, such as the one from the
    // destructor after the dialog was destroyed.
    if (m_list != nullptr && IsWindow(m_list)) {
        ListView_SetImageList(m_list, nullptr, LVSIL_SMALL);
        ListView_DeleteAllItems(m_list);
    }
    if (m_images != nullptr) ImageList_Destroy(m_images);
    m_images = nullptr;
    m_list = nullptr;
    m_rows.clear();
}

void CNotifyList::Fill(const RegistryKey* printerKey, const std::wstring& dataFile,
                       const std::wstring& modelId) {
    // Refilling starts from nothing, so repeated calls never duplicate rows.
    m_rows.clear();
    if (m_list != nullptr) ListView_DeleteAllItems(m_list);
    RegistryKey notify;
    if (printerKey != nullptr && printerKey->IsOpen()) {
        // Create opens or makes the sub-key. If that fails, notify stays closed and every row
        // takes its model default without storing it.
        notify.Create(printerKey->Handle(), layout::kNotifyKey, KEY_QUERY_VALUE | KEY_SET_VALUE);
    }
    // The count from the item count text caps how many table rows appear; text that does not parse
    // gives 0 and an empty list.
    const int count = ParseNotifyItemCount(Text(kItemCountText));
    for (const NotifyRowSource& source : NotifyRowSources(count)) {
        NotifyRow row;
        row.code = source.code;
        row.valueName = NotifyValueName(source.code);
        row.text = Text(source.textId);
        const DWORD stored =
            notify.IsOpen() ? notify.QueryDword(row.valueName, layout::kUnset) : layout::kUnset;
        // Any stored value other than the unset marker is used, with only 1 read as on. A missing
        // value takes the model default and is stored at once, so the next read finds it.
        if (stored != layout::kUnset) {
            row.state = stored == 1 ? 1u : 0u;
        } else {
            row.state = ModelDefault(dataFile, modelId, row.valueName);
            if (notify.IsOpen()) notify.SetDword(row.valueName, row.state);
        }
        m_rows.push_back(row);
        // Each row is inserted at the index equal to its position, so the list shows rows in table
        // order.
        Insert(m_rows.size() - 1);
    }
    SizeColumns();
}

void CNotifyList::Insert(size_t row) {
    if (m_list == nullptr) return;
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = static_cast<int>(row);
    item.pszText = m_rows[row].text.data();
    item.iImage = m_rows[row].state == 1 ? 1 : 0;
    // The status code becomes the item's lParam, the key that RowOfItem and Show search by.
    item.lParam = static_cast<LPARAM>(m_rows[row].code);
    const int index = ListView_InsertItem(m_list, &item);
    if (index < 0) return;
    std::wstring& state = m_rows[row].state == 1 ? m_on : m_off;
    ListView_SetItemText(m_list, index, 1, state.data());
}

NotifyRow* CNotifyList::RowOfItem(int item) {
    LVITEMW query{};
    query.mask = LVIF_PARAM;
    query.iItem = item;
    // Returns null for an item the list does not have, or for one whose code matches no row.
    if (m_list == nullptr || !ListView_GetItem(m_list, &query)) return nullptr;
    for (NotifyRow& row : m_rows) {
        if (row.code == static_cast<int>(query.lParam)) return &row;
    }
    return nullptr;
}

void CNotifyList::Show(size_t row) {
    if (m_list == nullptr) return;
    LVFINDINFOW find{};
    find.flags = LVFI_PARAM;
    find.lParam = static_cast<LPARAM>(m_rows[row].code);
    // Searching by lParam from the start (-1) finds the row's item whatever its index.
    const int index = ListView_FindItem(m_list, -1, &find);
    if (index < 0) return;
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    item.iImage = m_rows[row].state == 1 ? 1 : 0;
    ListView_SetItem(m_list, &item);
    std::wstring& state = m_rows[row].state == 1 ? m_on : m_off;
    ListView_SetItemText(m_list, index, 1, state.data());
}

void CNotifyList::Toggle(int item) {
    NotifyRow* row = RowOfItem(item);
    if (row == nullptr) return;
    row->state = row->state == 1 ? 0u : 1u;
    // The row's index is its offset in m_rows; Toggle adds or removes no rows, so the pointer and
    // the offset stay valid.
    Show(static_cast<size_t>(row - m_rows.data()));
}

void CNotifyList::OnClick(const NMITEMACTIVATE& click) {
    LVHITTESTINFO hit{};
    hit.pt = click.ptAction;
    const int item = ListView_SubItemHitTest(m_list, &hit);
    // Only hits in column 0 count. A click on the on/off text column, or on blank space in the
    // row, leaves the state alone.
    if (item < 0 || hit.iSubItem != 0) return;
    if ((hit.flags & (LVHT_ONITEMICON | LVHT_ONITEMLABEL)) != 0) Toggle(item);
}

void CNotifyList::OnKeyDown(const NMLVKEYDOWN& key) {
    if (key.wVKey != VK_SPACE) return;
    // Each selected row flips on its own, so a mixed selection stays mixed, inverted.
    for (int item = ListView_GetNextItem(m_list, -1, LVNI_SELECTED); item >= 0;
         item = ListView_GetNextItem(m_list, item, LVNI_SELECTED)) {
        Toggle(item);
    }
}

void CNotifyList::SetDefaults(const std::wstring& dataFile, const std::wstring& modelId) {
    for (size_t row = 0; row < m_rows.size(); ++row) {
        m_rows[row].state = ModelDefault(dataFile, modelId, m_rows[row].valueName);
        Show(row);
    }
}

bool CNotifyList::Save(const RegistryKey& printerKey) const {
    if (!printerKey.IsOpen()) return false;
    RegistryKey notify;
    notify.Create(printerKey.Handle(), layout::kNotifyKey, KEY_SET_VALUE);
    if (!notify.IsOpen()) return false;
    bool written = true;
    for (const NotifyRow& row : m_rows) {
        // Every value is attempted even after a failure; the result is true only when all writes
        // succeeded.
        written = notify.SetDword(row.valueName, row.state) && written;
    }
    return written;
}

void CNotifyList::SizeColumns() {
    if (m_list == nullptr) return;
    HDC dc = GetDC(m_list);
    if (dc == nullptr) return;
    // The list's own font is selected so that the measured widths match what the list draws. The
    // old font is restored before the DC is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(m_list, WM_GETFONT, 0, 0)));
    // The width of two H characters serves as padding, added to each column's need.
    const int margin = TextWidth(dc, L"HH");
    const int secondNeed = std::max({TextWidth(dc, m_on), TextWidth(dc, m_off),
                                     TextWidth(dc, Text(kSecondColumnHeader))}) +
                           margin;
    int widestItem = 0;
    for (const NotifyRow& row : m_rows) widestItem = std::max(widestItem, TextWidth(dc, row.text));
    int imageWidth = 0;
    int imageHeight = 0;
    if (m_images != nullptr) ImageList_GetIconSize(m_images, &imageWidth, &imageHeight);
    // Column 0 needs room for the widest row text beside its image, or for its header, whichever
    // is wider.
    const int firstNeed =
        std::max(widestItem + imageWidth, TextWidth(dc, Text(kFirstColumnHeader))) + margin;
    SelectObject(dc, old);
    ReleaseDC(m_list, dc);
    RECT client{};
    GetClientRect(m_list, &client);
    // The split uses the client width, which leaves out the border and any vertical scroll bar.
    const NotifyColumnWidths widths =
        SplitNotifyColumns(client.right - client.left, firstNeed, secondNeed);
    ListView_SetColumnWidth(m_list, 0, widths.first);
    ListView_SetColumnWidth(m_list, 1, widths.second);
}

}  // namespace zel
