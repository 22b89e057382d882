/*
 * Runs the page that asks for money or securities to be withdrawn from a settlement pair of the
 * user's own firm. The fields in m_f mirror the controls: a handler reads the controls into them,
 * lets m_model pick the mode, looks up the pair and its assets, and writes the controls back. The
 * mode decides which controls are enabled and what ComposeRequest sends: up to 2 money, 3 to 5 an
 * instrument, from 6 a fixed asset. Two watchers post WM_FE_WATCHCHANGED when a shown asset
 * changes. m_nUpdate keeps customer edits made by the code itself from being handled as typing.
 */
#include "assets/AssetWithDrawDlg.h"

#include "assets/AssetOutRequest.h"
#include "assets/resources/AssetWithDrawSymbols.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/dialogs/DecimalExchange.h"
#include "toolkit/dialogs/PopUpWarning.h"
#include "toolkit/dialogs/TransactionReply.h"
#include "toolkit/localisation/Localization.h"

#include "link/Bcd.h"
#include "link/Link.h"
#include "link/VoiceNotice.h"
#include "link/XHandle.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/post/Messages.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/CurrencyDataObject.h"
#include "tables/DataDriver.h"
#include "tables/Firm.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"
#include "tables/RecordFields.h"
#include "tables/TokenLists.h"

#include <QComboBox>
#include <QLineEdit>

#include <cstring>
#include <string>

namespace {

constexpr UINT kAwWithdrawalText = 120;         // "Assets Withdrawal"
constexpr UINT kAwFirmNotFoundText = 226;       // "Error: Firm not found"
constexpr UINT kAwCurrencyNotFoundText = 228;   // "Error: Currency not found"
constexpr UINT kAwIssueNotFoundText = 229;      // "Error: Issue not found"
// The longest wait, as handed to WaitSynchronized, for the instrument list of a newly chosen
// depository before OnDepoChanged goes on without it.
constexpr std::uint32_t kAwInstrumentListWait = 1000;
// Tested against the instrument's type in AcceptsRecords: a trade or quote whose instrument lacks
// this bit is not taken.
constexpr std::uint32_t kAwIssueFlagHvn = 0x4;

// Posted to itself by the page when the customer's edit changes: the completion has written its part by the
// time it arrives.
constexpr UINT kAwCustomerTypedMessage = WM_APP + 0x391;

// The depository account text of a pair that holds none: FindUsablePair refuses such a pair, for
// the money lookup as well as for the securities one.
const QString kAwNoDepository = QStringLiteral("NON");
// Stands for "no particular issue" in both the asset key and the request, so the lookup and the
// withdrawal name the same asset.
const QString kAwTwelveBlanks = QString(12, QLatin1Char(' '));

// A record field may fill its whole width without a closing zero, so the length is bounded by the
// width: "AB" in a field of four gives two characters, "ABCD" gives four.
QString AwFieldText(const char* field, std::size_t width)
{
    return QString::fromLocal8Bit(field, static_cast<qsizetype>(strnlen(field, width)));
}

// Takes the width from the array's own type. It binds to arrays only; a plain pointer needs the
// overload with an explicit width.
template <std::size_t N>
QString AwFieldText(const char (&field)[N])
{
    return AwFieldText(field, N);
}

// A packed amount as text with the decimals asked for.
QString AwAmountText(const std::uint8_t* value, int decimals)
{
    char16_t text[BcdTextCapacity(kBcdMoney, 2) + 4] = {};
    BcdToTextW(text, value, kBcdMoney, decimals);
    return QString::fromUtf16(text);
}

// A text reparsed in the format and written back with its decimals; unchanged when it does not parse.
QString AwNormalised(const QString& text, BcdFormat format, int decimals)
{
    // An empty edit stays empty here and does not turn into a zero amount when it loses the focus.
    if (text.trimmed().isEmpty())
        return text;
    std::uint8_t value[16] = {};
    // A result other than 0 means the text did not parse; the user's text is then handed back
    // untouched, blanks included, so that it can be corrected.
    if (BcdFromTextW(value, format, text.trimmed().toStdU16String().c_str()) != 0)
        return text;
    char16_t out[64] = {};
    BcdToTextW(out, value, format, decimals);
    return QString::fromUtf16(out);
}

// A decimal cell with two decimals; empty when it is missing or no number.
QString AwRecordAmount(const CDataDriver& records, const char* name)
{
    std::uint8_t value[16] = {};
    return RecordDecimal(records, name, value, kBcdMoney) ? AwAmountText(value, 2) : QString();
}

// An exact comparison, case included: "trade" does not match "Trade".
bool AwIs(const QString& text, const char* name) { return text == QLatin1String(name); }

// Null when the window is not backed by a QComboBox or when the combo is not editable, so callers
// test the result before using it.
QLineEdit* AwComboEdit(Window& combo)
{
    auto* box = qobject_cast<QComboBox*>(combo.GetWidget());
    return box ? box->lineEdit() : nullptr;
}

// An empty code and a currency table that does not exist yet both count as unknown, which makes
// ComposeRequest refuse the withdrawal.
bool AwIsKnownCurrency(const QString& code)
{
    return !code.isEmpty() && g_pCurrencyDataObject && g_pCurrencyDataObject->FindCode(code).has_value();
}

}  // namespace

// --- the lists the page owns

void CAssetWithDrawDlg::CAssWithdrInstDataObject::InsertItem(const CTinyAssetItem& item)
{
    // Only records of type 'I' enter the list the instrument combo is filled from; money records
    // of the same account are passed over.
    if (item.active_type == 'I')
        CAssetDataObject::InsertItem(item);
}

// An update can change the type of a record already listed. One that is no longer 'I' is deleted,
// since merely ignoring the update would leave a stale row in the list.
void CAssetWithDrawDlg::CAssWithdrInstDataObject::UpdateItem(const CTinyAssetItem& item)
{
    if (item.active_type == 'I')
        CAssetDataObject::UpdateItem(item);
    else
        CAssetDataObject::DeleteItem(item);
}

