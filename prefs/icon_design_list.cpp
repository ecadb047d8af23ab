/*
 * Turns a subclassed list view into a picker of icon designs. Attach loads one icon per design,
 * fills an image list, subclasses the list and calls Refill, which shows every design when the
 * tray icon is on and an empty, tinted list when it is off. Arrange spreads the items evenly
 * across the middle of the client area. After the list's own painting, PaintFrames draws each icon
 * again with five rings that mark selection and focus. Detach undoes all of this, before every new
 * Attach and from the destructor.
 */
#include "prefs/icon_design_list.h"

#include <initializer_list>

#include "window/control_subclass.h"

namespace zel {
namespace {

const SubclassProperties kProperties{L"ZelIconDesignList", L"ZelIconDesignListProc"};
constexpr int kFrames = 5;

}  // namespace

CIconDesignList::~CIconDesignList() { Detach(); }

void CIconDesignList::Attach(HWND list, HINSTANCE bitmaps, HINSTANCE resources, int selectedDesign,
                             bool trayIconOn) {
    // Releases any earlier list, icons and image list first, so Attach may be called again.
    Detach();
    if (list == nullptr) return;
    m_list = list;
    // A design outside 0 to kDesigns-1 falls back to design 0.
    m_selected = selectedDesign >= 0 && selectedDesign < kDesigns ? selectedDesign : 0;
    m_trayIconOn = trayIconOn;
    m_images = ImageList_Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, kDesigns, 0);
    for (int design = 0; design < kDesigns; ++design) {
        for (HINSTANCE module : {bitmaps, resources}) {
            // The bitmaps module is tried first, and the resources module only for a design the
            // bitmaps module did not provide.
            if (module == nullptr || m_icons[design] != nullptr) continue;
            m_icons[design] =
                static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(kFirstIcon + design),
                                              IMAGE_ICON, kIconSize, kIconSize, 0));
        }
        if (m_images != nullptr && m_icons[design] != nullptr) {
            ImageList_ReplaceIcon(m_images, -1, m_icons[design]);
        }
    }
    if (m_images != nullptr) ListView_SetImageList(m_list, m_images, LVSIL_NORMAL);
    AttachSubclass(m_list, kProperties, this, SubclassProc, &m_previous);
    Refill();
}

void CIconDesignList::Detach() {
    // The subclass and items are removed only while the window still exists; the members are reset
    // in any case.
    if (m_list != nullptr && IsWindow(m_list)) {
        DetachSubclass(m_list, kProperties, SubclassProc, m_previous);
        ListView_DeleteAllItems(m_list);
        ListView_SetImageList(m_list, nullptr, LVSIL_NORMAL);
    }
    m_list = nullptr;
    m_previous = nullptr;
    if (m_images != nullptr) ImageList_Destroy(m_images);
    m_images = nullptr;
    for (HICON& icon : m_icons) {
        if (icon != nullptr) DestroyIcon(icon);
        icon = nullptr;
    }
}

COLORREF CIconDesignList::OffBackground() const {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // Each channel is the mean of the button face and window colours, e.g. 240 and 255 give 247.
    return RGB((GetRValue(face) + GetRValue(window)) / 2, (GetGValue(face) + GetGValue(window)) / 2,
               (GetBValue(face) + GetBValue(window)) / 2);
}

void CIconDesignList::SetTrayIconOn(bool on) {
    m_trayIconOn = on;
    Refill();
}

