/*
 * Subclasses controls by storing the object and the control's own procedure as window properties.
 * AttachSubclass installs the shared procedure once, and reuses it when an earlier object left it
 * in place. DetachSubclass drops the object and unwinds only when our procedure is still on top.
 * ForwardWithoutObject lets the shared procedure pass messages on for a control that has no
 * object.
 */
#include "window/control_subclass.h"

namespace zel {

bool AttachSubclass(HWND control, const SubclassProperties& properties, void* object,
                    WNDPROC procedure, WNDPROC* previous) {
    // A control that already carries an object of this kind is refused, so one control never
    // serves two objects.
    if (!IsWindow(control) || GetPropW(control, properties.object) != nullptr) return false;
    if (!SetPropW(control, properties.object, object)) return false;
    // Ours may still be installed from an object that let go: it is used again.
    WNDPROC own = reinterpret_cast<WNDPROC>(GetPropW(control, properties.previous));
    if (own == nullptr) {
        own = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
        // SetWindowLongPtrW returns the old procedure, so null counts as failure. On any failure
        // the procedure and the object property are put back as they were.
        if (own == nullptr ||
            !SetPropW(control, properties.previous, reinterpret_cast<HANDLE>(own))) {
            if (own != nullptr) {
                SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
            }
            RemovePropW(control, properties.object);
            return false;
        }
    }
    *previous = own;
    return true;
}

void DetachSubclass(HWND control, const SubclassProperties& properties, WNDPROC procedure,
                    WNDPROC previous) {
    RemovePropW(control, properties.object);
    if (GetWindowLongPtrW(control, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(procedure)) {
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropW(control, properties.previous);
    }
}

void* SubclassObject(HWND control, const SubclassProperties& properties) {
    return GetPropW(control, properties.object);
}

LRESULT ForwardWithoutObject(HWND control, const SubclassProperties& properties, UINT message,
                             WPARAM wParam, LPARAM lParam) {
    auto own = reinterpret_cast<WNDPROC>(GetPropW(control, properties.previous));
    // WM_NCDESTROY is the control's last message, so the property goes with it. The procedure was
    // read just before.
    if (message == WM_NCDESTROY) RemovePropW(control, properties.previous);
    return own != nullptr ? CallWindowProcW(own, control, message, wParam, lParam)
                          : DefWindowProcW(control, message, wParam, lParam);
}

}  // namespace zel
