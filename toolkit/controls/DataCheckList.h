#pragma once

#include "toolkit/controls/DataKeyList.h"

#include <QSet>
#include <QString>

class CFEDataObject;

// The check list of the default-customers and exceptions option pages: the customers (accounts) of a live
// table, each with a check box. It remembers which texts were checked across refills, shows the default
// item and the market makers with " (Default)", " (MM)" or " (Default, MM)" behind the text, and keeps a
// partly checked item (one the page marked as given) from being toggled by the user until ResetMarks.
// The page's buttons call OnCheckAll, OnUncheckAll, OnInvertChecking and OnSetAsMM.
//
// The list must be created owner-drawn with strings (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS) for the marks
// to show. The user's click or Space moves an item between unchecked and checked only.
class CDataCheckList : public CDataKeyList<CheckListBox> {
public:
    explicit CDataCheckList(CFEDataObject* dataObject);

    // Every item but the default one checked, unchecked or inverted (partly checked becomes unchecked);
    // then the checks are collected and the list marked modified.
    void OnCheckAll();
    void OnUncheckAll();
    void OnInvertChecking();
    // Toggles the market-maker mark of the selected item: true when it was added, false when removed or
    // when no item is selected.
    bool OnSetAsMM();
    // The checked set becomes the texts of all items not unchecked.
    void CollectChecked();
    // Partly checked items become checked; no item is the default any more.
    void ResetMarks();

    QSet<QString>& MarketMakers() { return m_marketMakers; }
    const QSet<QString>& MarketMakers() const { return m_marketMakers; }
    QSet<QString>& Checked() { return m_checked; }
    const QSet<QString>& Checked() const { return m_checked; }
    void SetDefaultText(const QString& text) { m_strDefault = text; }
    const QString& GetDefaultText() const { return m_strDefault; }
    bool IsModified() const { return m_bModified; }
    void SetModified(bool modified) { m_bModified = modified; }

    // The text shown for an item: its key and its marks.
    QString ItemLabel(int index) const;
    int OnUserCheck(int index, int current, int proposed) override;

protected:
    int AddKey(const QString& key) override;
    bool DrawItem(DRAWITEMSTRUCT* item) override;

private:
    // Every item but the default one to the state the rule gives; then collected and marked modified.
    template <class Rule>
    void SetAllChecks(Rule rule);
    int DefaultIndex() const;

    QSet<QString> m_marketMakers;
    QSet<QString> m_checked;
    QString m_strDefault;
    bool m_bModified = false;
};