void CAssetWithDrawDlg::CAssWithdrInstDataObject::GetCellText(int column, QString& text) const
{
    // Column 0 is the record's key; any other column gives the one-letter type.
    text = column == 0 ? m_current.key : QString(QChar::fromLatin1(m_current.active_type));
}

CAssetWithDrawDlg::CReserveAssetDataObject::CReserveAssetDataObject(StreamRegistry& registry)
    : TRegistrySection<CPropertyItem>("bl_option", "bl_option", false, registry)
{
}

void CAssetWithDrawDlg::CReserveAssetDataObject::InsertItem(const CPropertyItem& item)
{
    // The section carries other options too. Insert, update and delete share this test, so m_rows
    // holds nothing but "reserve_asset" and Reserve() can read row 0 without searching.
    if (AwIs(item.item_name, "reserve_asset"))
        TRegistrySection<CPropertyItem>::InsertItem(item);
}

void CAssetWithDrawDlg::CReserveAssetDataObject::UpdateItem(const CPropertyItem& item)
{
    if (AwIs(item.item_name, "reserve_asset"))
        TRegistrySection<CPropertyItem>::UpdateItem(item);
}

void CAssetWithDrawDlg::CReserveAssetDataObject::DeleteItem(const CPropertyItem& item)
{
    if (AwIs(item.item_name, "reserve_asset"))
        TRegistrySection<CPropertyItem>::DeleteItem(item);
}

// The reserve as a whole number, 0 when the option is absent or does not parse: " 1500 " gives
// 1500, while "12.5" or an empty value gives 0. The table lock is held throughout, because the row
// must not change or go between the empty test and the read.
long long CAssetWithDrawDlg::CReserveAssetDataObject::Reserve() const
{
    TableLock lock(Lock());
    if (m_rows.empty())
        return 0;
    bool ok = false;
    const long long reserve = Record(m_rows[0]).item_value.trimmed().toLongLong(&ok);
    return ok ? reserve : 0;
}

// --- the page

CAssetWithDrawDlg::CAssetWithDrawDlg(StreamRegistry& registry)
    : CReportPage(IDD_ASSET_WITHDRAW_DLG, IDC_AW_RESET),
      m_source(registry),
      m_customers(registry),
      m_depos(registry),
      m_instruments(registry),
      m_issues(registry),
      m_reserve(registry),
      m_moneyWatcher(registry),
      m_securWatcher(registry),
      m_customerCombo(&m_customers, 0),
      m_depoCombo(&m_depos),
      m_instrumentCombo(&m_instruments, 0, 1),
      m_issueCombo(&m_issues)
{
    RegisterAssetWithDrawResources();
    // No change handler runs before the page is set up.
    m_nUpdate = 0;
    // The customer and depository lists both draw on m_source, so the two combos show the same set
    // of pairs.
    m_customers.AttachTo(&m_source);
    m_depos.SetSource(&m_source);
    m_reserve.Open(1);
    m_issueCombo.SetAnyItem(false);
    m_instrumentCombo.SetRefillOnFocus(false);
    MapPageMessages();
}

CAssetWithDrawDlg::~CAssetWithDrawDlg()
{
    // The watches are dropped before the window goes, so that no change is reported to a window
    // that no longer exists.
    m_moneyWatcher.SetObjectId(0, Hwnd{});
    m_securWatcher.SetObjectId(0, Hwnd{});
    // Destroyed here and not left to the base class: in this body the combos, edits and lists are
    // still alive, whereas by the time a base destructor runs the members are already gone.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CAssetWithDrawDlg::MapPageMessages()
{
    // Typing is taken once its completion is in the edit too (the completed part selected).
    MapControl(CBN_EDITCHANGE, IDC_AW_CUSTOMER, [this] {
        // Several edit changes before the message arrives lead to one lookup. The flag takes the
        // result of the post, so a failed post leaves it down and the next keystroke tries again.
        // With m_nUpdate at 0 the change came from the page itself and nothing is posted.
        if (m_nUpdate && !m_bCustomerPending)
            m_bCustomerPending = ::PostMessage(GetSafeHwnd(), kAwCustomerTypedMessage) != FALSE;
    });
    MapMessage(kAwCustomerTypedMessage, [this](WPARAM, LPARAM) -> LRESULT {
        // Lowered before the handler runs, so that a change arriving from then on can post a
        // message of its own.
        m_bCustomerPending = false;
        OnCustomerEdit();
        return 0;
    });
    // A pair picked from the list is taken as if typed.
    MapControl(CBN_SELCHANGE, IDC_AW_CUSTOMER, [this] { OnCustomerEdit(); });
    MapControl(CBN_SELCHANGE, IDC_AW_DEPO, [this] { OnDepoSelected(); });
    MapControl(CBN_SELCHANGE, IDC_AW_INSTRUMENT, [this] { OnInstrumentSelected(); });
    MapControl(CBN_SELCHANGE, IDC_AW_ISSUE, [this] { OnIssueSelected(); });
    // Both radio buttons lead to one handler; which of them is chosen is read from m_f.kind.
    MapCommand(IDC_AW_MONEY, [this] { OnKindChanged(); });
    MapCommand(IDC_AW_SECURITIES, [this] { OnKindChanged(); });
    MapCommand(IDC_AW_MONEY_ALL, [this] { OnWithdrawAllMoney(); });
    MapCommand(IDC_AW_SECUR_ALL, [this] { OnWithdrawAllSecurities(); });
    MapCommand(IDC_AW_WITHDRAW, [this] { OnWithdraw(); });
    MapCommand(IDC_AW_RESET, [this] { OnReset(); });
    MapFavouriteCommands();
    MapControl(EN_KILLFOCUS, IDC_AW_MONEY_FREE, [this] { NormaliseMoney(IDC_AW_MONEY_FREE); });
    MapControl(EN_KILLFOCUS, IDC_AW_MONEY_AMOUNT, [this] { NormaliseMoney(IDC_AW_MONEY_AMOUNT); });
    MapControl(EN_KILLFOCUS, IDC_AW_SECUR_FREE, [this] { NormaliseSecurities(IDC_AW_SECUR_FREE); });
    MapControl(EN_KILLFOCUS, IDC_AW_SECUR_AMOUNT, [this] { NormaliseSecurities(IDC_AW_SECUR_AMOUNT); });
    MapMessage(WM_FE_WATCHCHANGED, &CAssetWithDrawDlg::OnWatchChanged);
}

UINT CAssetWithDrawDlg::GetNewWindowCommand() { return ID_WINDOW_ASSET_WITHDRAW; }

QString CAssetWithDrawDlg::GetNewWindowText() { return MakeLocalizedString(kAwWithdrawalText); }

const AcceptedDrop* CAssetWithDrawDlg::GetAcceptedDrops() { return kAssetWithdrawalDrops; }

QString CAssetWithDrawDlg::QuerySettingsKey() { return QStringLiteral("CAssetWithDrawDlg"); }

BOOL CAssetWithDrawDlg::OnInitDialog()
{
    // Stays 0 until the last step of the set-up. Filling and attaching the controls raises change
    // notifications, and handling one would run lookups on a half-built page.
    m_nUpdate = 0;
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_ASSET_WITHDRAW_DLG, this);
    // This exchange also attaches the four decimal edits through DDX_Control, so it has to come
    // before anything that uses them.
    UpdateData(FALSE);
    m_instrumentCombo.SubclassDlgItem(IDC_AW_INSTRUMENT, this);
    m_customerCombo.SubclassDlgItem(IDC_AW_CUSTOMER, this);
    m_customerCombo.ShowWindow(SW_SHOWNORMAL);
    m_depoCombo.SubclassDlgItem(IDC_AW_DEPO, this);
    m_issueCombo.SubclassDlgItem(IDC_AW_ISSUE, this);
    SetUpFavourites();
    EnableControl(IDC_AW_MONEY_ALL, false);
    EnableControl(IDC_AW_MONEY_AMOUNT, false);
    SetMode(0);
    m_f.kind = 0;
    PushControls();
    m_nUpdate = 1;
    return TRUE;
}

