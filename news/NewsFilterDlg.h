#pragma once

#include "toolkit/controls/IssueDataKeyCombo.h"
#include "toolkit/dialogs/FECurDlg.h"

#include "tables/NewsDataObject.h"
#include "tables/WholeTable.h"

#include <QString>

class StreamRegistry;

// The three values that narrow the news list: all empty means no filter.
struct NewsFilterValues {
    QString instrument;
    QString source;
    QString text;

    bool IsEmpty() const { return instrument.isEmpty() && source.isEmpty() && text.isEmpty(); }
};

// An empty filter.
NewsFilterValues InitStringTriple();

// The News window's filter panel (5241): an instrument, a news source and a text. A combo choice, "Apply"
// and "&All" send the values at once to the parent window (WM_FE_CONTROLCMD kNewsFilterCommand with the
// values' address, a synchronous send: the parent copies them); typing a text sends nothing until then.
// "&All" shows checked exactly while the three values sent last are empty. A dropped or pasted
// instrument or trade record sets the instrument and clears the other two.
//
// The panel owns the live list of news sources its source combo shows. It stores no settings: every
// News window starts without a filter.
class CNewsFilterDlg : public CFECurDlg {
public:
    static constexpr WPARAM kNewsFilterCommand = 24;

    explicit CNewsFilterDlg(StreamRegistry& registry);
    ~CNewsFilterDlg() override;

    BOOL OnInitDialog() override;
    QString QuerySettingsKey() override { return QStringLiteral("CNewsFilterDlg"); }
    const AcceptedDrop* GetAcceptedDrops() override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;

    // Reads the controls and sends their values without changing what they show.
    void ApplyFilter();
    // Checks "&All" when the values are empty, sends them to the parent and, with show, puts them into
    // the controls.
    void SendFilter(const NewsFilterValues& values, bool show);

    CNewsSourceDataObject& GetSources() { return m_sources; }
    CIssueDataKeyCombo& GetIssueCombo() { return m_issueCombo; }
    CIssueDataKeyCombo& GetSourceCombo() { return m_sourceCombo; }

    QString m_strIssue;
    QString m_strSource;
    QString m_strFilter;

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnAll();

    WholeTable<CNewsSourceDataObject> m_sources;
    // Both listen to their tables for the panel's whole life.
    CIssueDataKeyCombo m_issueCombo;
    CIssueDataKeyCombo m_sourceCombo;
};
