#pragma once

#include "toolkit/localisation/LocalizedWnd.h"

class CDragHeaderWnd;

// The floating caption that follows the mouse while a column of a drag header is dragged: a tool
// window without a frame that never takes the activation, showing the pressed caption as a raised
// button. It lives only during the drag and takes no input.
class CDragHdrWnd : public CLocalizedWnd {
public:
    CDragHdrWnd() = default;

    // A pop-up of the size at the screen point, shown without activation.
    BOOL Create(CDragHeaderWnd* header, const RECT& screenRect);

protected:
    QWidget* CreateWidget(const QString& className, DWORD style, QWidget* parent) override;
    void OnPaint() override;

private:
    CDragHeaderWnd* m_pHeader = nullptr;
};
