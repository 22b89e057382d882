/*
 * Decides which instrument rows each wide table holds and answers lookups by instrument name.
 * Inserts and updates pass through a table's own admission rule before they reach the base, and an
 * update that no longer qualifies can remove the held row. The global table also reports changes
 * that affect converted prices. The free functions at the end read g_pIssuesWideDataObject and
 * treat a null pointer as an unknown instrument.
 */
#include "tables/IssuesWideDataObject.h"

#include "tables/IssueItems.h"

#include "tables/CurRate.h"
#include "tables/TableServices.h"
#include "tables/TokenLists.h"

#include <atomic>

CIssuesWideDataObject* g_pIssuesWideDataObject = nullptr;

namespace issue_colors {
namespace {
// The colours are shared by the instrument tables and atomic, so one thread may load them while
// another reads; the two values are stored separately, not as a pair.
std::atomic<COLORREF> g_text{0};
std::atomic<COLORREF> g_inactive{0x7F7F7F};
}  // namespace

void Load()
{
    g_text.store(GetTableServices().GetAppColor(kFolder, kText));
    g_inactive.store(GetTableServices().GetAppColor(kFolder, kInactive));
}
COLORREF Text() { return g_text.load(); }
COLORREF Inactive() { return g_inactive.load(); }
}  // namespace issue_colors

namespace {

bool IsNamedAndLive(const CIssuesWideItem& item) { return !item.name.isEmpty() && item.IsLive(); }

}  // namespace

// --- the global instruments table ---

CIssuesWideDataObject::CIssuesWideDataObject(bool open, StreamRegistry& registry) : Base(registry)
{
    // Derived classes pass false, because virtual calls made while this constructor runs would
    // reach this class's InsertItem and not theirs.
    if (open)
        Open(1);
}

void CIssuesWideDataObject::InsertItem(const CIssuesWideItem& item)
{
    if (!IsNamedAndLive(item))
        return;
    // This must run before the base stores the row: afterwards the held row would equal item and
    // the comparison would find no change.
    NoteConversionInputs(item);
    Base::InsertItem(item);
}

// A nameless update leaves the held row; a deleted one removes it here and in the child.
void CIssuesWideDataObject::UpdateItem(const CIssuesWideItem& item)
{
    if (item.name.isEmpty())
        return;
    if (!item.IsLive()) {
        DeleteItem(item);
        return;
    }
    NoteConversionInputs(item);
    Base::UpdateItem(item);
}

void CIssuesWideDataObject::DeleteItem(const CIssuesWideItem& item)
{
    Base::DeleteItem(item);
    // A removed instrument can no longer supply its kind and currency, so prices converted with
    // them count as outdated.
    ConversionInputsChanged();
}

void CIssuesWideDataObject::OnStreamBegin()
{
    Base::OnStreamBegin();
    ConversionInputsChanged();
}

void CIssuesWideDataObject::NoteConversionInputs(const CIssuesWideItem& item) const
{
    const auto held = m_rows.FindId(item.id);
    // The end test comes first, so held is not dereferenced for a new instrument. A price currency
    // going from "EUR" to "PCT" is reported, while an update that changes just the listing is not.
    if (held == m_rows.end() || held->name != item.name || held->issue_type != item.issue_type ||
        held->price_currency != item.price_currency)
        ConversionInputsChanged();
}

int CIssuesWideDataObject::GetDefaultCommand() const { return kCmdIssueDialog; }

// --- the instruments list ---

CIssuesLstgWideDataObject::CIssuesLstgWideDataObject(StreamRegistry& registry)
    : CIssuesWideDataObject(false, registry)
{
}

bool CIssuesLstgWideDataObject::PassesListing(const CIssuesWideItem& item) const
{
    // With m_bShowDeleted set, a deleted row passes here, but the base class still refuses to
    // insert it.
    if (!item.IsLive() && !m_bShowDeleted)
        return false;
    return m_strListing.isEmpty() || item.lstg == m_strListing;
}

void CIssuesLstgWideDataObject::InsertItem(const CIssuesWideItem& item)
{
    if (PassesListing(item))
        CIssuesWideDataObject::InsertItem(item);
}

void CIssuesLstgWideDataObject::UpdateItem(const CIssuesWideItem& item)
{
    // An instrument that moves from the chosen listing to another one leaves the list through this
    // branch.
    if (!PassesListing(item)) {
        DeleteItem(item);
        return;
    }
    CIssuesWideDataObject::UpdateItem(item);
}

// --- IPO participation ---

// Opened here rather than by the base, so that no row arrives before this object's rule is in place.
CIPOParticipIssuesDataObject::CIPOParticipIssuesDataObject(StreamRegistry& registry)
    : CIssuesWideDataObject(false, registry)
{
    Open(1);
}

