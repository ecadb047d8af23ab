// A control subclassed by an object of ours (the picture control, the level bar): the object and
// the control's own window procedure are kept in two window properties named for the kind of
// object, so that one procedure serves every control of that kind, and a control that outlives
// its object still reaches its own procedure.
#pragma once

#include <windows.h>

namespace zel {

struct SubclassProperties {
    const wchar_t* object;    // the object, while it is attached
    const wchar_t* previous;  // the control's own procedure, while ours is installed
};

// Installs `procedure` over the control's own and records `object`. False when the control is
// not a window, already has an object of this kind, or the subclass cannot be made.
bool AttachSubclass(HWND control, const SubclassProperties& properties, void* object,
                    WNDPROC procedure, WNDPROC* previous);

// Forgets the object; gives the control its own procedure back unless another subclass was put
// over ours meanwhile (ours then stays and only passes messages on).
void DetachSubclass(HWND control, const SubclassProperties& properties, WNDPROC procedure,
                    WNDPROC previous);

// The attached object, or null.
void* SubclassObject(HWND control, const SubclassProperties& properties);

// A message for a control whose object has let go: handed to the control's own procedure.
LRESULT ForwardWithoutObject(HWND control, const SubclassProperties& properties, UINT message,
                             WPARAM wParam, LPARAM lParam);

}  // namespace zel
