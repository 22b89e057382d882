#pragma once
// The pop-up list of a group repo order's instruments: shown under the "Group" cell of a repo order list
// or under the repo order page's group button, it takes the mouse and goes at the next mouse button or
// key. It lists names only; it offers no choice.
#include "platform/ui/ListCtrl.h"

#include <QString>
#include <QStringList>

// The names of a comma-separated list as the pop-up lines them up: six on the first line, five on each
// further line, joined by ","; none for an empty list.
QStringList RepoTipLines(const QString& text);

class CRepoTip : public ListCtrl {
public:
    CRepoTip();

    // Background and text background: the list's brush colour, 0x66CCFF when that is 0; text 0x5800.
    BOOL CreateTip(Window* owner, COLORREF background);
    // Lines the names of `text` up, sizes the pop-up to them and shows it at (x, y) screen coordinates,
    // inside the desktop; nothing is shown for an empty list.
    void Show(int x, int y, const QString& text);
    void Hide();

protected:
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
};
