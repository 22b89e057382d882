#pragma once

#include "toolkit/FECurWnd.h"

#include <QString>

// A page of the upper tab strip with a strip (a child dialog) across its top at the height the strip
// was made with, and its list composite (child id 1000) filling the rest below. The page makes both
// windows itself, in its own order, and owns them; this class only measures the strip and lays the two
// out. It does not create, show or destroy either of them.
class CStripPageWnd : public CFECurWnd {
public:
    static constexpr UINT kListId = 1000;

protected:
    explicit CStripPageWnd(int flags) : CFECurWnd(flags) {}

    // The page's strip and list composite; either may not be made yet.
    virtual Window& StripWindow() = 0;
    virtual Window& ListCompositeWindow() = 0;
    // The strip's width at a client width of cx: the page's unless the page wants it wider.
    virtual int StripWidth(int cx) const { return cx; }

    // Makes the composite the page's child 1000; the next layout places it.
    template <class C>
    BOOL CreateListComposite(C& composite)
    {
        return composite.Create(QString(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 0, 0}, this, kListId);
    }
    // Takes the strip's height as it was made; call once the strip exists.
    void MeasureStrip();
    // Lays the strip and the composite out over the client area as it stands.
    void LayOut();
    int StripHeight() const { return m_nStripHeight; }

    void OnSize(UINT type, int cx, int cy) override;

private:
    int m_nStripHeight = 0;
};
