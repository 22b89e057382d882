/*
 * Copies text between a window and an edit found by one recursive search, in either direction.
 */
#include "toolkit/controls/ChildEditText.h"

#include "platform/ui/Window.h"

namespace {

Window* FindChildEdit(const Window* window)
{
    if (!window)
        return nullptr;
    // Depth first: an edit nested inside the first child wins over a second child that is itself
    // an edit.
    for (Window* child : window->GetChildren()) {
        if (child->GetClassName().compare(QLatin1String("EDIT"), Qt::CaseInsensitive) == 0)
            return child;
        if (Window* deeper = FindChildEdit(child))
            return deeper;
    }
    return nullptr;
}

}  // namespace

int SetChildEditText(Window* window)
{
    Window* edit = FindChildEdit(window);
    if (!edit)
        return 0;
    edit->SetWindowText(window->GetWindowText());
    return 1;
}

int GetChildEditText(Window* window)
{
    Window* edit = FindChildEdit(window);
    if (!edit)
        return 0;
    window->SetWindowText(edit->GetWindowText());
    return 1;
}
