/*
 * Runs the entry page for repo orders. The terms live in m_f, and DoDataExchange moves them to and
 * from the controls: a handler reads the controls, changes m_f, and writes it back. Which controls
 * are usable is worked out from m_f by UpdateControlStates. Press starts a transaction,
 * ComposeRepoOrder fills the message, and OnRepoReply keeps the accepted order's id. A dropped
 * record fills the page too, but an own order's id counts only after the watcher has seen it.
 * Changing the side, mode or instrument gives the id up.
 */
#include "orders/RepoOrderDlg.h"

#include "orders/OrderPictures.h"
#include "orders/OrderRoute.h"
#include "orders/RepoOrderPage.h"
#include "orders/resources/RepoOrderSymbols.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/ShellServices.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/dialogs/DecimalExchange.h"
#include "toolkit/dialogs/DialogTextExchange.h"
#include "toolkit/dialogs/PopUpWarning.h"
#include "toolkit/dialogs/TransactionReply.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

#include "link/Bcd.h"
#include "link/Link.h"
#include "link/VoiceNotice.h"
#include "platform/comm/Larnix.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/post/Messages.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/CurrencyDataObject.h"
#include "tables/DataDriver.h"
#include "tables/DefaultCustomer.h"
#include "tables/Firm.h"
#include "tables/ValueText.h"

#include <QImage>
#include <QPainter>

using namespace repo_dlg;

VANTOR_DYNAMIC_TABLE(CObjectItem<CRepoOrderItem>);

namespace {

constexpr UINT kRoNewWindowTextId = 139;   // "Repo Order"
constexpr UINT kRoFirmNotFoundText = 226;  // "Error: Firm not found"
constexpr int kRoDaysLimit = 366;
constexpr UINT kRoFavouriteKey = 5662;
constexpr UINT kRoFirstFavouriteInstrument = 6053;
constexpr UINT kRoLastFavouriteInstrument = 6062;
constexpr UINT kRoFirstFavouriteCustomer = 6063;
constexpr UINT kRoLastFavouriteCustomer = 6072;
constexpr int kRoIssueNameKey = 0;  // the repo instruments' key column

// The group button's picture: three lines of a list.
QImage RoRepoGroupPicture()
{
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QColor(0, 0, 128));
    for (const int y : {2, 6, 10}) {
        painter.drawPoint(1, y);
        painter.drawLine(4, y, 10, y);
    }
    return image;
}

// Reads from the record's first row. A column the record does not have gives an empty text, so a
// record from another source leaves that field blank.
QString RoCell(const CDataDriver& records, const char* name)
{
    const int column = records.FindColumn(QString::fromLatin1(name));
    return column < 0 ? QString() : records.GetCellText(0, column).trimmed();
}

// A missing or unreadable number becomes 0, the same as a real 0.
int RoCellNumber(const CDataDriver& records, const char* name)
{
    bool ok = false;
    const int value = RoCell(records, name).toInt(&ok);
    return ok ? value : 0;
}

// The repo_action of the record: the lists export its character code, another program may give the
// character itself.
QChar RoRepoAction(const CDataDriver& records)
{
    const int column = records.FindColumn(QStringLiteral("repo_action"));
    if (column < 0)
        return {};
    std::int32_t code = 0;
    // Code 53 gives the character '5'. A record without the column gives a null character, which
    // matches no side in DropRepoQuote.
    if (records.GetInt(0, column, code) && code > 0 && code < 0x10000)
        return QChar(static_cast<char16_t>(code));
    const QString text = records.GetCellText(0, column).trimmed();
    return text.isEmpty() ? QChar() : text.at(0);
}

// A combo's text: an empty text clears the selection and the edit (a plain exchange would select the
// first item, whose text every text begins with).
void RoExchangeComboText(DataExchange* dx, Window& dialog, int id, QString& text)
{
    if (dx->m_bSaveAndValidate || !text.isEmpty()) {
        DDX_CBString(dx, id, text);
        return;
    }
    if (Window* combo = dialog.GetDlgItem(id)) {
        combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(-1));
        combo->SetWindowText(QString());
    }
}

// A decimal text re-printed with exactly `decimals` decimals; empty stays empty.
QString RoReprinted(const QString& text, int decimals)
{
    if (text.isEmpty())
        return text;
    // With 2 decimals "2.5" becomes "2.50", and with 0 decimals "1000.00" becomes "1000". Text
    // that is no number is handed back as it came.
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? QString::number(value, 'f', decimals) : text;
}

}  // namespace

// --- the order watcher

CRepoQuoteSnoopy::CRepoQuoteSnoopy(StreamRegistry& registry) : Base(kRepoQuotesTable, kRepoQuotesColumns, "id", registry)
{
}

void CRepoQuoteSnoopy::Watch(int id, Hwnd window)
{
    // Id 0 ends the watch but leaves the last window in place. A notice still on its way to that
    // window does no harm, because ClearOrderId has also zeroed the pending id that OnWatchChanged
    // tests.
    if (id != 0)
        m_window = window;
    SetObjectId(id, nullptr);
}

// Both the id and the firm must match, so another firm's row with this id does not count. The
// search takes the table lock itself.
bool CRepoQuoteSnoopy::Holds(int id, const QString& firm) const
{
    TableLock lock(Lock());
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        const CRepoOrderItem& row = m_rows[static_cast<std::size_t>(i)];
        if (static_cast<int>(row.id) == id && row.firm_name == firm)
            return true;
    }
    return false;
}

void CRepoQuoteSnoopy::OnRowInsert(RowCursor& row)
{
    // The base handles the row before the notice is posted, because OnWatchChanged asks Holds
    // about the table as it is after the change. The update and delete handlers keep the same
    // order.
    Base::OnRowInsert(row);
    PostWatchChanged(m_window.load(), this, 0);
}

