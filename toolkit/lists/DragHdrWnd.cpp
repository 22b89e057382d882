/*
 * Shows a floating, borderless picture of a column caption while the header drags it. The header
 * paints the caption and supplies the edge colours; this window adds the frame on top.
 */
#include "toolkit/lists/DragHdrWnd.h"

#include "toolkit/lists/DragHeaderWnd.h"

#include "platform/ui/Dc.h"

#include <QWidget>

BOOL CDragHdrWnd::Create(CDragHeaderWnd* header, const RECT& screenRect)
{
    // Set before the window exists, because OnPaint draws nothing without it. The header must stay
    // alive for as long as this window can paint.
    m_pHeader = header;
    if (!CLocalizedWnd::Create(QStringLiteral("CDragHdrWnd"), {}, WS_POPUP, screenRect, nullptr, 0))
        return FALSE;
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

QWidget* CDragHdrWnd::CreateWidget(const QString& className, DWORD style, QWidget* parent)
{
    QWidget* widget = CLocalizedWnd::CreateWidget(className, style, parent);
    if (widget) {
        // The window must take neither focus nor mouse input, so that the drag beneath it goes on
        // undisturbed.
        widget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        widget->setAttribute(Qt::WA_ShowWithoutActivating);
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return widget;
}

void CDragHdrWnd::OnPaint()
{
    const QRegion& region = GetPaintRegion();
    if (region.isEmpty() || !m_pHeader)
        return;
    PaintDc dc(GetClientWidget(), region);
    const RECT client = GetClientRect();
    m_pHeader->PaintDraggedCaption(dc, client);
    // LineTo leaves out its end point, hence the -1 to reach row 0. In a 100 by 20 client, black
    // fills row 19 and column 99, the dark edge lies just inside, and the light edge runs along
    // row 0 and column 0.
    const int right = client.right - 1;
    const int bottom = client.bottom - 1;
    dc.SelectObject(Pen(PS_SOLID, 1, RGB(0, 0, 0)));
    dc.MoveTo(0, bottom);
    dc.LineTo(right, bottom);
    dc.LineTo(right, -1);
    dc.SelectObject(Pen(PS_SOLID, 1, m_pHeader->GetDarkEdge()));
    dc.MoveTo(1, bottom - 1);
    dc.LineTo(right - 1, bottom - 1);
    dc.LineTo(right - 1, 0);
    dc.SelectObject(Pen(PS_SOLID, 1, m_pHeader->GetLightEdge()));
    dc.MoveTo(0, bottom - 1);
    dc.LineTo(0, 0);
    dc.LineTo(right, 0);
}