// Moves values between m_f and the controls, in the direction given by m_bSaveAndValidate. The
// decimal edits must be attached by DDX_Control before the DDX_BcdEdit calls further down use
// them.
void CAssetWithDrawDlg::DoDataExchange(DataExchange* dx)
{
    CFECurDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_AW_MONEY_FREE, m_moneyFreeEdit);
    DDX_Control(dx, IDC_AW_MONEY_AMOUNT, m_moneyAmountEdit);
    DDX_Control(dx, IDC_AW_SECUR_FREE, m_securFreeEdit);
    DDX_Control(dx, IDC_AW_SECUR_AMOUNT, m_securAmountEdit);
    // The customer is what its edit holds; written only when it differs, so the caret stays where it is.
    if (Window* customer = GetDlgItem(IDC_AW_CUSTOMER)) {
        if (dx->m_bSaveAndValidate)
            m_f.customer = customer->GetWindowText();
        else if (QLineEdit* edit = AwComboEdit(*customer); edit && edit->text() != m_f.customer)
            edit->setText(m_f.customer);
    }
    DDX_CBStringExact(dx, IDC_AW_DEPO, m_f.depository);
    DDX_CBStringExact(dx, IDC_AW_INSTRUMENT, m_f.instrument);
    DDX_CBStringExact(dx, IDC_AW_ISSUE, m_f.issue);
    DDX_Radio(dx, IDC_AW_MONEY, m_f.kind);
    // DDX_Radio gives -1 when no button of the group is checked; that is taken as money, so the
    // kind used by the model is 0 or 1.
    if (m_f.kind < 0)
        m_f.kind = 0;
    DDX_Check(dx, IDC_AW_DELIVER, m_f.deliver);
    DDX_Check(dx, IDC_AW_MONEY_ALL, m_f.withdrawAllMoney);
    DDX_Check(dx, IDC_AW_SECUR_ALL, m_f.withdrawAllSecur);
    DDX_Text(dx, IDC_AW_CURRENCY, m_f.currency);
    DDX_Text(dx, IDC_AW_MONEY_ACCOUNT, m_f.moneyAccount);
    DDX_Text(dx, IDC_AW_SECUR_ACCOUNT, m_f.securAccount);
    DDX_Text(dx, IDC_AW_STATUS, m_f.status);
    DDX_BcdEdit(dx, m_moneyFreeEdit, m_f.moneyFree);
    DDX_BcdEdit(dx, m_moneyAmountEdit, m_f.moneyAmount);
    DDX_BcdEdit(dx, m_securFreeEdit, m_f.securFree);
    DDX_BcdEdit(dx, m_securAmountEdit, m_f.securAmount);
}

// --- modes

void CAssetWithDrawDlg::EnableControl(int id, bool on)
{
    // Does nothing before the window exists or when the control is absent, which lets SetMode run
    // without a window.
    if (Window* control = GetSafeHwnd() ? GetDlgItem(id) : nullptr)
        control->EnableWindow(on ? TRUE : FALSE);
}

// What the mode needs to know about the chosen instrument: whether its flags 4 and 200 are set,
// and whether its properties list the token "FD". Nothing is returned when no instrument is
// chosen, the table does not exist or the instrument is not found; the controls are then decided
// by the mode alone.
std::optional<AssetWithDrawIssue> CAssetWithDrawDlg::InstrumentIssue() const
{
    CIssuesWideItem issue(m_f.instrument);
    if (m_f.instrument.isEmpty() || !g_pIssuesWideDataObject || !LookupIssue(issue))
        return std::nullopt;
    return AssetWithDrawIssue{IssueHasFlags4And200(issue), IsTokenInList(issue.properties, QStringLiteral("FD"))};
}

// A snapshot of m_f for the model, which decides from these values and reads no controls. Take it
// after the controls were read into m_f, or the model decides on old input.
AssetWithDrawInputs CAssetWithDrawDlg::Inputs() const
{
    AssetWithDrawInputs in;
    in.customerEmpty = m_f.customer.isEmpty();
    in.instrumentEmpty = m_f.instrument.isEmpty();
    in.withdrawAllMoney = m_f.withdrawAllMoney != 0;
    in.withdrawAllSecurities = m_f.withdrawAllSecur != 0;
    in.fixedInstrument = m_f.fixedInstrument;
    return in;
}