void CRepoQuoteSnoopy::OnRowUpdate(RowCursor& row)
{
    Base::OnRowUpdate(row);
    PostWatchChanged(m_window.load(), this, 1);
}

void CRepoQuoteSnoopy::OnRowDelete(RowCursor& row)
{
    Base::OnRowDelete(row);
    PostWatchChanged(m_window.load(), this, 2);
}

// --- the regime variable

void CComplexListVar::AddOption(const QString& text, int code, int flag) { m_options.push_back({text, code, flag}); }

void CComplexListVar::RemoveAllOptions() { m_options.clear(); }

// An index out of range, such as -1 for no selection, leaves the current option as it was. The
// option is copied, so it outlives a refill of the list.
void CComplexListVar::Select(int index)
{
    if (index >= 0 && index < static_cast<int>(m_options.size()))
        m_current = m_options[static_cast<std::size_t>(index)];
}

int CComplexListVar::FindOption(const QString& text, int code, int flag) const
{
    return FindRepoRegimeOption(m_options, RepoRegimeOption{text, code, flag});
}

void CRegComboVar::Reset()
{
    CComplexListVar::Reset();
    m_current = {};
    m_instrument.clear();
}

// The option list and the combo are filled and emptied together, so one index serves for both;
// Select and Exchange rely on that.
void CRegComboVar::AddOption(const QString& text, int code, int flag)
{
    CComplexListVar::AddOption(text, code, flag);
    if (GetSafeHwnd())
        AddString(text);
}

void CRegComboVar::RemoveAllOptions()
{
    CComplexListVar::RemoveAllOptions();
    if (GetSafeHwnd())
        ResetContent();
}

void CRegComboVar::Select(int index)
{
    CComplexListVar::Select(index);
    if (index >= 0 && GetSafeHwnd())
        SetCurSel(index);
}

void CRegComboVar::SetInstrument(const QString& name)
{
    m_instrument = name;
    FillRegimes();
}

void CRegComboVar::FillRegimes()
{
    QString chosen;
    // Besides the options this gives the text of the regime to preselect, which may be empty.
    const std::vector<RepoRegimeOption> options = RepoRegimeOptions(LookUpRepoInstrument(m_instrument), ReadRepoRegimeDefaults(), &chosen);
    RemoveAllOptions();
    for (const RepoRegimeOption& option : options)
        AddOption(option.text, option.code, option.flag);
    if (chosen.isEmpty())
        return;
    const int index = FindOption(chosen, RepoRegimeCode(chosen), 0);
    if (index >= 0)
        Select(index);
}

void CRegComboVar::Exchange(bool save)
{
    if (!GetSafeHwnd())
        return;
    if (save) {
        const int index = GetCurSel();
        // When nothing is selected in the combo, the option chosen before stays current.
        if (index >= 0)
            CComplexListVar::Select(index);
        return;
    }
    // The place must be found before the refill, because FillRegimes may replace the current
    // option with the instrument's default. Putting the kept option back lets the user's regime
    // survive every UpdateData(FALSE). An option that was not in the list is given up for the
    // default.
    const int index = FindOption(m_current.text, m_current.code, m_current.flag);
    const RepoRegimeOption kept = m_current;
    FillRegimes();
    if (index >= 0) {
        m_current = kept;
        SetCurSel(index);
    }
}

// --- the page

CRepoOrderDlg::CRepoOrderDlg(StreamRegistry& registry)
    : CFECurDlg(2),
      m_issues(registry),
      m_pairs(registry),
      m_watcher(registry),
      m_moneyCombo(&m_issues, kRoIssueNameKey, 1),
      m_securCombo(&m_issues, kRoIssueNameKey, 1),
      m_currencyCombo(g_pPaymentCurrencyDataObject, 0, 1),
      m_customerCombo(&m_pairs, 0)
{
    RegisterRepoOrderResources();
    MapPageMessages();
}