void CIconDesignList::Refill() {
    if (m_list == nullptr) return;
    ListView_DeleteAllItems(m_list);
    ListView_SetBkColor(m_list, m_trayIconOn ? GetSysColor(COLOR_WINDOW) : OffBackground());
    if (m_trayIconOn) {
        for (int design = 0; design < kDesigns; ++design) {
            LVITEMW item{};
            item.mask = LVIF_IMAGE | LVIF_PARAM;
            item.iItem = design;
            item.iImage = design;
            // lParam carries the design number, which SelectedDesign and PaintFrames read back.
            item.lParam = design;
            ListView_InsertItem(m_list, &item);
        }
        Arrange();
        ListView_SetItemState(m_list, m_selected, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
    }
    InvalidateRect(m_list, nullptr, TRUE);
}

void CIconDesignList::Arrange() {
    const int count = ListView_GetItemCount(m_list);
    if (count <= 0 || count > kDesigns) return;
    RECT client{};
    GetClientRect(m_list, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // The free width is split into count+1 equal gaps: a 300-pixel width, 3 items and 32-pixel
    // icons give (300-96)/4 = 51, so items start at 51, 134 and 217.
    const int gap = (width - count * kIconSize) / (count + 1);
    const int top = (height - kIconSize) / 2;
    // An item's position is its bounds' corner; the icon sits centred in an icon-spaced cell.
    RECT iconRect{};
    iconRect.left = LVIR_ICON;
    ListView_GetItemRect(m_list, 0, &iconRect, LVIR_ICON);
    POINT origin{};
    ListView_GetItemPosition(m_list, 0, &origin);
    // The offset from an item's position to its icon's top-left corner, measured on item 0, is
    // subtracted so that the icon itself, not the item's bounds, lands at x and top.
    const int offsetX =
        iconRect.left - origin.x + ((iconRect.right - iconRect.left) - kIconSize) / 2;
    const int offsetY =
        iconRect.top - origin.y + ((iconRect.bottom - iconRect.top) - kIconSize) / 2;
    for (int item = 0; item < count; ++item) {
        const int x = gap + item * (kIconSize + gap);
        ListView_SetItemPosition32(m_list, item, x - offsetX, top - offsetY);
    }
}

int CIconDesignList::SelectedDesign() const {
    if (m_list == nullptr) return -1;
    const int item = ListView_GetNextItem(m_list, -1, LVNI_SELECTED);
    // No list, or no selected item (as while the tray icon is off and the list is empty), or a
    // failed query gives -1.
    if (item < 0) return -1;
    LVITEMW query{};
    query.mask = LVIF_PARAM;
    query.iItem = item;
    if (!ListView_GetItem(m_list, &query)) return -1;
    return static_cast<int>(query.lParam);
}

void CIconDesignList::PaintFrames(HDC dc) {
    const int count = ListView_GetItemCount(m_list);
    const int selected = ListView_GetNextItem(m_list, -1, LVNI_SELECTED);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // The null brush makes Rectangle draw outlines only, so the rings leave the icon visible.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (int item = 0; item < count; ++item) {
        RECT bounds{};
        bounds.left = LVIR_ICON;
        if (!ListView_GetItemRect(m_list, item, &bounds, LVIR_ICON)) continue;
        const int cx = (bounds.left + bounds.right) / 2;
        const int cy = (bounds.top + bounds.bottom) / 2;
        const int left = cx - kIconSize / 2;
        const int top = cy - kIconSize / 2;
        LVITEMW query{};
        query.mask = LVIF_PARAM;
        query.iItem = item;
        ListView_GetItem(m_list, &query);
        const int design = static_cast<int>(query.lParam);
        if (design >= 0 && design < kDesigns && m_icons[design] != nullptr) {
            DrawIconEx(dc, left, top, m_icons[design], kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
        }
        for (int frame = 0; frame < kFrames; ++frame) {
            COLORREF colour = window;
            if (item == selected) {
                // For the selected item the outer two rings are always in the highlight colour and
                // the inner three only while the list has focus; other items get window-coloured
                // rings, which paint over any earlier highlight.
                colour = frame >= 3 || m_focused ? highlight : window;
            }
            HPEN pen = CreatePen(PS_SOLID, 1, colour);
            HGDIOBJ oldPen = SelectObject(dc, pen);
            Rectangle(dc, left - 1 - frame, top - 1 - frame, left + kIconSize + 1 + frame,
                      top + kIconSize + 1 + frame);
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        }
    }
    SelectObject(dc, oldBrush);
}

LRESULT CALLBACK CIconDesignList::SubclassProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    auto* self = static_cast<CIconDesignList*>(SubclassObject(window, kProperties));
    if (self == nullptr) return ForwardWithoutObject(window, kProperties, message, wParam, lParam);
    return self->OnMessage(message, wParam, lParam);
}

LRESULT CIconDesignList::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            // The list paints first; the icons and rings are then drawn on top through a window
            // DC.
            const LRESULT result = CallWindowProcW(m_previous, m_list, message, wParam, lParam);
            HDC dc = GetDC(m_list);
            if (dc != nullptr) {
                PaintFrames(dc);
                ReleaseDC(m_list, dc);
            }
            return result;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Invalidated so the rings repaint with the new focus state; the message still goes on
            // to the list.
            m_focused = message == WM_SETFOCUS;
            InvalidateRect(m_list, nullptr, TRUE);
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_MOUSEWHEEL:
            // Three icons fit: the list does not scroll.
            if (ListView_GetItemCount(m_list) <= kDesigns) return 0;
            break;
        case WM_SIZE: {
            const LRESULT result = CallWindowProcW(m_previous, m_list, message, wParam, lParam);
            // The list handles the new size first, then the items are spread over the new client
            // width.
            Arrange();
            return result;
        }
        default: break;
    }
    return CallWindowProcW(m_previous, m_list, message, wParam, lParam);
}

}  // namespace zel
