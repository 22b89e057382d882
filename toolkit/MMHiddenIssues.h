#pragma once

#include "platform/ui/post/Hwnd.h"

#include <QString>
#include <QStringList>

// The instruments hidden from the market-making page's list, kept in [MarketMakingFilter] "HiddenIssues"
// (each name followed by ","), and the market-making page's window, which is told (WM_COMMAND 2002) when
// the list changes. User-interface thread.
class MMHiddenIssues {
public:
    const QStringList& Names() const { return m_names; }
    void SetNames(QStringList names) { m_names = std::move(names); }
    bool Contains(const QString& name) const { return m_names.contains(name); }

    // The market-making page registers its window when it starts.
    void SetWindow(Hwnd window) { m_hWindow = window; }
    Hwnd Window() const { return m_hWindow; }

    // The names as stored: every name followed by ",".
    QString ToText() const;
    // Every name ends at a ","; text after the last "," is no name.
    static QStringList ParseText(const QString& text);

private:
    QStringList m_names;
    Hwnd m_hWindow;
};

// Made at start-up (LoadHiddenIssues makes it when it is not there yet).
extern MMHiddenIssues* g_pHiddenIssues;
// The instruments the market-making page has met this run, in order of first appearance (filled by the
// market-making page; empty until it exists).
extern QStringList g_MMStatIssues;

// Start-up: [MarketMakingFilter] "HiddenIssues" into the hidden list, read whole.
void LoadHiddenIssues();
