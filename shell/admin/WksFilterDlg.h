#pragma once

#include "toolkit/dialogs/FECurDlg.h"

#include <QString>

class CSizeInfoEx;
class Window;

// The workstations page's filter strip (5844): one edit under each of the list's columns Firm, Wks,
// Property, Versions and Language. 700 ms after the last keystroke (timer 1) the five texts go to the
// parent page as WM_FE_CONTROLCMD 44, joined by ';' in that order. Each edit follows its column; an
// edit whose column is hidden is hidden and emptied, so that it filters nothing unseen. The strip
// filters nothing itself and keeps no settings.
class CWksFilterDlg : public CFECurDlg {
public:
    static constexpr UINT_PTR kTypingTimer = 1;
    static constexpr UINT kTypingDelay = 700;
    static constexpr int kEditCount = 5;
    // The WM_FE_CONTROLCMD code of the joined texts.
    static constexpr WPARAM kFilterTextChanged = 44; // ','
    // The edits in filter order; edit i stands under the layout's definition i.
    static const UINT kEditIds[kEditCount];

    CWksFilterDlg();

    BOOL OnInitDialog() override;
    QString QuerySettingsKey() override { return QStringLiteral("CWksFilterDlg"); }

    // The layout whose shown columns the edits follow and the window its column edges are relative to.
    void SetLayout(const CSizeInfoEx* layout, Window* columnsWindow);
    // The five texts as the parent receives them: "a;b;c;d;e".
    QString FilterText();
    bool IsTypingTimerRunning() const { return m_nTimer != 0; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;

private:
    void OnEditChange();
    // Each edit under its shown column, or hidden and emptied.
    void PlaceEdits();

    const CSizeInfoEx* m_pLayout = nullptr;
    Window* m_pColumnsWindow = nullptr;
    UINT_PTR m_nTimer = 0;
    QString m_strFilter;
};
