#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Static.h"

#include <QString>

// A text static that opens its link with the desktop's handler when clicked: underlined, blue until
// any link of the program has been opened, purple after; a pointing hand over it. A link that cannot
// be opened beeps. Statics that show no text keep their own look.
class CStaticLink : public Static {
public:
    CStaticLink();

    static constexpr COLORREF kUnvisitedColor = 0xFF0000;
    static constexpr COLORREF kVisitedColor = 0x800080;
    // One flag for every link of the program.
    static bool IsVisited();
    static void SetVisited(bool visited);

    QString m_strLink;  // empty: the window text
    COLORREF m_crUnvisited = kUnvisitedColor;
    COLORREF m_crVisited = kVisitedColor;

protected:
    void PreSubclassWindow() override;
    const Brush* CtlColor(Dc* dc, UINT ctlColor) override;

private:
    bool OnClicked();

    Font m_font;  // the control's font underlined, made on first use
    Brush m_hollow;
};