// Brings the model, m_f.kind and the enabled controls into step. A fixed asset is no instrument in
// the issue table, so it is not looked up there. Handlers let the model choose the mode first and
// then call this with m_model.Mode(); changing the model alone would leave the controls of the
// former mode enabled.
void CAssetWithDrawDlg::SetMode(int mode)
{
    m_model.SetMode(mode);
    m_f.kind = m_model.Kind();
    const std::optional<AssetWithDrawIssue> issue = m_model.IsFixed() ? std::nullopt : InstrumentIssue();
    const AssetWithDrawControls c = CAssetWithDrawModel::Controls(m_model.Mode(), issue);
    EnableControl(IDC_AW_MONEY_ALL, c.withdrawAllMoney);
    EnableControl(IDC_AW_MONEY_AMOUNT, c.moneyAmount);
    EnableControl(IDC_AW_INSTRUMENT, c.instrument);
    EnableControl(IDC_AW_FAVORITE_INSTR, c.instrument);
    EnableControl(IDC_AW_SECUR_ALL, c.withdrawAllSecurities);
    EnableControl(IDC_AW_SECUR_AMOUNT, c.securitiesAmount);
    // An empty optional means the mode has no say about that control, which then keeps its present
    // state; it does not mean "disable".
    if (c.issue)
        EnableControl(IDC_AW_ISSUE, *c.issue);
    if (c.deliver)
        EnableControl(IDC_AW_DELIVER, *c.deliver);
    // The securities side of a known instrument: its issue list follows the form.
    if (issue && m_model.Mode() >= 3)
        PointIssueList();
    if (c.clearDeliver && m_f.deliver) {
        // The field and the box are cleared together, as some callers of SetMode read or write the
        // controls at other moments. A tick left in either would make OnWithdraw send 'f' in a
        // mode that does not allow it.
        m_f.deliver = 0;
        if (GetSafeHwnd())
            CheckDlgButton(IDC_AW_DELIVER, BST_UNCHECKED);
    }
}

// Narrows the issue list to the instrument, customer and depository in m_f, so those must be up to
// date before the call. With a window the combo is bound to the list as well; without one only the
// filter is set, and GetICodeByShortCode can still work from it.
void CAssetWithDrawDlg::PointIssueList()
{
    if (m_issueCombo.GetSafeHwnd())
        m_issues.BindInstrumentCombo(m_issueCombo, m_f.instrument, m_f.customer, m_f.depository);
    else
        m_issues.SetSettlPair(m_f.instrument, m_f.customer, m_f.depository);
}

// --- lookups

bool CAssetWithDrawDlg::FindUsablePair(CSettlPairItem& pair) const
{
    if (m_f.customer.isEmpty())
        return false;
    // The key of the user's own firm.
    pair = CSettlPairItem(m_f.depository, m_f.customer);
    // Read the pair only after a true result: one with "NON" as its depository account has been
    // looked up and filled, yet is refused.
    if (!LookupSettlPair(pair))
        return false;
    return AwFieldText(pair.depo_accounts) != kAwNoDepository;
}

// The key goes in with its identifying fields set and comes back as the record found. The watcher
// then gets its say on the amounts, so a change it has reported is not hidden by the table's
// record.
bool CAssetWithDrawDlg::FindOwnAsset(CAssetMyFirmItem& key, const CAssetSnoopy& watcher) const
{
    if (!g_pAssetMyFirmDataObject || !g_pAssetMyFirmDataObject->Find(key))
        return false;
    TakeWatchedAmounts(key, watcher);
    return true;
}

// Finds the cash behind the pair: its bank account, in the pair's currency, held by the user's own
// firm, as an asset of type 'M'. Free amount and account come from that record, which is then
// watched. If no usable pair or no such asset is found, all three money fields are emptied, so
// that figures of a former pair cannot stay beside the new one.
void CAssetWithDrawDlg::UpdateMoneyAsset()
{
    const auto empty = [this] {
        m_f.moneyFree.clear();
        m_f.moneyAmount.clear();
        m_f.moneyAccount.clear();
    };
    if (m_f.customer.isEmpty()) {
        empty();
        return;
    }
    CSettlPairItem pair;
    if (!FindUsablePair(pair)) {
        empty();
    } else {
        // Set before the asset is looked up and kept when none is found; ComposeRequest sends this
        // as the name of a money withdrawal.
        m_f.currency = AwFieldText(pair.curr_code);
        CAssetMyFirmItem key;
        // The copies take the width of the key's field, so the pair's fields must be at least as
        // wide as the key's.
        std::memcpy(key.code, pair.bank_code, sizeof key.code);
        std::memcpy(key.acct_num, pair.bank_num, sizeof key.acct_num);
        key.SetName(m_f.currency);
        key.SetFirmName(GetLoginFirstName());
        key.active_type = 'M';
        std::memcpy(key.accounts, pair.bank_accounts, sizeof key.accounts);
        if (FindOwnAsset(key, m_moneyWatcher)) {
            m_f.moneyFree = AwAmountText(key.free, 2);
            m_f.moneyAccount = AwFieldText(key.acct_num);
            m_moneyWatcher.SetObjectId(static_cast<int>(key.id), GetSafeHwnd());
        } else {
            empty();
        }
    }
    // Computed after the lookup, from the free amount just found, so a ticked box follows a change
    // of customer, depository or watched record.
    if (m_f.withdrawAllMoney)
        m_f.moneyAmount = WithdrawAllAmount(m_f.moneyFree);
}

