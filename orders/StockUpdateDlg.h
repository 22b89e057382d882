#pragma once
// The "Quote Update" page of the lower tab strip: the two-sided quote over the page's own instrument
// list, which holds only instruments that are named, live, not IPO and free of the flags 0x4 and
// 0x200000 (their orders must be signed, and this page never signs). One rule guards every road into
// the page, drag, paste and the shell's hand-over alike: the instrument a record names must be exactly
// one of the list's; otherwise nothing changes and both status lines say so.
#include "orders/QuoteDlg.h"

#include "tables/IssuesShortDataObjects.h"

class CStockUpdateDlg : public CQuoteDlg {
public:
    explicit CStockUpdateDlg(StreamRegistry& registry = TheStreamRegistry());
    ~CStockUpdateDlg() override;

    UINT GetNewWindowCommand() override;
    // "Quote Update\tF3", localised once for the rest of the process.
    QString GetNewWindowText() override;
    // The toolkit's test, then the record's "issue_name" (when it has one) exactly among the list's names;
    // a record without it is taken while the list holds any instrument.
    BOOL CanAcceptData(const RecordDataObject* data, DWORD keyState, int x, int y) override;
    // The guard, then the quote dialog's prefill.
    int OnDataDropped(CDataDriver* records, int x, int y) override;

    CNonGrntNonIPONonLOAIssuesDataObject& GetInstrumentList() { return *m_pList; }
    // Whether the list holds exactly this name.
    bool IsListed(const QString& name) const;

private:
    CStockUpdateDlg(WholeTable<CNonGrntNonIPONonLOAIssuesDataObject>* list, StreamRegistry& registry);
    // Made before the dialog part, which lists it.
    static WholeTable<CNonGrntNonIPONonLOAIssuesDataObject>* MakeList(StreamRegistry& registry);

    WholeTable<CNonGrntNonIPONonLOAIssuesDataObject>* m_pList;
};
