#pragma once
// The table objects over the full instrument record: the global instruments table (which feeds the
// instruments list through its filtered child), the list's own object with its listing filter, the
// instruments open for IPO participation and the instruments offered for repo. Each admits only
// the rows it shows: a nameless row is never taken and a deleted instrument never held.
#include "tables/DataFilter.h"
#include "tables/FilteredDataSource.h"
#include "tables/IssuesWideItem.h"

#include <QString>

#include <memory>

// The row colours every instrument table shares: "Text" and "Inactive" of the "Instruments" folder.
namespace issue_colors {
inline constexpr int kFolder = 44;
inline constexpr int kText = 5;
inline constexpr int kInactive = 18;
void Load();
COLORREF Text();
COLORREF Inactive();
}  // namespace issue_colors

inline constexpr int kCmdIssueDialog = 5289;

// What every table object over the wide record shows: the current item's cells and row colour.
template <class Base>
class TIssuesWideCells : public Base {
public:
    explicit TIssuesWideCells(StreamRegistry& registry) : Base("Issue", kIssueWideColumns, "name", registry)
    {
        issue_colors::Load();
    }

    void GetCellText(int column, QString& text) const override { GetCellText(column, text, nullptr); }
    // The detail dialogs' text, with their display currency.
    void GetCellText(int column, QString& text, const CurRate* displayRate) const
    {
        this->m_current.GetColumnText(column, text, displayRate);
    }
    void GetDisplayText(int column, QString& text) const override { this->m_current.GetListColumnText(column, text); }
    COLORREF GetRowTextColor(int) const override
    {
        return this->m_current.IsLive() ? issue_colors::Text() : issue_colors::Inactive();
    }
    void LoadColors() override { issue_colors::Load(); }
    int GetColorFolder() const override { return issue_colors::kFolder; }
    QString GetTableName() const override { return QStringLiteral("Issue"); }
};

class CIssuesWideDataObject : public TIssuesWideCells<CFilteredDataSource<CIssuesWideItem>> {
    using Base = TIssuesWideCells<CFilteredDataSource<CIssuesWideItem>>;

public:
    explicit CIssuesWideDataObject(bool open, StreamRegistry& registry = TheStreamRegistry());

    void InsertItem(const CIssuesWideItem& item) override;
    void UpdateItem(const CIssuesWideItem& item) override;
    void DeleteItem(const CIssuesWideItem& item) override;
    void OnStreamBegin() override;

    int GetDefaultCommand() const override;

    // The named instrument's price currency, read under the lock without copying its record (the order
    // check asks it of every member of a group); false, the text untouched, when it is not in the table.
    bool FindPriceCurrency(const QString& name, QString& currency) const;
    // Calls visit with the named instrument's row under the lock, without copying it; false when it
    // is not in the table. The row is read only for the call. A record id the caller saw last for the
    // name is tried first (a row of another name under it is passed over).
    template <class Visit>
    bool VisitIssue(const QString& name, Visit visit, int idSeen = 0) const
    {
        TableLock lock(Lock());
        const CIssuesWideItem* row = RowNamed(name, idSeen);
        if (!row)
            return false;
        visit(*row);
        return true;
    }

private:
    // The row of the name (the lock held), else null.
    const CIssuesWideItem* RowNamed(const QString& name, int idSeen) const;
    // Converted prices read an instrument's kind and price currency: a new instrument, or one
    // whose kind or currency changes, is a change of their inputs.
    void NoteConversionInputs(const CIssuesWideItem& item) const;
};

// The instruments list's object: rows come only from the global object as its filtered child.
class CIssuesLstgWideDataObject : public CIssuesWideDataObject {
public:
    explicit CIssuesLstgWideDataObject(StreamRegistry& registry = TheStreamRegistry());

    void InsertItem(const CIssuesWideItem& item) override;
    void UpdateItem(const CIssuesWideItem& item) override;

    // Empty: every listing. The window runs ApplyFilter on the global object after a change.
    QString m_strListing;
    // Deleted instruments still stay out: the global object never holds one.
    bool m_bShowDeleted = false;

private:
    bool PassesListing(const CIssuesWideItem& item) const;
};

// Instruments open for IPO participation: auction instruments, "AUC_O" ones with the auction bit,
// and "CLIPO" ones.
class CIPOParticipIssuesDataObject : public CIssuesWideDataObject {
public:
    explicit CIPOParticipIssuesDataObject(StreamRegistry& registry = TheStreamRegistry());

    void InsertItem(const CIssuesWideItem& item) override;
    void UpdateItem(const CIssuesWideItem& item) override;
    static bool IsParticipIssue(const CIssuesWideItem& item);
};

// Instruments offered for repo, optionally narrowed by the repo dialog's filter (owned).
class CRepoIssuesDataObject : public TIssuesWideCells<TDynamicDataSource<CIssuesWideItem>>, public ItfFilteredDS {
    using Base = TIssuesWideCells<TDynamicDataSource<CIssuesWideItem>>;

public:
    explicit CRepoIssuesDataObject(StreamRegistry& registry = TheStreamRegistry());

    void InsertItem(const CIssuesWideItem& item) override;
    void UpdateItem(const CIssuesWideItem& item) override;
    void Refilter() override { Reopen(); }

    // Takes the filter over (null detaches and deletes the one held).
    void SetFilter(ItfDataFilter* filter) { m_pFilter.reset(filter); }
    ItfDataFilter* Filter() const { return m_pFilter.get(); }

private:
    // 0 ignore, 1 admit, -1 drop a held row.
    int Admission(const CIssuesWideItem& item) const;

    std::unique_ptr<ItfDataFilter> m_pFilter;
};

// The instrument of the record's name copied into it; when absent, cleared keeping the name.
bool LookupIssue(CIssuesWideItem& item);
// The percent-priced flag of an instrument's price display: 128 for no instrument (an empty name)
// and for a known instrument whose price currency is "PCT", else 0 (an unknown one too).
int IsIssuePricedInPercent(const QString& issueName);
// The instrument is known and its comma-separated properties hold the token as an item.
bool IssueHasProperty(const QString& token, const QString& issueName);
// ":" for a visible order of an instrument whose hidden volume is not shown, else empty.
QString GetNoHiddenOrderProperty(int visible, const QString& issueName);

extern CIssuesWideDataObject* g_pIssuesWideDataObject;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CIssuesWideItem);
extern template class CFilteredDataSource<CIssuesWideItem>;
extern template class TIssuesWideCells<CFilteredDataSource<CIssuesWideItem>>;
extern template class TIssuesWideCells<TDynamicDataSource<CIssuesWideItem>>;
