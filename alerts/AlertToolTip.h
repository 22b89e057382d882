#pragma once
// The details of the box under the pointer: the fired alert's cells, its note and, when the alert
// has an action, "Left btn - Go"; a topmost popup under the box that never takes the focus.
#include "alerts/AlertRecord.h"

#include "toolkit/localisation/LocalizedWnd.h"


#include <vector>

class CAlertsListWnd;

class CAlertToolTip : public CLocalizedWnd {
public:
    explicit CAlertToolTip(CAlertsListWnd& box) : m_box(box) {}

    // Shows the tooltip of the fired alert at that index, or none for -1.
    void ShowFor(int index);
    int GetCurrent() const { return m_nCurrent; }
    const std::vector<CAlertLine>& GetCells() const { return m_cells; }

protected:
    QWidget* CreateWidget(const QString& className, DWORD style, QWidget* parent) override;
    void OnPaint() override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnRButtonUp(UINT flags, POINT point) override;
    void OnDestroy() override;

private:
    std::vector<CAlertLine> m_cells;
    CAlertsListWnd& m_box;
    int m_nCurrent = -1;
};
