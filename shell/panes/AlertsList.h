#pragma once

#include "shell/panes/StandIn.h"

#include <QString>

#include <memory>

class CAlertsList;
class CDataDriver;

// The alert box under the pages of the upper tab strip, where fired alerts are shown. Until the alert
// system is built the box only names what is missing; what the strip asks of it (its height in whole
// rows, collapsing it to one pixel and back) already works. It shows no alerts and has no close button.
class CAlertsListWnd : public CStandInWnd {
public:
    CAlertsListWnd();

    // The box as a child of the strip (style 0x56000000).
    BOOL CreateBox(UINT id, Window* parent, const RECT& rect);

    // The height of one row of the list font (the box's one-row height).
    int GetRowHeight() const { return m_nRowHeight; }
    // The client height rounded down to whole rows; the row height while the box has no window.
    int GetFullRowsHeight() const;
    // One row high becomes one pixel high and back, the bottom edge kept; then WM_SIZE (restored, the
    // parent's client size) is posted to the parent so that it lays its children out again.
    void ToggleBox();

private:
    int m_nRowHeight;
};

// The alert engine. Until the alert system is built it loads, fires and saves nothing; it keeps what the
// middle pane gives it (the HVN bit, the edition and market-making texts and the open-alert callback).
class CAlertsListImpl {
public:
    // Called when the user opens a fired alert: the entry-page kind, the datum given with the handler and
    // the alert's records; non-zero when handled.
    using ActionHandler = int (*)(int kind, void* datum, CDataDriver* records);

    explicit CAlertsListImpl(CAlertsList& owner) : m_owner(owner) {}

    // Loads the alert types, groups and rules and starts the market-maker-rule checker: nothing yet.
    void Create() {}
    // Writes the rules, groups and the box order: nothing yet (so nothing of a trader's alert settings is
    // overwritten before the alert system can read them).
    void SaveSettings() {}
    // Marks the instrument in the market-maker-rule alert: nothing yet.
    void MarkMMRuleIssue(const QString& instrument, bool clearFirst);

    void SetHvnBit(int bit) { m_nHvnBit = bit; }
    int GetHvnBit() const { return m_nHvnBit; }
    void SetEdition(const QString& edition) { m_edition = edition; }
    const QString& GetEdition() const { return m_edition; }
    void SetMMProperty(const QString& property) { m_mmProperty = property; }
    const QString& GetMMProperty() const { return m_mmProperty; }
    void SetActionHandler(ActionHandler handler, void* datum)
    {
        m_handler = handler;
        m_handlerDatum = datum;
    }
    // What opening an alert of that kind with these records does: the handler's answer, 0 without one or
    // for an alert without kind.
    int OpenAlert(int kind, CDataDriver* records);

    CAlertsList& GetOwner() { return m_owner; }
    CAlertsListWnd& GetBox() { return m_box; }

private:
    CAlertsList& m_owner;
    int m_nHvnBit = 4;
    QString m_edition;
    QString m_mmProperty = QStringLiteral("BLUE");
    ActionHandler m_handler = nullptr;
    void* m_handlerDatum = nullptr;
    CAlertsListWnd m_box;
};

// The alert system as the upper tab strip owns it: the engine and its box. The strip makes it the
// process-wide one (g_pAlertsList) once the box exists.
class CAlertsList {
public:
    CAlertsList();
    virtual ~CAlertsList();

    // The box window inside the engine: child id, parent window (the strip) and rectangle.
    BOOL CreateBox(UINT id, Window* parent, const RECT& rect);
    // The alert manager (command 5441): a box saying it is not built yet.
    void RunAlertManager(Window* owner);

    CAlertsListImpl& GetImpl() { return *m_pImpl; }

private:
    std::unique_ptr<CAlertsListImpl> m_pImpl;
};

// The one alert system of the process: the upper tab strip's, once its box exists; null before and after.
extern CAlertsList* g_pAlertsList;
