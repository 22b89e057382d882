#pragma once

#include "toolkit/localisation/LocalizedWnd.h"

#include "platform/ui/Font.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/GdiTypes.h"

#include <QString>

class CFEListWnd;
class CSizeInfoEx;
class Dc;

// The header flags (the same word goes to the list, which reads its own bits).
inline constexpr int HDR_VIEWRATECOLOR = 0x1;  // the band takes the colour of the window's view currency
inline constexpr int HDR_SORT = 0x40;          // clicking a caption sorts; the sort state is saved
inline constexpr int HDR_OWNBACKGROUND = 0x80; // right of the last column stays button face
inline constexpr int HDR_FIXEDFIRST = 0x200;   // the first column is fixed; the layout gets a left margin

// The band of column captions over a list window (child 1002), drawn from an extensible column layout
// that the band owns and keeps in "<settings key>Hdr": the user resizes columns by their right edge.
// The band colours itself with its window's view currency (HDR_VIEWRATECOLOR). It does not move, hide
// or sort columns (CDragHeaderWnd does); a press inside a column does nothing here.
class CEasyDragHeaderWnd : public CLocalizedWnd {
public:
    // Owns the layout from here on (released when the band goes).
    CEasyDragHeaderWnd(int flags, CSizeInfoEx* layout);
    ~CEasyDragHeaderWnd() override;

    // --- in slot order
    // The key the layout is saved under: the first settings key up the parent chain.
    virtual QString GetSettingsKey();
    virtual CFEListWnd* GetListWnd() = 0;
    // During a resize after every width change, and when it ends.
    virtual void OnColumnResizing(int column);
    virtual void OnColumnResized(int column);

    using CLocalizedWnd::Create;
    // The band (its layout loaded from the settings), then its list below it.
    BOOL Create(const QString& windowName, DWORD style, const RECT& rect, Window* parent, UINT id);
    void SetHeaderColor(COLORREF colour);
    // The smallest useful size: a vertical scroll bar + 5 per shown column, twice the band's height.
    void GetMinSize(SIZE* size) const;

    CSizeInfoEx* GetSizeInfo() const { return m_pSizeInfo; }
    int GetFlags() const { return m_nFlags; }
    COLORREF GetHeaderColor() const { return m_headerColor; }
    COLORREF GetLightEdge() const { return m_lightEdge; }
    COLORREF GetDarkEdge() const { return m_darkEdge; }
    int GetHeaderHeight() const;
    const RECT& GetListRect() const { return m_listRect; }
    int GetResizeColumn() const { return m_nResizeColumn; }
    int GetMinResizeWidth() const { return m_nMinResizeWidth; }
    // The section of the layout and the sort state.
    QString GetSectionName();
    // The average character width of the list window's font.
    int ListCharWidth();
    // One caption cell as the band draws it (also the floating caption of a drag).
    void PaintColumnCell(Dc& dc, int column, const RECT& cell, bool lightLeft, bool darkRight);

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;

    // The band; a column to draw inverted (-1 none).
    void PaintBand(Dc& dc, int invertedColumn);
    // An edge press starts a resize (true); focus goes to the list first.
    bool BeginResize(POINT point);
    void ResizeTo(int x);
    void EndResize();
    // The resize cursor over an edge, else the arrow.
    void TrackCursor(POINT point);
    void UpdateListScroll();
    void RepaintList();

    const int m_nFlags;
    const bool m_bOwnBackground;
    CSizeInfoEx* m_pSizeInfo;
    COLORREF m_headerColor;
    COLORREF m_fillColor;
    COLORREF m_baseColor;
    COLORREF m_textColor = 0;
    COLORREF m_lightEdge = 0;
    COLORREF m_darkEdge = 0;
    int m_nLumaStep = 600;
    LOGFONT m_logFont{};
    Font m_font;
    RECT m_listRect{};
    bool m_bCapturing = false;
    int m_nResizeColumn = -1;
    int m_nMinResizeWidth = 6;

private:
    LRESULT OnSetViewRateMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSettingsChangedMessage(WPARAM wParam, LPARAM lParam);
    // The parent's view currency: "USD" without one.
    QString ParentCurrency();
};

// The colour with its luminance raised or lowered by step thousandths of itself.
COLORREF ColorAdjustLuma(COLORREF colour, int step, bool scale);