CRepoOrderDlg::~CRepoOrderDlg()
{
    // The window goes while the page's members still exist; the controls bound to it are among
    // them.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CRepoOrderDlg::Create(Window* parent, const QString&) { return CFECurDlg::Create(IDD_REPO_ORDER84, parent); }

UINT CRepoOrderDlg::GetNewWindowCommand() { return ID_WINDOW_REPOORDER_DLG; }

QString CRepoOrderDlg::GetNewWindowText() { return MakeLocalizedString(kRoNewWindowTextId); }

const AcceptedDrop* CRepoOrderDlg::GetAcceptedDrops() { return kRepoOrderDrops; }

// The page is taken to end at the lower right corner of the reset button, so that button has to
// stay the outermost control. Without it there is no minimum.
void CRepoOrderDlg::GetMinSize(SIZE* size)
{
    *size = SIZE{0, 0};
    if (Window* reset = GetDlgItem(kReset)) {
        RECT r{};
        reset->GetWindowRect(&r);
        ScreenToClient(&r);
        *size = SIZE{r.right, r.bottom};
    }
}

BOOL CRepoOrderDlg::PreTranslateMessage(MSG* msg)
{
    // The page's keys first; the base then leaves the main window's keys to it.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && TranslateAccelerator(this, m_accel, msg))
        return TRUE;
    return CFECurDlg::PreTranslateMessage(msg);
}

void CRepoOrderDlg::MapPageMessages()
{
    MapCommand(kSend, [this] { Press('U'); });
    MapCommand(kSendAsNew, [this] { Press('N'); });
    MapCommand(kDelete, [this] { Press('D'); });
    // Resetting and cancelling are one handler: the page is cleared and stays open.
    MapCommand(kReset, [this] { OnCancel(); });
    MapCommand(kMoneyBorrow, [this] { OnSideChange(true); });
    MapCommand(kMoneyLend, [this] { OnSideChange(true); });
    MapCommand(kSecurBorrow, [this] { OnSideChange(false); });
    MapCommand(kSecurLend, [this] { OnSideChange(false); });
    MapCommand(kInstrMode, [this] { OnInstrumentMode(); });
    MapCommand(kGroupMode, [this] { OnGroupMode(); });
    MapCommand(kRepoGroups, [this] { OnRepoGroups(); });
    MapCommand(kMoneyButton, [this] { OnMoneyButton(); });
    MapCommand(kSecurButton, [this] { OnSecurButton(); });
    MapCommand(kCustomerButton, [this] { OnCustomerButton(); });
    MapCommand(kRoFavouriteKey, [this] { OnFavouriteKey(); });
    MapCommand(kAnyFromDay, [this] { OnAnyChecked(); });
    MapCommand(kAnyRepoDays, [this] { OnAnyChecked(); });
    MapCommandRange(kRoFirstFavouriteInstrument, kRoLastFavouriteInstrument, [this](UINT id) { OnFavouriteInstrument(id); });
    MapCommandRange(kRoFirstFavouriteCustomer, kRoLastFavouriteCustomer, [this](UINT id) { OnFavouriteCustomer(id); });
    MapControl(CBN_SELCHANGE, kMoneyInstr, [this] { OnMoneyInstrumentSelected(); });
    MapControl(CBN_SELCHANGE, kSecurInstr, [this] { OnSecurInstrumentSelected(); });
    MapControl(CBN_SELCHANGE, kRegime, [this] { OnRegimeSelected(); });
    // Posted by the page's own watcher when a row is inserted, updated or deleted.
    MapMessage(WM_FE_WATCHCHANGED, &CRepoOrderDlg::OnWatchChanged);
    MapMessage(WM_FE_DEFCUSTCHANGED, &CRepoOrderDlg::OnDefaultCustomerChanged);
}

BOOL CRepoOrderDlg::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_REPO_ORDER84, this);
    // Without the members' pop-up the page still works; the group button then shows nothing.
    m_bTip = m_tip.CreateTip(this, 0) != FALSE;
    m_accel.LoadAccelerators(IDR_ENTRY_KEYS);
    m_moneyCombo.SetAnyItem(false);
    m_moneyCombo.SubclassDlgItem(kMoneyInstr, this);
    m_moneyCombo.Refill();
    m_securCombo.SetAnyItem(false);
    m_securCombo.SubclassDlgItem(kSecurInstr, this);
    m_securCombo.Refill();
    m_amountEdit.SubclassDlgItem(kAmount, this);
    m_amountEdit.SetDigitLimits(12, 2);
    m_quantityEdit.SubclassDlgItem(kQuantity, this);
    m_quantityEdit.SetDigitLimits(12, 0);
    m_durationCombo.SubclassDlgItem(kDuration, this);
    m_durationCombo.AddString(QStringLiteral("GTC"));
    m_durationCombo.AddString(QStringLiteral("DAY"));
    m_durationCombo.SetCurSel(0);
    m_rateEdit.SubclassDlgItem(kRate, this);
    m_rateEdit.SetDigitLimits(3, 4);
    m_haircutEdit.SubclassDlgItem(kHaircut, this);
    m_haircutEdit.SetDigitLimits(3, 4);
    m_currencyCombo.SetAnyItem(false);
    m_currencyCombo.SubclassDlgItem(kSettleCur, this);
    m_currencyCombo.Refill();
    m_favourites.LoadFromImage(OrderButtonPicture(kOrderPictureFavourites));
    m_group.LoadFromImage(RoRepoGroupPicture());
    // The buttons receive the address of the member picture, so it must stay where it is for as
    // long as they show it. The money button changes to the group picture in group mode.
    for (const int id : {kMoneyButton, kSecurButton, kCustomerButton})
        if (Window* button = GetDlgItem(id))
            button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&m_favourites));
    m_regime.SubclassDlgItem(kRegime, this);
    m_customerCombo.SubclassDlgItem(kCustomer, this);
    m_repoDaysSpin.SubclassDlgItem(kRepoDaysSpin, this);
    m_repoDaysSpin.SetBuddy(GetDlgItem(kRepoDays));
    m_repoDaysSpin.SetRange(0, kRoDaysLimit);
    m_fromDaySpin.SubclassDlgItem(kFromDaySpin, this);
    m_fromDaySpin.SetBuddy(GetDlgItem(kFromDay));
    m_fromDaySpin.SetRange(0, kRoDaysLimit);
    m_memoCombo.SetHistory(&GetMemoHistory());
    m_memoCombo.SubclassDlgItem(kMemo, this);
    m_memoCombo.LimitText(31);
    m_repoDaysEdit.SubclassDlgItem(kRepoDays, this);
    m_repoDaysEdit.SetDigitLimits(3, 0);
    m_fromDayEdit.SubclassDlgItem(kFromDay, this);
    m_fromDayEdit.SetDigitLimits(3, 0);
    for (CBcdEdit* edit : {&m_amountEdit, &m_quantityEdit, &m_rateEdit, &m_haircutEdit, &m_repoDaysEdit, &m_fromDayEdit})
        if (CConverter* converter = edit->GetConverter())
            converter->SetGrouping(0);
    // From here DoDataExchange moves data. This must come before ResetFields, which otherwise
    // would neither bind the money combo nor get the blank fields onto the page.
    m_bInited = true;
    ResetFields(false);
    UpdateControlStates(0, 0);
    m_customerCombo.ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

