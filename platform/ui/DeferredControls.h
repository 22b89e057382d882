#pragma once
// Controls a dialog may never need, made when first asked for: a control its template makes hidden (a
// relay that acts only when given the focus) costs as much to make as a shown one, and a page of many
// such dialogs makes it many times. A hidden control takes no part in tabbing and is reached only by
// its id: GetDlgItem makes it, where the template placed it, in the font its neighbours were given.
// What a dialog's controls were sent before then (other than their font) it does not get.
#include <vector>

class Window;

class DeferredControlScope {
public:
    // The next dialog this thread makes from a template while the scope lives leaves its hidden
    // controls of these ids to be made when GetDlgItem first asks for them.
    explicit DeferredControlScope(std::vector<int> ids);
    ~DeferredControlScope();
    DeferredControlScope(const DeferredControlScope&) = delete;
    DeferredControlScope& operator=(const DeferredControlScope&) = delete;

    // The ids of the scope open on this thread, taken by the dialog being made.
    static std::vector<int> Take();

private:
    std::vector<int> m_ids;
    DeferredControlScope* m_outer;
};

// The window layer's GetDlgItem, for an id none of the window's children has: the control left to be
// made, made now; null when there is none.
Window* MakeDeferredControl(const Window& dialog, int id);