// The counterpart of UpdateMoneyAsset, going by the pair's depository account. The key depends on
// the instrument, the issue and the fixed flag in m_f, so handlers settle those first.
void CAssetWithDrawDlg::UpdateSecuritiesAsset()
{
    if (m_f.instrument.isEmpty()) {
        m_f.securFree.clear();
        m_f.securAmount.clear();
        return;
    }
    CSettlPairItem pair;
    if (!FindUsablePair(pair)) {
        m_f.securFree.clear();
        m_f.securAmount.clear();
        m_f.securAccount.clear();
        return;
    }
    CAssetMyFirmItem key;
    // No issue chosen, or one whose short code is not found, leads to twelve blanks: the
    // instrument as a whole is looked up.
    const QString iCode = m_f.issue.isEmpty() ? QString() : m_issues.GetICodeByShortCode(m_f.issue);
    key.SetICode(iCode.isEmpty() ? kAwTwelveBlanks : iCode);
    key.SetFirmName(GetLoginFirstName());
    // A fixed asset is stored as money under the currency's name, hence type 'M' with the
    // depository account. The displayed name with "-CL" would find nothing. In ComposeRequest the
    // same asset goes out as 'L'.
    if (m_f.fixedInstrument) {
        key.SetName(m_f.fixedName);
        key.active_type = 'M';
    } else {
        key.SetName(m_f.instrument);
        key.active_type = 'I';
    }
    std::memcpy(key.code, pair.depo_code, sizeof key.code);
    std::memcpy(key.acct_num, pair.depo_num, sizeof key.acct_num);
    std::memcpy(key.accounts, pair.depo_accounts, sizeof key.accounts);
    if (FindOwnAsset(key, m_securWatcher)) {
        // Securities are shown in whole units, money with two decimals.
        m_f.securFree = AwAmountText(key.free, 0);
        m_f.securAccount = AwFieldText(key.acct_num);
        m_securWatcher.SetObjectId(static_cast<int>(key.id), GetSafeHwnd());
    } else {
        m_f.securFree.clear();
        m_f.securAmount.clear();
        m_f.securAccount.clear();
    }
    // The whole free quantity, with no reserve taken into account; the reserve concerns only
    // money, through WithdrawAllAmount.
    if (m_f.withdrawAllSecur)
        m_f.securAmount = m_f.securFree;
}

QString CAssetWithDrawDlg::WithdrawAllAmount(const QString& available) const
{
    return GetWithdrawAllAmount(available, m_reserve.Reserve());
}

// Offers the depositories of the current customer and selects the first. The combo is enabled only
// when there is a choice: with one row it is selected but disabled, with none it is disabled and
// empty. m_f.depository is not touched; the caller reads the selection back afterwards.
void CAssetWithDrawDlg::RefillDepositories()
{
    m_depos.SetPairFilter(m_f.customer);
    if (!m_depoCombo.GetSafeHwnd())
        return;
    m_depoCombo.Refill();
    const int count = m_depoCombo.GetCount();
    if (count > 0)
        m_depoCombo.SetCurSel(0);
    m_depoCombo.EnableWindow(count > 1 ? TRUE : FALSE);
}

// Settles what can be withdrawn from the chosen depository. A pair of type 'L' has one fixed
// asset, so the instrument and issue combos are replaced by that single entry. Any other pair gets
// the instruments of its account, keeping the current one if it is still listed. The securities
// lookup comes last because it depends on the instrument, issue and fixed flag set here.
void CAssetWithDrawDlg::OnDepoChanged()
{
    m_f.fixedInstrument = false;
    m_f.fixedName.clear();
    CSettlPairItem pair;
    if (FindUsablePair(pair)) {
        if (pair.settl_type != 'L') {
            m_instruments.SetAccount(AwFieldText(pair.depo_code), AwFieldText(pair.depo_num));
        } else {
            // A fixed asset, held as money under the pair's currency: nothing to choose.
            m_f.fixedInstrument = true;
            m_f.fixedName = AwFieldText(pair.curr_code);
            // For display and for the combo; with currency code "USD" it reads "USD-CL". Lookups
            // and the request use fixedName, here "USD".
            m_f.instrument = m_f.fixedName + QStringLiteral("-CL");
            m_f.issue.clear();
            if (m_instrumentCombo.GetSafeHwnd()) {
                m_instrumentCombo.ResetContent();
                m_instrumentCombo.SetCurSel(m_instrumentCombo.AddString(m_f.instrument));
            }
            if (m_issueCombo.GetSafeHwnd())
                m_issueCombo.ResetContent();
            const int before = m_model.Mode();
            m_model.OnFixedPair();
            // The controls are set again only when the model really moved to another mode; the
            // money controls are switched off first, since the page leaves the money side.
            if (m_model.Mode() != before) {
                EnableControl(IDC_AW_MONEY_ALL, false);
                EnableControl(IDC_AW_MONEY_AMOUNT, false);
                SetMode(m_model.Mode());
            }
            // Set outside the test above: the fixed asset belongs to the securities side even when
            // the mode was already right.
            m_f.kind = 1;
        }
    } else {
        m_instruments.SetAccount(QString(), QString());
    }
    if (!m_f.fixedInstrument) {
        // Left from a fixed asset chosen before: the securities of this pair.
        if (m_model.IsFixed()) {
            m_model.OnPlainPair();
            SetMode(m_model.Mode());
        }
        bool loaded = false;
        // No wait is made while this thread holds a table lock. The list then counts as not
        // loaded, as it does after a timeout or an XHandle, and the instrument is cleared, because
        // it could not be checked against the new account.
        if (!TableLock::HeldByThisThread()) {
            try {
                loaded = m_instruments.WaitSynchronized(kAwInstrumentListWait);
            } catch (const XHandle&) {
                loaded = false;
            }
        }
        if (loaded && m_instrumentCombo.GetSafeHwnd()) {
            m_instrumentCombo.Refill();
            // An instrument the new account also holds is kept. Otherwise the second row is taken,
            // index 1, which needs at least two rows; with fewer the name stays as it was.
            if (FindComboKey(m_f.instrument, m_instrumentCombo) < 0 && m_instrumentCombo.GetCount() > 1)
                m_f.instrument = m_instrumentCombo.GetLBText(1);
        } else if (!loaded) {
            m_f.instrument.clear();
        }
        // The issue belonged to the former choice; left in place it would put a foreign issue code
        // into the asset key.
        m_f.issue.clear();
        PointIssueList();
    }
    UpdateSecuritiesAsset();
}