bool CIPOParticipIssuesDataObject::IsParticipIssue(const CIssuesWideItem& item)
{
    // "AUC_O" counts only together with type bit 0x100, while "CLIPO" is enough alone: type 0 with
    // "AUC_O" fails, type 0 with "CLIPO" passes.
    return item.IsAuctionIssue() || ((item.type & 0x100) && IsTokenInList(item.properties, QStringLiteral("AUC_O"))) ||
           IsTokenInList(item.properties, QStringLiteral("CLIPO"));
}

void CIPOParticipIssuesDataObject::InsertItem(const CIssuesWideItem& item)
{
    if (IsParticipIssue(item))
        CIssuesWideDataObject::InsertItem(item);
}

void CIPOParticipIssuesDataObject::UpdateItem(const CIssuesWideItem& item)
{
    // The name is tested before the rule; otherwise a nameless update without the right properties
    // would go on to DeleteItem.
    if (item.name.isEmpty())
        return;
    if (!IsParticipIssue(item)) {
        DeleteItem(item);
        return;
    }
    CIssuesWideDataObject::UpdateItem(item);
}

// --- repo instruments ---

CRepoIssuesDataObject::CRepoIssuesDataObject(StreamRegistry& registry) : Base(registry)
{
    // m_pFilter is still null at this point, so this first opening runs without a filter.
    Open(1);
}

int CRepoIssuesDataObject::Admission(const CIssuesWideItem& item) const
{
    if (item.name.isEmpty())
        return 0;
    if (m_pFilter && m_pFilter->m_nUseFilter != 0 && !m_pFilter->Accept(&item))
        return 0;
    // NOREPO is looked up by name in the global table, whereas the auction and deleted states come
    // from item itself.
    if (IssueHasProperty(QStringLiteral("NOREPO"), item.name) || item.IsAuctionIssue() || !item.IsLive())
        return -1;
    return 1;
}

void CRepoIssuesDataObject::InsertItem(const CIssuesWideItem& item)
{
    if (Admission(item) == 1)
        Base::InsertItem(item);
}

void CRepoIssuesDataObject::UpdateItem(const CIssuesWideItem& item)
{
    // A result of 0 changes nothing, so a row already held stays as it was; -1 removes it.
    switch (Admission(item)) {
    case 1: Base::UpdateItem(item); break;
    case -1: DeleteItem(item); break;
    default: break;
    }
}

// --- lookups ---

const CIssuesWideItem* CIssuesWideDataObject::RowNamed(const QString& name, int idSeen) const
{
    // The exact comparison guards each way of finding a row, so names that differ in case are not
    // mixed up.
    const auto named = [&](const CIssuesWideItem& row) { return row.name == name; };
    // By id the index answers at once; a search by name compares texts without regard to case.
    if (idSeen != 0)
        if (const auto seen = m_rows.FindId(idSeen); seen != m_rows.end() && named(*seen))
            return &*seen;
    auto at = m_rows.end();
    if (m_bSynchronized) {
        // The binary search relies on rows sorted by IssueNameLess, hence the m_bSynchronized
        // test; otherwise the rows are scanned one by one.
        at = std::partition_point(m_rows.begin(), m_rows.end(),
                                  [&](const CIssuesWideItem& row) { return IssueNameLess(row.name, name); });
        // The search stops at the first row not below the name: looking for "BBB" among "AAA" and
        // "CCC" lands on "CCC", which must be rejected.
        if (at != m_rows.end() && !named(*at))
            at = m_rows.end();
    } else {
        at = std::find_if(m_rows.begin(), m_rows.end(), named);
    }
    // The pointer leads into m_rows, so it may be used only while the caller holds the lock, as
    // VisitIssue does.
    return at == m_rows.end() ? nullptr : &*at;
}

bool CIssuesWideDataObject::FindPriceCurrency(const QString& name, QString& currency) const
{
    return VisitIssue(name, [&](const CIssuesWideItem& row) { currency = row.price_currency; });
}

bool LookupIssue(CIssuesWideItem& item)
{
    if (g_pIssuesWideDataObject && g_pIssuesWideDataObject->Find(item))
        return true;
    item.Clear(1);
    return false;
}

int IsIssuePricedInPercent(const QString& issueName)
{
    if (issueName.isEmpty())
        return 128;
    CIssuesWideItem issue(issueName);
    // && binds tighter than ?:, so 128 needs both a successful lookup and the currency "PCT".
    return LookupIssue(issue) && issue.price_currency == u"PCT" ? 128 : 0;
}

bool IssueHasProperty(const QString& token, const QString& issueName)
{
    CIssuesWideItem issue(issueName);
    if (!g_pIssuesWideDataObject || !g_pIssuesWideDataObject->Find(issue))
        return false;
    return IsItemInList(issue.properties, token, QStringLiteral(","));
}

QString GetNoHiddenOrderProperty(int visible, const QString& issueName)
{
    // Testing visible first spares the table lookups for other orders; after that either of the
    // two properties is enough.
    if (visible == 1 && (IssueHasProperty(QStringLiteral("N_VISQ_NO"), issueName) ||
                         IssueHasProperty(QStringLiteral("N_VIS_NO"), issueName)))
        return QStringLiteral(":");
    return {};
}