void CRepoOrderDlg::DoDataExchange(DataExchange* dx)
{
    // The base's first exchange comes before the controls are bound.
    if (!m_bInited)
        return;
    const bool save = dx->m_bSaveAndValidate;
    // For both side groups 0 is borrow, 1 is lend and -1 is no button chosen. At most one of the
    // two groups is meant to hold a choice, and OnSideChange clears the other.
    DDX_Radio(dx, kMoneyBorrow, m_f.moneySide);
    RoExchangeComboText(dx, *this, kMoneyInstr, m_f.moneyInstrument);
    DDX_BcdEdit(dx, m_amountEdit, m_f.amount);
    DDX_Radio(dx, kInstrMode, m_f.groupMode);
    // With neither mode button chosen the field would be -1; the code elsewhere expects 0 for a
    // single instrument or 1 for a group.
    if (m_f.groupMode < 0)
        m_f.groupMode = 0;
    RoExchangeComboText(dx, *this, kSecurInstr, m_f.securInstrument);
    DDX_BcdEdit(dx, m_quantityEdit, m_f.quantity);
    DDX_Radio(dx, kSecurBorrow, m_f.securSide);
    m_regime.Exchange(save);
    // The regime's text and code are copied from the control when saving. When loading, the
    // control restores its own current option and m_f is left alone.
    if (save) {
        m_f.regime = m_regime.GetText();
        m_f.regimeCode = m_regime.Current().code;
    }
    DDX_DataKeyCombo(dx, kSettleCur, m_f.settleCurrency);
    DDX_BcdEdit(dx, m_repoDaysEdit, m_f.repoDays);
    DDX_BcdEdit(dx, m_fromDayEdit, m_f.fromDay);
    DDX_BcdEdit(dx, m_rateEdit, m_f.rate);
    DDX_BcdEdit(dx, m_haircutEdit, m_f.haircut);
    RoExchangeComboText(dx, *this, kCustomer, m_f.customer);
    DDX_CBStringExact(dx, kDuration, m_f.duration);
    RoExchangeComboText(dx, *this, kMemo, m_f.memo);
    DDX_Text(dx, kStatus, m_strStatus);
    // The exchange works on integers, so the two flags go through local copies in both directions.
    int anyFromDay = m_f.anyFromDay ? 1 : 0;
    int anyRepoDays = m_f.anyRepoDays ? 1 : 0;
    DDX_Check(dx, kAnyFromDay, anyFromDay);
    DDX_Check(dx, kAnyRepoDays, anyRepoDays);
    m_f.anyFromDay = anyFromDay != 0;
    m_f.anyRepoDays = anyRepoDays != 0;
}

// --- control states

RepoStateInput CRepoOrderDlg::StateInput(int mode, int flag) const
{
    RepoStateInput in;
    in.mode = mode;
    in.flag = flag;
    in.moneySide = m_f.moneySide;
    in.securSide = m_f.securSide;
    in.groupMode = m_f.groupMode;
    in.regime = m_f.regime;
    in.anyFromDay = m_f.anyFromDay;
    in.anyRepoDays = m_f.anyRepoDays;
    // The instrument of the chosen side counts, the money side first; with no side chosen there is
    // none.
    const QString chosen = m_f.moneySide >= 0 ? m_f.moneyInstrument
                           : m_f.securSide >= 0 ? m_f.securInstrument
                                                : QString();
    // A group name is no instrument even when an instrument is called so.
    in.instrument = m_f.moneySide >= 0 && m_f.groupMode == 1 ? RepoInstrumentFacts{} : LookUpRepoInstrument(chosen);
    // Set after the assignment above, which would overwrite it. A group therefore counts as named
    // although its instrument facts are blank.
    in.instrument.named = !chosen.isEmpty();
    return in;
}

int CRepoOrderDlg::GetControlState(int mode, int flag, int id) const { return ::GetControlState(StateInput(mode, flag), id); }

// Each state also sets the tab stop, so the keyboard skips what cannot be edited. Read-only and
// editable do not touch the enabled state, and enabled and disabled do not touch the read-only
// style: each control has to stay with one pair. An unknown state changes nothing.
void CRepoOrderDlg::ApplyState(Window& control, int state)
{
    switch (state) {
    case kRepoReadOnly:
        control.ShowWindow(SW_SHOW);
        control.SendMessage(EM_SETREADONLY, TRUE);
        control.ModifyStyle(WS_TABSTOP, 0);
        break;
    case kRepoEditable:
        control.ShowWindow(SW_SHOW);
        control.SendMessage(EM_SETREADONLY, FALSE);
        control.ModifyStyle(0, WS_TABSTOP);
        break;
    case kRepoEnabled:
        control.ShowWindow(SW_SHOW);
        control.EnableWindow(TRUE);
        control.ModifyStyle(0, WS_TABSTOP);
        break;
    case kRepoDisabled:
        control.ShowWindow(SW_SHOW);
        control.EnableWindow(FALSE);
        control.ModifyStyle(WS_TABSTOP, 0);
        break;
    case kRepoHidden:
        control.ShowWindow(SW_HIDE);
        control.ModifyStyle(WS_TABSTOP, 0);
        break;
    default:
        break;
    }
}

// Mode -1 means "as before": after (2, 0), a call with (-1, 1) works with mode 2 and flag 1. The
// flag is replaced each time, and OnWatchChanged accepts an order while it is 1.
void CRepoOrderDlg::UpdateControlStates(int mode, int flag)
{
    if (mode != -1)
        m_nMode = mode;
    m_nFlag = flag;
    // Before the window exists the two values are just remembered.
    if (!GetSafeHwnd())
        return;
    // One input serves all the children, so every control is judged by the same set of fields.
    const RepoStateInput in = StateInput(mode == -1 ? m_nMode : mode, flag);
    for (Window* child : GetChildren())
        ApplyState(*child, ::GetControlState(in, child->GetDlgCtrlID()));
}