// --- handlers

void CAssetWithDrawDlg::OnCustomerEdit()
{
    if (!m_nUpdate)
        return;
    QLineEdit* edit = AwComboEdit(m_customerCombo);
    // Read before anything is written back. Say "AB" was typed and completed to "ABCDEF" with
    // "CDEF" selected: start 2, length 4. With the caret at 2 the selection is restored as (6,
    // -4), which leaves the caret at 2; with the caret at 6 it is (2, 4).
    const int caret = edit ? edit->cursorPosition() : -1;
    const int selStart = edit && edit->hasSelectedText() ? edit->selectionStart() : -1;
    const int selLength = edit && edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
    PullControls();
    m_model.OnCustomerEdit(Inputs());
    SetMode(m_model.Mode());
    RefillDepositories();
    // The text of the combo serves when no row is selected; when one is, the row's own text
    // replaces it just below.
    m_f.depository = m_depoCombo.GetSafeHwnd() ? m_depoCombo.GetWindowText() : QString();
    if (m_depoCombo.GetSafeHwnd() && m_depoCombo.GetCurSel() >= 0)
        m_f.depository = m_depoCombo.GetLBText(m_depoCombo.GetCurSel());
    UpdateMoneyAsset();
    OnDepoChanged();
    PushControls();
    // The caret and the selection as the user left them (the caret at either end of the selection).
    if (edit && selStart >= 0)
        edit->setSelection(caret == selStart ? selStart + selLength : selStart,
                           caret == selStart ? -selLength : selLength);
    else if (edit && caret >= 0)
        edit->setCursorPosition(caret);
}

void CAssetWithDrawDlg::OnDepoSelected()
{
    ApplyChange([this] {
        UpdateMoneyAsset();
        OnDepoChanged();
    });
}

void CAssetWithDrawDlg::OnKindChanged()
{
    ApplyChange([this] {
        // m_f.kind is the radio button just clicked. SetMode then overwrites it with the model's
        // kind, so the model has the last word.
        m_model.OnKindChanged(m_f.kind, Inputs());
        SetMode(m_model.Mode());
    });
}

void CAssetWithDrawDlg::OnInstrumentSelected()
{
    ApplyChange([this] {
        // On the money side a change of instrument leaves the mode alone; the issue list and the
        // securities fields still follow it.
        if (m_model.Kind() == 1) {
            m_model.OnInstrumentSelected(Inputs());
            SetMode(m_model.Mode());
        }
        // Cleared before both calls below: the issue list is filtered for the new instrument, and
        // the lookup then asks for the instrument as a whole.
        m_f.issue.clear();
        PointIssueList();
        UpdateSecuritiesAsset();
    });
}

void CAssetWithDrawDlg::OnIssueSelected()
{
    ApplyChange([this] {
        if (m_model.Kind() == 1) {
            m_model.OnIssueSelected(Inputs());
            SetMode(m_model.Mode());
        }
        UpdateSecuritiesAsset();
    });
}

// Ticking the box fills in the amount from the free money and the reserve; clearing it empties the
// amount for the user to type.
void CAssetWithDrawDlg::OnWithdrawAllMoney()
{
    ApplyChange([this] {
        m_model.OnWithdrawAllMoney(m_f.withdrawAllMoney != 0);
        SetMode(m_model.Mode());
        m_f.moneyAmount = m_f.withdrawAllMoney ? WithdrawAllAmount(m_f.moneyFree) : QString();
    });
}

// Works like the money box, but the free quantity is taken over unchanged, and the model is told
// whether the asset is fixed, since that has modes of its own.
void CAssetWithDrawDlg::OnWithdrawAllSecurities()
{
    ApplyChange([this] {
        m_model.OnWithdrawAllSecurities(m_f.withdrawAllSecur != 0, m_f.fixedInstrument);
        SetMode(m_model.Mode());
        m_f.securAmount = m_f.withdrawAllSecur ? m_f.securFree : QString();
    });
}

// Called when either money edit loses the focus. The free amount can be edited too, and while the
// box is ticked a change to it must carry over to the amount to withdraw.
void CAssetWithDrawDlg::NormaliseMoney(int id)
{
    ApplyChange([this, id] {
        QString& text = id == IDC_AW_MONEY_FREE ? m_f.moneyFree : m_f.moneyAmount;
        text = AwNormalised(text, kBcdMoney, 2);
        if (id == IDC_AW_MONEY_FREE && m_f.withdrawAllMoney)
            m_f.moneyAmount = WithdrawAllAmount(m_f.moneyFree);
    });
}

void CAssetWithDrawDlg::NormaliseSecurities(int id)
{
    ApplyChange([this, id] {
        QString& text = id == IDC_AW_SECUR_FREE ? m_f.securFree : m_f.securAmount;
        // Parsed as a quantity and written without decimals, in the same form
        // UpdateSecuritiesAsset uses.
        text = AwNormalised(text, kBcdQuantity, 0);
        if (id == IDC_AW_SECUR_FREE && m_f.withdrawAllSecur)
            m_f.securAmount = m_f.securFree;
    });
}

// A watcher reports a change of the asset shown; wParam tells which table it is, and any other
// table is ignored. Only the side concerned is looked up again.
LRESULT CAssetWithDrawDlg::OnWatchChanged(WPARAM wParam, LPARAM)
{
    if (!GetSafeHwnd())
        return 0;
    const auto* table = reinterpret_cast<const CFEDataObject*>(wParam);
    // Only the watched amounts and accounts are shown again: what the user typed stays.
    const Fields typed = m_f;
    // The lookup empties the amount when the asset is gone, so the former one is put back unless
    // the box is ticked, in which case the newly computed amount stands.
    if (table == &m_securWatcher) {
        UpdateSecuritiesAsset();
        m_f.securAmount = m_f.withdrawAllSecur ? m_f.securAmount : typed.securAmount;
    } else if (table == &m_moneyWatcher) {
        UpdateMoneyAsset();
        m_f.moneyAmount = m_f.withdrawAllMoney ? m_f.moneyAmount : typed.moneyAmount;
    } else {
        return 0;
    }
    GuardDown guard(*this);
    m_moneyFreeEdit.SetValue(m_f.moneyFree);
    m_securFreeEdit.SetValue(m_f.securFree);
    SetDlgItemText(IDC_AW_MONEY_ACCOUNT, m_f.moneyAccount);
    SetDlgItemText(IDC_AW_SECUR_ACCOUNT, m_f.securAccount);
    // The amount edits are written only while their box is ticked; otherwise they may hold text
    // the user is still typing.
    if (m_f.withdrawAllMoney)
        m_moneyAmountEdit.SetValue(m_f.moneyAmount);
    if (m_f.withdrawAllSecur)
        m_securAmountEdit.SetValue(m_f.securAmount);
    return 0;
}

