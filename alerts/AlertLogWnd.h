#pragma once
// The "Alert Log" page of the upper tab strip: every alert fired since the program started, newest
// first, read live from the alert engine's log. From a row the trader drags the alert to another
// window, opens it with a double click, and toggles its selected flag with the right button (with
// Shift: every row's). The window keeps no rows of its own; a page made without an engine stays empty.
#include "alerts/AlertLogDataObject.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/SizeInfoEx.h"

class CAlertsListImpl;
class StreamRegistry;

// The nine columns of the log, captions from string 191.
class CAlertLogSizeInfo : public CSizeInfoEx {
public:
    CAlertLogSizeInfo();
    int GetColorFolder() const override { return 11; }
};

// The log's list: a plain list grid.
class CAlertLogInnerList : public CFEListWnd {
public:
    explicit CAlertLogInnerList(int flags) : CFEListWnd(flags) {}
};

// The header band over the list and the log's table object.
class CAlertLogInnerWnd
    : public THeaderWnd<CAlertLogInnerList, CAlertLogDataObject, CAlertLogSizeInfo, CDragHeaderWnd> {
public:
    static constexpr int kListFlags = 0x20;

    explicit CAlertLogInnerWnd(StreamRegistry& registry);
};

class CAlertLogWnd : public CFECurWnd {
public:
    static constexpr UINT kInnerId = 1000;

    explicit CAlertLogWnd(StreamRegistry& registry);
    ~CAlertLogWnd() override;

    // The window, then the header and list as child 1000.
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;
    // Shows the engine's log (null: the page stays empty).
    void Attach(CAlertsListImpl* engine);

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CAlertLogWnd"); }
    const AcceptedDrop* GetAcceptedDrops() override;
    Window* GetListWnd() override { return &m_inner.GetListWindow(); }
    LOGFONT* GetLogFont() override { return m_inner.GetListFont(); }

    CAlertLogInnerWnd& GetInner() { return m_inner; }
    CAlertLogDataObject& GetDataObject() { return *m_inner.GetDataObject(); }

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    LRESULT OnSetViewRateIfSetHere(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFontHere(WPARAM wParam, LPARAM lParam);

    CAlertLogInnerWnd m_inner;
};

// Makes an embedded list lay its rows out again: without its horizontal scroll bar, one pixel larger
// and back.
void RelayoutInnerList(CFEListWnd& list);
