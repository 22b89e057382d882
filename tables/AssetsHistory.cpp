/*
 * Turns the rows of the asset movement journal into records, cell texts and export rows, and feeds
 * the clearing-centre warnings to the user one by one. A row that reaches the watching table after
 * synchronization goes through RaiseWarning into a queue under a mutex; PostNextWarning takes one
 * record out and posts a heap copy to the registered window. That window's handler tests the
 * record again and runs the installed dialog. Freeing the copy clears the posted flag and sends
 * the next one, so the queue moves only as fast as its copies are freed.
 */
#include "tables/AssetsHistory.h"

#include "link/Link.h"
#include "link/MomentText.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/Asset.h"
#include "tables/ExchangeClock.h"
#include "tables/IssueCode.h"
#include "tables/LockedValue.h"
#include "tables/TableServices.h"
#include "tables/ValueText.h"

#include <cctype>

CAssetsHistoryDataObject* g_pAssetsHistoryDataObject = nullptr;
CAssetsHistoryWarning* g_pAssetsHistoryWarning = nullptr;

namespace {

LockedValue<ClearingWarningHooks>& Hooks()
{
    static LockedValue<ClearingWarningHooks> hooks;
    return hooks;
}

QString ReadText(RowCursor& row) { return QString::fromLocal8Bit(row.GetNextString()); }

// Posts the first waiting warning unless one is out already. A warning that cannot be delivered (no
// window, or the window gone) is dropped and the next one tried: it does not stop those after it.
void PostNextWarning(const std::shared_ptr<CAssetsHistoryWarning::WarningQueue>& queue);

// The heap copy a warning travels in. Freeing it, handled or dropped, lets the next one go.
class CPostedAssetsHistoryItem : public CAssetsHistoryItem {
public:
    CPostedAssetsHistoryItem(const CAssetsHistoryItem& item, std::shared_ptr<CAssetsHistoryWarning::WarningQueue> queue)
        : CAssetsHistoryItem(item), queue_(std::move(queue))
    {
    }
    ~CPostedAssetsHistoryItem() override
    {
        {
            // The flag is cleared in a block of its own: PostNextWarning locks the same mutex, and
            // calling it with the lock still held would deadlock.
            std::lock_guard<std::mutex> guard(queue_->lock);
            queue_->posted = false;
        }
        PostNextWarning(queue_);
    }
    CPostedAssetsHistoryItem(const CPostedAssetsHistoryItem&) = delete;
    CPostedAssetsHistoryItem& operator=(const CPostedAssetsHistoryItem&) = delete;

private:
    std::shared_ptr<CAssetsHistoryWarning::WarningQueue> queue_;
};

void PostNextWarning(const std::shared_ptr<CAssetsHistoryWarning::WarningQueue>& queue)
{
    // A failed post frees its copy inside PostOwned, which lands here again: the loop below goes on.
    static thread_local bool posting = false;
    // The nested call returns here. With three warnings waiting and no window, each failed post
    // frees its copy, which clears posted; the outer loop then takes the next, until waiting is
    // empty. Without this test the calls would nest one level deeper for each dropped warning.
    if (posting)
        return;
    posting = true;
    for (;;) {
        CAssetsHistoryItem next;
        Hwnd window;
        {
            // Test, removal and flag share one lock, so two threads cannot both find posted false
            // and send two warnings at once.
            std::lock_guard<std::mutex> guard(queue->lock);
            if (queue->posted || queue->waiting.empty())
                break;
            next = queue->waiting.front();
            queue->waiting.pop_front();
            queue->posted = true;
            window = queue->window;
        }
        // Posted with the lock released, because a failed post runs the copy's destructor, which
        // takes it.
        if (PostOwned(window, WM_MAIN_ASSETWARNING, 0, std::make_unique<CPostedAssetsHistoryItem>(next, queue)))
            break;
    }
    posting = false;
}

}  // namespace

CAssetsHistoryItem::CAssetsHistoryItem()
{
    ClearMoment(moment);
    SetBcdZero(free, kBcdMoney);
}

CAssetsHistoryItem::CAssetsHistoryItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    // The cursor hands out cells in sequence, so the reads must keep the order of
    // kAssetsHistoryColumns; a swapped pair would put values into the wrong fields. The id is no
    // column there and comes from GetRowId.
    row.GetNextTime(moment);
    firm_name = ReadText(row);
    settl_pair = ReadText(row);
    depo_accounts = ReadText(row);
    name = ReadText(row);
    acct_num = ReadText(row);
    row.GetNextBCD(free, kBcdMoney);
    opcode = static_cast<char>(row.GetNextChar());
    status = row.GetNextUint8();
    i_code = ReadText(row);
    active_type = static_cast<char>(row.GetNextChar());
}

