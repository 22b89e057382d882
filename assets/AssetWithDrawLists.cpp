/*
 * Feeds two derived lists from one stream of settlement-pair rows. The source stores a usable row
 * first and then hands it to the attached lists, which build their own entries from it; stream
 * events take the same route after the source has handled them itself. Attaching replays the rows
 * already held, so a list may be linked before or after the load. The depository list uses that
 * replay to refill itself when its pair changes.
 */
#include "assets/AssetWithDrawLists.h"

#include "tables/RegistrySection.h"
#include "tables/SettlPair.h"

#include <algorithm>

namespace asset_withdraw {

namespace {

bool CustomersHeldBack() { return g_bEmptyCustomerCombo.load() != 0; }

}  // namespace

CHVNSPItem::CHVNSPItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    // The cells are read in the order of the column list given to the source's constructor, so the
    // two must change together.
    firm_name = RegistryText(row);
    settl_pair = RegistryText(row);
    depo_accounts = RegistryText(row);
    usable = depo_accounts != QLatin1String("NON");
}

CHVNSPItem::CHVNSPItem(int rowId, const QString& firm, const QString& pair, const QString& depoAccounts)
    : CFERecordItem(rowId), firm_name(firm), settl_pair(pair), depo_accounts(depoAccounts),
      usable(depoAccounts != QLatin1String("NON"))
{
}

CHVNSPDO::CHVNSPDO(StreamRegistry& registry)
    : Base("SettlPair", "firm_name,settl_pair,depo_accounts", "id", registry)
{
    Open(1);
}

void CHVNSPDO::AttachLinked(DO_ITF* link)
{
    TableLock lock(Lock());
    // A list already linked returns before the replay; otherwise it would be fed the same rows
    // twice.
    if (!link || std::find(m_links.begin(), m_links.end(), link) != m_links.end())
        return;
    m_links.push_back(link);
    for (const CHVNSPItem& row : m_rows)
        link->OnSourceInsert(row);
    // A list attached after the load learns that it has its rows, so it sorts them and tells its listeners.
    if (m_bSynchronized)
        link->OnSourceSynchronized();
}

void CHVNSPDO::DetachLinked(DO_ITF* link)
{
    TableLock lock(Lock());
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
}

void CHVNSPDO::InsertItem(const CHVNSPItem& item)
{
    // A row skipped here is not stored either, so a later attach cannot replay it.
    if (CustomersHeldBack() || !item.usable)
        return;
    Base::InsertItem(item);
    for (DO_ITF* link : m_links)
        link->OnSourceInsert(item);
}

void CHVNSPDO::UpdateItem(const CHVNSPItem& item)
{
    if (item.usable)
        Base::UpdateItem(item);
}

void CHVNSPDO::DeleteItem(const CHVNSPItem& item)
{
    if (!item.usable)
        return;
    Base::DeleteItem(item);
    for (DO_ITF* link : m_links)
        link->OnSourceDelete(item);
}

void CHVNSPDO::OnStreamBegin()
{
    // The lock spans the source's own reset and that of the links, so no other holder of it sees
    // an emptied source beside lists still full.
    TableLock lock(Lock());
    Base::OnStreamBegin();
    TellLinks(&DO_ITF::OnSourceStreamReset);
}

void CHVNSPDO::OnSynchronized()
{
    TableLock lock(Lock());
    Base::OnSynchronized();
    TellLinks(&DO_ITF::OnSourceSynchronized);
}

void CHVNSPDO::OnStreamReset()
{
    TableLock lock(Lock());
    Base::OnStreamReset();
    TellLinks(&DO_ITF::OnSourceStreamReset);
}

void CHVNSPDO::OnReplEnd()
{
    TableLock lock(Lock());
    Base::OnReplEnd();
    TellLinks(&DO_ITF::OnSourceReplEnd);
}

void CHVNSPDO::TellLinks(void (DO_ITF::*event)())
{
    for (DO_ITF* link : m_links)
        (link->*event)();
}