void CAssetWithDrawDlg::OnReset()
{
    // The watches end first, so that a former asset cannot fill the emptied page again.
    m_moneyWatcher.SetObjectId(0, GetSafeHwnd());
    m_securWatcher.SetObjectId(0, GetSafeHwnd());
    // Must come before PointIssueList and SetMode, which both read m_f: they then see no customer,
    // instrument or fixed asset.
    m_f = Fields{};
    m_depos.SetPairFilter(QString());
    if (m_depoCombo.GetSafeHwnd()) {
        m_depoCombo.ResetContent();
        m_depoCombo.EnableWindow(FALSE);
    }
    if (m_instrumentCombo.GetSafeHwnd())
        m_instrumentCombo.ResetContent();
    PointIssueList();
    EnableControl(IDC_AW_MONEY_ALL, false);
    EnableControl(IDC_AW_MONEY_AMOUNT, false);
    SetMode(0);
    m_f.kind = 0;
    // Cleared edits: the decimal edits show their new text even when it equals the one they last took.
    for (CBcdEdit* edit : {&m_moneyFreeEdit, &m_moneyAmountEdit, &m_securFreeEdit, &m_securAmountEdit})
        if (edit->GetSafeHwnd())
            edit->SetWindowText(QString());
    PushControls();
}

// --- favourites

void CAssetWithDrawDlg::TakeFavouriteCustomer(const QString& customer)
{
    // The controls are read first so that the write back keeps the user's other entries. The
    // customer must be in its edit before OnCustomerEdit, because that handler reads the controls
    // again and would otherwise bring back the former one.
    PullControls();
    m_f.customer = customer;
    PushControls();
    OnCustomerEdit();
}

// --- records dropped, pasted or handed over

bool CAssetWithDrawDlg::AcceptsRecords(const CDataDriver& records) const
{
    if (records.GetRowCount() != 1)
        return false;
    const QString table = records.TableName();
    if (!AwIs(table, "Trade") && !AwIs(table, "Quote"))
        return true;
    CIssuesWideItem issue(RecordText(records, "issue_name"));
    if (issue.name.isEmpty() || !g_pIssuesWideDataObject || !LookupIssue(issue) || (issue.type & kAwIssueFlagHvn) == 0)
        return false;
    // A market quote only of the user's own firm.
    if (AwIs(records.ClassTag(), "class_CQuoteItem"))
        return RecordText(records, "firm_name") == GetLoginFirstName();
    return true;
}

int CAssetWithDrawDlg::OnDataDropped(CDataDriver* records, int, int)
{
    if (!records || records->GetRowCount() < 1)
        return 0;
    FillFromData(*records);
    return 1;
}

void CAssetWithDrawDlg::FillFromData(const CDataDriver& records)
{
    {
        // The inner block ends the guard before the focus moves to the page.
        GuardDown guard(*this);
        FillFields(records);
    }
    if (GetSafeHwnd())
        SetFocus();
}

// Carries a record into the fields, then has the pair and its assets looked up as after typing.
// The free amounts copied from the record are overwritten or emptied by those lookups; what lasts
// of the record is mainly the customer, the depository and the instrument.
void CAssetWithDrawDlg::FillFields(const CDataDriver& records)
{
    PullControls();
    const QString table = records.TableName();
    // The mode before the record is applied. Where it is already 2, 5 or 7, the branches below
    // that would choose 1, 4 or 6 leave it, so the page does not fall back from those modes.
    const int mode = m_model.Mode();
    const auto takeMode = [this](int m) {
        if (m == 6 || m == 7) {
            EnableControl(IDC_AW_MONEY_ALL, false);
            EnableControl(IDC_AW_MONEY_AMOUNT, false);
        }
        SetMode(m);
    };
    if (AwIs(table, "Asset")) {
        m_f.customer = RecordText(records, "SettlePair");
        m_f.depository = RecordText(records, "DepoAcc");
        if (AwIs(RecordText(records, "active_type"), "M")) {
            // A money record with Credit set is treated as a fixed asset, so its amount goes to
            // the securities side and the mode is 6 or 7.
            if (RecordInt(records, "Credit") != 0) {
                m_f.securFree = AwRecordAmount(records, "free");
                if (mode != 7)
                    takeMode(6);
            } else {
                m_f.moneyFree = AwRecordAmount(records, "free");
                m_f.currency = RecordText(records, "name");
                m_f.moneyAccount = RecordText(records, "acct_num");
                if (mode != 2)
                    takeMode(1);
            }
        } else {
            m_f.securFree = AwRecordAmount(records, "free");
            m_f.instrument = RecordText(records, "name");
            if (mode != 5)
                takeMode(4);
        }
    } else if (AwIs(table, "SettlPair")) {
        m_f.customer = RecordText(records, "settl_pair");
        m_f.depository = RecordText(records, "depo_accounts");
        if (mode != 2)
            takeMode(1);
    } else if (AwIs(table, "Trade")) {
        m_f.instrument = RecordText(records, "issue_name");
        if (m_f.instrument.isEmpty())
            takeMode(3);
        else
            takeMode(m_f.withdrawAllSecur ? 5 : 4);
    } else if (AwIs(table, "Quote")) {
        m_f.customer = RecordText(records, "settl_pair");
        m_f.instrument = RecordText(records, "issue_name");
        if (AwIs(records.ClassTag(), "class_COwnQuoteItem")) {
            if (mode != 5)
                takeMode(4);
        } else {
            // The whole instrument, with its box ticked: the lookup below writes the amount.
            m_f.withdrawAllSecur = 1;
            takeMode(5);
        }
    }
    // The record's depository, chosen exactly (the pair's first one when it has no such depository), before
    // the lookups: the amounts shown are those of the depository shown.
    const QString depository = m_f.depository;
    RefillDepositories();
    if (m_depoCombo.GetSafeHwnd()) {
        const int at = m_depoCombo.FindStringExact(-1, depository);
        // Compared once more because an exact search in the Win32 manner ignores case: "ab1" would
        // find "AB1", which is another depository here.
        if (at >= 0 && m_depoCombo.GetLBText(at) == depository)
            m_depoCombo.SetCurSel(at);
        else if (m_depoCombo.GetCount() > 0)
            m_depoCombo.SetCurSel(0);
        if (m_depoCombo.GetCurSel() >= 0)
            m_f.depository = m_depoCombo.GetLBText(m_depoCombo.GetCurSel());
    }
    // The instrument and the fixed flag are settled before the lookups that follow, since the
    // asset key is built from them.
    OnDepoChanged();
    UpdateMoneyAsset();
    UpdateSecuritiesAsset();
    // Added only when the list does not hold it yet, so the fixed asset does not appear twice.
    if (m_f.fixedInstrument && m_instrumentCombo.GetSafeHwnd() && FindComboKey(m_f.instrument, m_instrumentCombo) < 0)
        m_instrumentCombo.SetCurSel(m_instrumentCombo.AddString(m_f.instrument));
    PushControls();
}