// --- the instrument, the currency and the regimes

QString CRepoOrderDlg::GetSettleCurrency(const QString& name, bool customerWanted)
{
    // More than a query: it also points the customer pairs at the instrument and, if asked, puts
    // the instrument's default customer into m_f and the combo, replacing what was there.
    CIssuesWideItem issue;
    issue.name = name;
    QString currency;
    QString filter;
    if (!name.isEmpty() && LookupIssue(issue)) {
        if (customerWanted) {
            m_f.customer = GetDefaultCustomer(issue.depo_accounts, name);
            if (Window* combo = GetDlgItem(kCustomer))
                combo->SetWindowText(m_f.customer);
        }
        // An instrument with type bit 0x4 and kind 1 or 4 settles in its own currency, any other
        // in its settlement currency. The customer pairs are filtered by the settlement currency
        // in both cases.
        currency = (issue.type & 0x4) && issue.IsKind1Or4() ? issue.currency : issue.settl_currency;
        filter = issue.settl_currency;
    } else {
        // An empty or unknown name falls back to the default currency, and the empty filter
        // replaces the one of the instrument before.
        currency = GetDefSettlCurrGrp();
    }
    if (m_pairs.CurrencyFilter() != filter)
        m_pairs.SetCurrency(filter);
    m_pairs.SetWatchedIssue(name);
    return currency;
}

// Everything that depends on the instrument follows from here: currency, default customer,
// regimes. The regime is read back into m_f because the new instrument may have brought its own
// default.
void CRepoOrderDlg::OnInstrumentChanged(const QString& text)
{
    m_f.settleCurrency = GetSettleCurrency(text, true);
    if (Window* combo = GetDlgItem(kSettleCur))
        SelectComboKey(m_f.settleCurrency, *combo);
    m_regime.SetInstrument(text);
    m_f.regime = m_regime.GetText();
    m_f.regimeCode = m_regime.Current().code;
}

// Gives up both the accepted id and the one still waiting for the watcher, and ends the watch. The
// terms stay in the fields without an order behind them.
void CRepoOrderDlg::ClearOrderId()
{
    m_f.orderId = 0;
    m_nPendingId = 0;
    m_watcher.Watch(0, Hwnd{});
}

void CRepoOrderDlg::BindMoneyCombo(bool bound)
{
    // The combo is either fed by the instrument table or emptied and filled by hand with group
    // names. Detaching the table first keeps the two kinds of names from mixing.
    m_moneyCombo.SetDataObject(bound ? static_cast<CFEDataObject*>(&m_issues) : nullptr);
    if (bound)
        m_moneyCombo.Refill();
    else
        m_moneyCombo.ResetContent();
}

void CRepoOrderDlg::FillGroupNames()
{
    BindMoneyCombo(false);
    FillComboStrings(m_moneyCombo, g_RepoGroup);
}

void CRepoOrderDlg::SetMoneyButtonPicture()
{
    if (Window* button = GetDlgItem(kMoneyButton))
        button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(m_f.groupMode == 1 ? &m_group : &m_favourites));
}