QString CAssetsHistoryItem::GetDisplayName() const
{
    return active_type == 'L' ? name + QStringLiteral("-CL") : name;
}

QString CAssetsHistoryItem::GetCellText(int column) const
{
    switch (column) {
    case 0: return MomentTextOrEmpty(moment, FormatMomentDateTime);
    case 1: return QString(QChar::fromLatin1(static_cast<char>(std::toupper(static_cast<unsigned char>(opcode)))));
    case 2: return settl_pair;
    case 3: return depo_accounts;
    case 4: return GetDisplayName();
    case 5: return FindIssueCodeS(name, i_code);
    case 6: {
        char text[BcdTextCapacity(kBcdMoney) + 2];
        BcdToTextA(text, free, kBcdMoney, 2);
        return QString::fromLatin1(text);
    }
    case 7: return acct_num;
    case 8: return AssetStatusText(status);
    default: return {};
    }
}

// The Set calls address columns by position: 0 id, 1 moment, 2 to 6 the texts, 7 free, 8 opcode, 9
// status. A column added in the middle shifts those that follow it. The name goes out as
// issue_name; i_code and active_type are not exported.
void CAssetsHistoryItem::ExportRecord(CDataDriver& c, int) const
{
    c.SetClassTag(QStringLiteral("class_CAssetsHistoryItem"));
    c.SetTableName(QStringLiteral("AssetIO"));
    c.AddColumn(QStringLiteral("id"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("moment"), kColMoment, 0, 0);
    for (const char* column : {"firm_name", "settl_pair", "depo_accounts", "issue_name", "acct_num"})
        c.AddColumn(QString::fromLatin1(column), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("free"), static_cast<std::int32_t>(kBcdMoney), 26, 2);
    c.AddColumn(QStringLiteral("opcode"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("status"), kColUint, 0, 0);
    c.AddRows(1);
    c.SetInt(0, 0, id);
    c.SetMoment(0, 1, &moment);
    const QString texts[] = {firm_name, settl_pair, depo_accounts, name, acct_num};
    for (int i = 0; i < 5; ++i)
        c.SetString(0, i + 2, texts[i]);
    c.SetBCD(0, 7, free, kBcdMoney);
    c.SetString(0, 8, QString(QChar::fromLatin1(opcode)));
    c.SetInt(0, 9, status);
}

QString AssetStatusText(int status)
{
    static const char* const texts[] = {"ASS_TS",     "ASS_CC",     "ASS_TS_CC",  "ASS_CC_WAC", "ASS_CC_WFB",
                                        "ASS_CC_NFB", "ASS_CC_NTB", "ASS_CC_WMC", "ASS_CC_DVP", "ASS_CC_WCN",
                                        "ASS_CC_DCN", "ASS_CC_DWI", "ASS_CC_WFI", "",           "DF",
                                        "RF"};
    // The status is the index: 3 gives ASS_CC_WAC, 13 the empty text, 15 RF, and 16 is already out
    // of range.
    if (status < 0 || status >= static_cast<int>(std::size(texts)))
        return {};
    return QString::fromLatin1(texts[status]);
}

CAssetsHistoryDataObject::CAssetsHistoryDataObject(StreamRegistry& registry)
    : TDynamicDataSource<CAssetsHistoryItem>("AssetIO", kAssetsHistoryColumns, "id", registry)
{
    LoadColors();
    Open(1);
}

// Compares the display name, case-sensitively: the filter ABC keeps an asset ABC but not the same
// asset of kind 'L', which reads ABC-CL.
bool CAssetsHistoryDataObject::Admits(const CAssetsHistoryItem& item) const
{
    const QString name = item.GetDisplayName();
    return !name.isEmpty() && (m_strNameFilter.isEmpty() || name == m_strNameFilter);
}

void CAssetsHistoryDataObject::InsertItem(const CAssetsHistoryItem& item)
{
    if (Admits(item))
        TDynamicDataSource<CAssetsHistoryItem>::InsertItem(item);
}

void CAssetsHistoryDataObject::UpdateItem(const CAssetsHistoryItem& item)
{
    if (Admits(item))
        TDynamicDataSource<CAssetsHistoryItem>::UpdateItem(item);
}

void CAssetsHistoryDataObject::DeleteItem(const CAssetsHistoryItem& item)
{
    if (Admits(item))
        TDynamicDataSource<CAssetsHistoryItem>::DeleteItem(item);
}

// The asset lists' colour.
void CAssetsHistoryDataObject::LoadColors() { LoadAssetTextColor(); }
COLORREF CAssetsHistoryDataObject::GetRowTextColor(int) const { return GetAssetTextColor(); }

CAssetsHistoryWarning::CAssetsHistoryWarning(StreamRegistry& registry) : CAssetsHistoryDataObject(registry) {}

// Calls the table's own InsertItem past CAssetsHistoryDataObject, so Admits and the name filter
// have no say here: a row needs only a firm name. The same holds for updates and deletes.
void CAssetsHistoryWarning::InsertItem(const CAssetsHistoryItem& item)
{
    if (item.firm_name.isEmpty())
        return;
    RaiseWarning(item);
    TDynamicDataSource<CAssetsHistoryItem>::InsertItem(item);
}

void CAssetsHistoryWarning::UpdateItem(const CAssetsHistoryItem& item)
{
    if (item.firm_name.isEmpty())
        return;
    RaiseWarning(item);
    TDynamicDataSource<CAssetsHistoryItem>::UpdateItem(item);
}

void CAssetsHistoryWarning::DeleteItem(const CAssetsHistoryItem& item)
{
    if (!item.firm_name.isEmpty())
        TDynamicDataSource<CAssetsHistoryItem>::DeleteItem(item);
}

void CAssetsHistoryWarning::SetWarningWindow(Hwnd hwnd)
{
    std::lock_guard<std::mutex> guard(m_queue->lock);
    m_queue->window = hwnd;
}

Hwnd CAssetsHistoryWarning::WarningWindow() const
{
    std::lock_guard<std::mutex> guard(m_queue->lock);
    return m_queue->window;
}

bool CAssetsHistoryWarning::IsWarningPending() const
{
    std::lock_guard<std::mutex> guard(m_queue->lock);
    return m_queue->posted || !m_queue->waiting.empty();
}

// Rows of the initial load (and of a reload) are what the user already had: only a change after
// synchronization is news. Every movement of a burst waits its turn behind the one posted.
void CAssetsHistoryWarning::RaiseWarning(const CAssetsHistoryItem& item)
{
    if (!m_bSynchronized || !IsClearingWarningDue(item))
        return;
    {
        std::lock_guard<std::mutex> guard(m_queue->lock);
        m_queue->waiting.push_back(item);
    }
    PostNextWarning(m_queue);
}

void SetClearingWarningHooks(const ClearingWarningHooks& hooks) { Hooks().Set(hooks); }

bool IsClearingWarningDue(const CAssetsHistoryItem& item)
{
    if (!g_bLinkConnected.load())
        return false;
    // An empty firm is refused first, or it would equal a login name that is empty too.
    if (item.firm_name.isEmpty() || item.firm_name != g_strLoginName1.Get())
        return false;
    if (item.status != kAssetStatusWaitClearing)
        return false;
    if (GetTableServices().GetProfileInt("ClearingWarning", "ShowWarning", 1) == 0)
        return false;
    return !IsMomentNull(item.moment) && GetMomentDifference(item.moment, ExchangeClockNow(), kMomentDays) == 0;
}

void CheckClearingWarning(const CAssetsHistoryItem& item)
{
    // Tested again although RaiseWarning has done so, because a warning can wait long behind an
    // open dialog. When the first of three dialogs returns true, ShowWarning becomes 0 and the
    // other two end here without a dialog.
    if (!IsClearingWarningDue(item))
        return;
    const ClearingWarningHooks hooks = Hooks().Get();
    if (!hooks.runDialog)
        return;
    if (hooks.runDialog(item.acct_num, item.name))
        GetTableServices().WriteProfileString("ClearingWarning", "ShowWarning", "0");
}

// The record is only read here; the next warning leaves when the posting layer frees this one, not
// when the handler returns.
void OnAssetWarningMessage(WPARAM, LPARAM lParam)
{
    const auto* item = reinterpret_cast<const CAssetsHistoryItem*>(lParam);
    if (item && g_pAssetsHistoryWarning)
        CheckClearingWarning(*item);
}

void ShowClearingWarnings()
{
    if (!g_pAssetsHistoryWarning)
        return;
    // Unlike RaiseWarning this also covers rows of the initial load. A dialog that returns true
    // silences the rows after it, as each is tested against ShowWarning anew.
    for (const CAssetsHistoryItem& item : g_pAssetsHistoryWarning->Rows())
        CheckClearingWarning(item);
}