// --- the transaction

void CAssetWithDrawDlg::OnWithdraw()
{
    PullControls();
    // The letter is the kind that ComposeRequest puts into the request as its action: 'f' with the
    // deliver box ticked, 'o' without. The controls are written afterwards so that the status left
    // in m_f is shown.
    DoTransaction(m_f.deliver ? 'f' : 'o');
    PushControls();
}

// Returns FALSE so that ComposeRequest can refuse and leave in one statement. The text goes into
// m_f only; it reaches the screen when the controls are next written or through
// OnTransactionFailed.
BOOL CAssetWithDrawDlg::Refuse(const QString& status)
{
    m_f.status = status;
    PostVoiceBeep();
    return FALSE;
}

// Builds the request from m_f, so the controls must have been read before. The mode picks type,
// name and amount: up to 2 'M' with the currency, 3 to 5 'I' with the instrument and issue, from 6
// 'L' with the fixed asset's currency. A failed check leaves a status and returns FALSE, and *sync
// is set only once the request is complete.
BOOL CAssetWithDrawDlg::ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync)
{
    m_f.status.clear();
    CParticipantItem firm;
    if (!FindOwnFirm(firm))
        return Refuse(MakeLocalizedString(kAwFirmNotFoundText));
    AssetOutRequest out;
    const int mode = m_model.Mode();
    QString amount;
    if (mode <= 2) {
        out.activeType = 'M';
        out.name = m_f.currency;
        if (!AwIsKnownCurrency(out.name))
            return Refuse(MakeLocalizedString(kAwCurrencyNotFoundText));
        amount = m_f.moneyAmount;
    } else if (mode >= 6) {
        out.activeType = 'L';
        out.name = m_f.fixedName;
        if (!AwIsKnownCurrency(out.name))
            return Refuse(MakeLocalizedString(kAwCurrencyNotFoundText));
        amount = m_f.securAmount;
    } else {
        out.activeType = 'I';
        out.name = m_f.instrument;
        CIssuesWideItem issue(out.name);
        if (out.name.isEmpty() || !g_pIssuesWideDataObject || !LookupIssue(issue))
            return Refuse(MakeLocalizedString(kAwIssueNotFoundText));
        const QString iCode = m_f.issue.isEmpty() ? QString() : m_issues.GetICodeByShortCode(m_f.issue);
        out.iCode = iCode.isEmpty() ? kAwTwelveBlanks : iCode;
        amount = m_f.securAmount;
    }
    // What leaves is what the user sees: an amount that is no number above zero is refused here.
    std::uint8_t zero[13];
    SetBcdZero(zero, kBcdMoney);
    const QString typed = amount.trimmed();
    // The order of the tests matters: the parse fills out.free, which the comparison then reads.
    // An empty edit, "abc", "0" and "-5" are refused; "250" passes and is already in the request
    // in packed form.
    if (typed.isEmpty() || BcdFromTextW(out.free, kBcdMoney, typed.toStdU16String().c_str()) != 0 ||
        CompareBcd(out.free, kBcdMoney, zero, kBcdMoney) <= 0)
        return Refuse(QStringLiteral("Error: Withdrawal amount \"%1\" is not a number above zero").arg(typed));
    out.action = static_cast<char>(kind);
    out.firm = firm.name;
    out.settlPair = m_f.customer;
    out.depoAccounts = m_f.depository;
    MsgAssetOut body;
    QString status;
    // Whichever of the two calls fails leaves its reason in status, and that text is shown to the
    // user; the second is not tried after the first has failed.
    if (!FillMsgAssetOut(out, body, status) || !PutAssetOutRequest(body, *record, request, status))
        return Refuse(status);
    *sync = TRUE;
    return TRUE;
}

BOOL CAssetWithDrawDlg::OnReply(MsgRecord* record, LarnixMsg* reply, int sent)
{
    // The verdict on the reply is the return value; its text goes straight into m_f.status, where
    // OnTransactionFailed and the write back in OnWithdraw pick it up.
    return JudgeTransactionReply(record, reply, sent, m_f.status);
}

void CAssetWithDrawDlg::OnTransactionFailed()
{
    // Written directly to the control so that the page shows the reason before the warning box
    // opens, without waiting for OnWithdraw to write the controls.
    if (GetSafeHwnd())
        SetDlgItemText(IDC_AW_STATUS, m_f.status);
    ShowWarningBox(m_f.status, this);
}