void CHVNSPDO::GetCellText(int column, QString& text) const
{
    text = column == 0 ? m_current.settl_pair : column == 1 ? m_current.depo_accounts : m_current.firm_name;
}

SP_DO::SP_DO(StreamRegistry& registry) : TLinkedDataObject<CSPDistincItem>(registry) {}

void SP_DO::AttachTo(CHVNSPDO* source)
{
    SetSource(source);
    if (source)
        source->AttachLinked(this);
}

void SP_DO::OnSourceInsert(const CHVNSPItem& row)
{
    if (CustomersHeldBack())
        return;
    // Rows of one pair need not arrive together: the pair's entry is looked for among all of them.
    for (auto& entry : m_rows) {
        // If rows 10 and 11 both carry pair "A", the first makes an entry with ids {10} and the
        // second only extends it to {10, 11}.
        if (Record(entry).settl_pair == row.settl_pair) {
            Record(entry).ids.insert(row.id);
            return;
        }
    }
    CSPDistincItem entry;
    // The entry gets a number of its own, not the row's id, because it stands for several rows and
    // may outlive the one that created it.
    entry.id = m_nextId++;
    entry.settl_pair = row.settl_pair;
    entry.ids.insert(row.id);
    PlaceInserted(entry);
}

void SP_DO::OnSourceDelete(const CHVNSPItem& row)
{
    if (CustomersHeldBack())
        return;
    for (auto& entry : m_rows) {
        CSPDistincItem& pair = Record(entry);
        if (pair.settl_pair != row.settl_pair)
            continue;
        pair.ids.erase(row.id);
        // With ids {10, 11}, deleting row 10 leaves the entry in place; deleting row 11 as well
        // empties the set and removes it.
        if (pair.ids.empty())
            RemoveId(pair.id);
        // The loop must end here, since RemoveId may have changed the rows being walked.
        return;
    }
}

void SP_DO::GetCellText(int, QString& text) const
{
    text = m_current.settl_pair;
}

CMaketDO::CMaketDO(StreamRegistry& registry) : TLinkedDataObject<CMarketItem>(registry) {}

void CMaketDO::SetPairFilter(const QString& pair)
{
    TableLock lock(Lock());
    // The filter is set before the replay because OnSourceInsert compares each row with it.
    m_strPairFilter = pair;
    OnStreamBegin();
    if (CHVNSPDO* source = Source()) {
        // AttachLinked ignores a list that is still linked, so detaching first is what makes it
        // replay the rows.
        source->DetachLinked(this);
        source->AttachLinked(this);
    }
}

QString CMaketDO::PairFilter() const
{
    TableLock lock(Lock());
    return m_strPairFilter;
}

void CMaketDO::OnSourceInsert(const CHVNSPItem& row)
{
    if (row.settl_pair == m_strPairFilter)
        PlaceInserted(CMarketItem(row.id, row.depo_accounts));
}

void CMaketDO::OnSourceDelete(const CHVNSPItem& row)
{
    if (row.settl_pair != m_strPairFilter)
        return;
    const auto at = m_rows.FindId(row.id);
    // The row goes only if its id is listed and its text still matches the deleted account.
    if (at != m_rows.end() && Record(*at).text == row.depo_accounts)
        RemoveId(row.id);
}

void CMaketDO::GetCellText(int, QString& text) const
{
    text = m_current.text;
}

CMarketCombo::CMarketCombo(CMaketDO* list) : CDataKeyCombo(list, 0, 1)
{
    SetAnyItem(false);
    SetRefillOnFocus(false);
}

void CMarketCombo::PreSubclassWindow()
{
    CDataKeyCombo::PreSubclassWindow();
    if (!m_pDataObject)
        return;
    // Listening starts before the fill, so a change arriving between the two is still heard.
    Listen();
    Refill(0);
}

}  // namespace asset_withdraw