// With unbound set, the money combo is left empty and without a table. OnDataDropped asks for
// this, and the drop methods then bind it or fill in group names as the record needs.
void CRepoOrderDlg::ResetFields(bool unbound)
{
    if (Window* borrow = GetDlgItem(kMoneyBorrow))
        borrow->SetFocus();
    const RepoOrderFields blank;
    m_f = blank;
    m_f.duration = QStringLiteral("GTC");
    ClearOrderId();
    m_regime.Reset();
    // The combo and the pictures are not set up before OnInitDialog has got that far.
    if (m_bInited) {
        BindMoneyCombo(!unbound);
        SetMoneyButtonPicture();
    }
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

void CRepoOrderDlg::OnCancel()
{
    ResetFields(false);
    UpdateControlStates(0, 0);
}

// --- the sides, the modes and the instruments

void CRepoOrderDlg::OnSideChange(bool money)
{
    // The old sides must be taken before UpdateData overwrites them; the comparison below needs
    // them.
    const int oldMoney = m_f.moneySide;
    const int oldSecur = m_f.securSide;
    UpdateData(TRUE);
    if (money) {
        // A second click on the chosen button changes nothing, so the order id is kept.
        if (m_f.moneySide == oldMoney)
            return;
        // The money and securities buttons are separate radio groups, so choosing in one has to
        // clear the other by hand.
        m_f.securSide = -1;
        if (Window* combo = GetDlgItem(kMoneyInstr))
            combo->SetFocus();
        UpdateData(FALSE);
        // Currency, customer and regimes are loaded when the user comes from the other side or
        // from none, for example from -1 to 0. Going from 0 to 1, borrow to lend, keeps what was
        // entered.
        if (oldMoney == -1)
            OnInstrumentChanged(m_f.moneyInstrument);
    } else {
        if (m_f.securSide == oldSecur)
            return;
        m_f.moneySide = -1;
        if (Window* combo = GetDlgItem(kSecurInstr))
            combo->SetFocus();
        UpdateData(FALSE);
        if (oldSecur == -1)
            OnInstrumentChanged(m_f.securInstrument);
    }
    UpdateData(FALSE);
    UpdateControlStates(1, 1);
    // The id belonged to an order of the other direction.
    ClearOrderId();
}

void CRepoOrderDlg::OnInstrumentMode()
{
    UpdateData(TRUE);
    // Refilling comes after the controls are read and before they are written, so the name in m_f
    // is put back into the fresh list.
    BindMoneyCombo(true);
    m_f.groupMode = 0;
    SetMoneyButtonPicture();
    UpdateData(FALSE);
    UpdateControlStates(1, 1);
    ClearOrderId();
}

void CRepoOrderDlg::OnGroupMode()
{
    UpdateData(TRUE);
    FillGroupNames();
    m_f.groupMode = 1;
    // The instrument's name is not a group, so the user has to choose again; the regimes are
    // rebuilt for no instrument.
    m_f.moneyInstrument.clear();
    SetMoneyButtonPicture();
    m_regime.SetInstrument(QString());
    UpdateData(FALSE);
    UpdateControlStates(1, 1);
    ClearOrderId();
}

void CRepoOrderDlg::OnRepoGroups()
{
    UpdateData(TRUE);
    // The group manager belongs to group mode, so the page switches over first.
    if (m_f.groupMode != 1)
        OnGroupMode();
    GroupManagerRequest request;
    request.parent = this;
    request.table = &m_issues;
    request.groupColumn = 10;
    request.descriptionColumn = 1;
    request.groups = &g_RepoGroup;
    request.label = QStringLiteral("Repo");
    request.sizeLimit = kRepoGroupLimit;
    request.unique = false;
    GetShellServices().RunGroupManager(request);
    const QString kept = m_f.moneyInstrument;
    // The manager was given g_RepoGroup to work on, so the names in the combo are built anew; the
    // group chosen before stays in the field.
    FillGroupNames();
    m_f.moneyInstrument = kept;
    UpdateData(FALSE);
}

void CRepoOrderDlg::OnMoneyInstrumentSelected()
{
    UpdateData(TRUE);
    // While this notice is handled the combo's edit may still show the old text, so the new name
    // is read from the selected list item. The securities combo needs the same.
    if (const int at = m_moneyCombo.GetCurSel(); at >= 0)
        m_moneyCombo.GetLBText(at, m_f.moneyInstrument);
    // Keeps the members at hand for the money button, which shows them in its pop-up.
    if (m_f.groupMode == 1)
        m_f.groupMembers = GroupMembersText(m_f.moneyInstrument, g_RepoGroup);
    OnInstrumentChanged(m_f.moneyInstrument);
    UpdateData(FALSE);
    UpdateControlStates(-1, 1);
    ClearOrderId();
}

void CRepoOrderDlg::OnSecurInstrumentSelected()
{
    UpdateData(TRUE);
    if (const int at = m_securCombo.GetCurSel(); at >= 0)
        m_securCombo.GetLBText(at, m_f.securInstrument);
    OnInstrumentChanged(m_f.securInstrument);
    UpdateData(FALSE);
    UpdateControlStates(-1, 1);
    ClearOrderId();
}

void CRepoOrderDlg::OnRegimeSelected()
{
    UpdateData(TRUE);
    // This applies to borrowing money against a group; with any other side or mode, "RPT" changes
    // just the control states.
    if (m_f.IsRpt() && m_f.moneySide == 0 && m_f.securSide == -1 && m_f.groupMode == 1) {
        // A "RPT" order names one instrument: back to the instrument mode.
        BindMoneyCombo(true);
        m_f.groupMode = 0;
        m_f.moneyInstrument.clear();
        m_f.groupMembers.clear();
        SetMoneyButtonPicture();
        ClearOrderId();
    }
    UpdateControlStates(-1, 1);
    UpdateData(FALSE);
}

void CRepoOrderDlg::OnAnyChecked()
{
    UpdateData(TRUE);
    UpdateControlStates(-1, 1);
    UpdateData(FALSE);
}

// Ends by writing all of m_f to the controls, so the caller must have read them first, or what the
// user typed since would be lost.
void CRepoOrderDlg::TakeInstrument(bool securities, const QString& name)
{
    if (securities)
        m_f.securInstrument = name;
    else
        m_f.moneyInstrument = name;
    OnInstrumentChanged(name);
    UpdateControlStates(-1, 1);
    ClearOrderId();
    UpdateData(FALSE);
}

// Kind 1 picks an instrument and kind 0 a customer. The focus returns to where it was even when
// nothing was picked.
bool CRepoOrderDlg::PickFavourite(int kind, QString* choice)
{
    Window* focus = GetFocus();
    const bool picked = GetShellServices().RunFavorites(kind, this, choice);
    if (focus)
        focus->SetFocus();
    return picked;
}

void CRepoOrderDlg::OnMoneyButton()
{
    UpdateData(TRUE);
    // In group mode the button picks no favourite: it shows the members of the chosen group, if
    // the pop-up could be made.
    if (m_f.groupMode == 1) {
        if (!m_bTip)
            return;
        Window* button = GetDlgItem(kMoneyButton);
        RECT r{};
        button->GetWindowRect(&r);
        m_tip.Show(r.left, r.bottom, m_f.groupMembers);
        return;
    }
    QString choice;
    if (PickFavourite(1, &choice))
        TakeInstrument(false, choice);
}

void CRepoOrderDlg::OnSecurButton()
{
    UpdateData(TRUE);
    QString choice;
    if (PickFavourite(1, &choice))
        TakeInstrument(true, choice);
}

void CRepoOrderDlg::OnCustomerButton()
{
    UpdateData(TRUE);
    QString choice;
    if (!PickFavourite(0, &choice))
        return;
    m_f.customer = choice;
    UpdateData(FALSE);
}

// The key acts on the side in use, as if its button had been pressed. With no side chosen it does
// nothing.
void CRepoOrderDlg::OnFavouriteKey()
{
    UpdateData(TRUE);
    if (m_f.moneySide < 0 && m_f.securSide >= 0) {
        if (Window* combo = GetDlgItem(kSecurInstr))
            combo->SetFocus();
        OnSecurButton();
    } else if (m_f.moneySide >= 0 && m_f.securSide < 0) {
        if (Window* combo = GetDlgItem(kMoneyInstr))
            combo->SetFocus();
        OnMoneyButton();
    }
}

void CRepoOrderDlg::OnFavouriteInstrument(UINT id)
{
    UpdateData(TRUE);
    const QString favourite = GetShellServices().GetFavouriteInstrument(id);
    if (m_f.moneySide < 0 && m_f.securSide >= 0) {
        if (Window* combo = GetDlgItem(kSecurInstr))
            combo->SetFocus();
        TakeInstrument(true, favourite);
    } else if (m_f.moneySide >= 0 && m_f.securSide < 0) {
        if (Window* combo = GetDlgItem(kMoneyInstr))
            combo->SetFocus();
        // In group mode the combo holds group names, so the focus moves there but the favourite
        // instrument is not taken.
        if (m_f.groupMode == 0)
            TakeInstrument(false, favourite);
    }
}

void CRepoOrderDlg::OnFavouriteCustomer(UINT id)
{
    UpdateData(TRUE);
    m_f.customer = GetShellServices().GetFavouriteCustomer(id);
    UpdateData(FALSE);
}

LRESULT CRepoOrderDlg::OnDefaultCustomerChanged(WPARAM, LPARAM)
{
    // The pairs are opened again so that the list follows the new default customer.
    m_pairs.Reopen();
    return 0;
}

// --- sending

void CRepoOrderDlg::Press(char action)
{
    UpdateData(TRUE);
    m_strStatus.clear();
    // A new order must not carry the id of the one on the page, so the id is dropped before the
    // request is composed.
    if (action == 'N')
        ClearOrderId();
    // The result needs no test: the steps leave their message in m_strStatus, OnTransactionFailed
    // shows it, and the exchange below puts it on the page.
    DoTransaction(action);
    UpdateData(FALSE);
}

BOOL CRepoOrderDlg::ComposeRepoOrder(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync)
{
    *sync = TRUE;
    CParticipantItem firm(QString{});
    // The firm's id and name go into the order, so without the own firm nothing can be sent.
    if (!FindOwnFirm(firm)) {
        m_strStatus = MakeLocalizedString(kRoFirmNotFoundText);
        PostVoiceBeep();
        return FALSE;
    }
    MsgRepoOrder order{};
    // The terms are turned into the message here; on a term that cannot be sent, the fill step
    // fails and nothing goes out.
    if (!FillRepoOrder(m_f, static_cast<char>(kind), static_cast<std::uint32_t>(firm.id), firm.name,
                       GetLoginSecondName(), order, m_strStatus))
        return FALSE;
    record->type = kMsgTypeRepoOrder;
    record->flags = kTransactionFlags;
    // Two steps, the order into the record and the record into the request. A failure of either
    // ends the transaction before an address is set.
    if (ComposeMsgRepoOrder(order, *record) != kResultOk || CopyRecordToMessage(request, *record) != kResultOk) {
        m_strStatus = QStringLiteral("Repo order not composed");
        return FALSE;
    }
    LarnixSetMsgToAddress(request, OrderBackServerAddress().c_str());
    return TRUE;
}

BOOL CRepoOrderDlg::OnRepoReply(MsgRecord* record, LarnixMsg* reply, int sent)
{
    MsgTransactionReply parsed{};
    const BOOL accepted = JudgeTransactionReply(record, reply, sent, m_strStatus, kReplyBeepOnError, &parsed);
    if (accepted) {
        // Clearing comes first: it stops the watch for an earlier order, and after the assignment
        // it would wipe the new id.
        ClearOrderId();
        m_f.orderId = parsed.id;
        UpdateControlStates(1, 0);
    }
    // The memo goes into the history even when the order was refused, so it need not be typed
    // again.
    m_memoCombo.SaveToHistory();
    return accepted;
}

void CRepoOrderDlg::OnTransactionFailed() { ShowWarningBox(m_strStatus, this); }

// --- records dropped or pasted

int CRepoOrderDlg::OnDataDropped(CDataDriver* records, int, int)
{
    if (!records || records->GetRowCount() < 1)
        return 0;
    UpdateData(TRUE);
    // Kept because the reset below blanks it, and DropIssue decides by it where the instrument
    // goes.
    const int securSide = m_f.securSide;
    ResetFields(true);
    UpdateControlStates(0, 0);
    const QString table = records->TableName();
    if (table == QLatin1String("Issue"))
        DropIssue(*records, securSide);
    else if (table == QLatin1String(kRepoQuotesTable))
        DropRepoQuote(*records);
    UpdateData(FALSE);
    return 1;
}

void CRepoOrderDlg::DropIssue(CDataDriver& records, int securSide)
{
    const QString name = RoCell(records, "issue_name");
    // The instrument goes to the securities side if that was in use at the drop, otherwise to the
    // money side. The direction starts again at borrow: a page set to lend, 1, ends up at 0.
    const bool securities = securSide >= 0;
    if (securities) {
        m_f.securInstrument = name;
        m_f.securSide = 0;
        m_f.moneySide = -1;
    } else {
        m_f.moneyInstrument = name;
        m_f.moneySide = 0;
        m_f.securSide = -1;
    }
    BindMoneyCombo(true);
    m_f.groupMode = 0;
    SetMoneyButtonPicture();
    // The side and the name are put on the page before the instrument's currency, customer and
    // regimes are loaded for them.
    UpdateData(FALSE);
    OnInstrumentChanged(name);
    // The chosen side stays usable: the user goes on from the instrument.
    UpdateControlStates(1, 1);
}

void CRepoOrderDlg::DropRepoQuote(CDataDriver& records)
{
    m_f.moneySide = -1;
    m_f.securSide = -1;
    const std::uint32_t id = static_cast<std::uint32_t>(RoCellNumber(records, "id"));
    m_f.amount = RoCell(records, "volume");
    NormalizeAmountText(m_f.amount);
    const QChar kind = RoRepoAction(records);
    // '5' borrows money, '6' lends it, '1' borrows securities and '2' lends them. Any other
    // character leaves both sides at -1, and no regime is looked up below.
    if (kind == u'5')
        m_f.moneySide = 0;
    else if (kind == u'6')
        m_f.moneySide = 1;
    else if (kind == u'1')
        m_f.securSide = 0;
    else if (kind == u'2')
        m_f.securSide = 1;
    const QString list = RoCell(records, "list_issues");
    const QString issue = RoCell(records, "issue_name");
    // A list of instruments marks a group order. Its members are kept as they came, and the
    // group's name is looked up from them; without a list the single instrument goes to the side
    // found above.
    if (!list.isEmpty()) {
        m_f.groupMembers = list;
        FillGroupNames();
        m_f.groupMode = 1;
        m_f.moneyInstrument = GroupNameOfList(list, g_RepoGroup);
    } else {
        BindMoneyCombo(true);
        m_f.groupMode = 0;
        if (m_f.securSide >= 0)
            m_f.securInstrument = issue;
        else if (m_f.moneySide >= 0)
            m_f.moneyInstrument = issue;
    }
    m_f.quantity = RoReprinted(RoCell(records, "qty"), 0);
    const QString dcc = RoCell(records, "dcc");
    const int deliveryDays = RoCellNumber(records, "delivery_days");
    m_f.fromDay = QString::number(deliveryDays);
    m_f.customer = RoCell(records, "settl_pair");
    const QString firmName = RoCell(records, "firm_name");
    m_f.repoDays = RoCell(records, "repo_days");
    // "Any day" is a special value in the record but a check box on the page, so the box is set
    // and the number removed. The value 255 in repo_days is treated likewise.
    if (deliveryDays == kRepoAnyDay) {
        m_f.anyFromDay = true;
        m_f.fromDay.clear();
    }
    if (m_f.repoDays == QLatin1String("255")) {
        m_f.anyRepoDays = true;
        m_f.repoDays.clear();
    }
    m_f.rate = RoReprinted(RoCell(records, "rate"), 2);
    m_f.haircut = RoReprinted(RoCell(records, "haircut"), 2);
    // 65000 stands for "GTC" and 1 for "DAY"; with another value the "GTC" from ResetFields
    // remains.
    const int leave = RoCellNumber(records, "leave");
    if (leave == 65000)
        m_f.duration = QStringLiteral("GTC");
    else if (leave == 1)
        m_f.duration = QStringLiteral("DAY");
    m_f.memo = RoCell(records, "memo");
    m_f.settleCurrency = RoCell(records, "payment_currency");
    // The instrument must be set before the regime is searched, because this fills the options to
    // search in.
    if (m_f.securSide >= 0) {
        m_regime.SetInstrument(m_f.securInstrument);
    } else if (m_f.moneySide >= 0) {
        SetMoneyButtonPicture();
        m_regime.SetInstrument(m_f.moneyInstrument);
    }
    if (m_f.moneySide >= 0 || m_f.securSide >= 0) {
        // The regime is found by its name in dcc or, when that is empty, by the delivery days: 3
        // days looks for an option with text "3" and code 3. If there is none, the instrument's
        // default stays.
        const RepoRegimeOption wanted = dcc.isEmpty() ? RepoRegimeOption{QString::number(deliveryDays), deliveryDays, 0}
                                                      : RepoRegimeOption{dcc, RepoRegimeCode(dcc), 0};
        const int index = m_regime.FindOption(wanted.text, wanted.code, wanted.flag);
        if (index >= 0)
            m_regime.Select(index);
    }
    m_f.regime = m_regime.GetText();
    m_f.regimeCode = m_regime.Current().code;
    if (firmName != g_strLoginName1.Get()) {
        // Another firm's order: its terms serve a new counter order.
        CIssuesWideItem instrument;
        instrument.name = issue;
        LookupIssue(instrument);
        // The record's customer belongs to the other firm, so the own default customer takes its
        // place.
        m_f.customer = GetDefaultCustomer(instrument.depo_accounts, issue);
        ClearOrderId();
        UpdateControlStates(2, 0);
        return;
    }
    // An own order counts under its id once the exchange's table shows it so.
    ClearOrderId();
    // Set after ClearOrderId, which zeroes it. The id waits here and is not yet used as the
    // order's id.
    m_nPendingId = id;
    // Flag 1 must stand before OnWatchChanged can run, as that refuses any other flag.
    UpdateControlStates(1, 1);
    if (id != 0) {
        // The watch starts before the table is asked, so a row arriving in between is not missed.
        // A row that is already there may bring no further notice, so the handler is called
        // directly.
        m_watcher.Watch(static_cast<int>(id), GetSafeHwnd());
        if (m_watcher.Holds(static_cast<int>(id), g_strLoginName1.Get()))
            OnWatchChanged(0, 0);
    }
}

LRESULT CRepoOrderDlg::OnWatchChanged(WPARAM, LPARAM)
{
    // Insert, update and delete come in alike, and the table decides: after a deletion Holds is
    // false. The test also drops notices that arrive after the user has changed the order, because
    // the pending id is then 0.
    if (m_nPendingId == 0 || m_nFlag != 1 || !m_watcher.Holds(static_cast<int>(m_nPendingId), g_strLoginName1.Get()))
        return 0;
    // The waiting id becomes the order's id just once; later notices find nothing pending and are
    // ignored.
    m_f.orderId = m_nPendingId;
    m_nPendingId = 0;
    UpdateControlStates(1, 0);
    return 0;
}
