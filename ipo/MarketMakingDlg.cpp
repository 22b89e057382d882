/*
 * Runs the market-making page: a list of instruments with status lamps, six quote slots for the
 * chosen one, and its required and actual statistics. Choosing a list item loads the instrument,
 * clears the slots and reopens the quote table; quote events then fill the slots, and
 * DoDataExchange moves them to and from the controls. A user's edit marks its slot modified, which
 * keeps later quote events from overwriting the controls. m_bPageLive is the shared guard: the
 * edit handlers act only while it is true, so the page clears it around its own writes. Statistics
 * arrive as link messages, which update the stored records, the lamps and the alerts.
 */
#include "ipo/MarketMakingDlg.h"

#include "ipo/MMControlIds.h"
#include "ipo/resources/MarketMakingSymbols.h"

#include "alerts/AlertsList.h"
#include "toolkit/MMHiddenIssues.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/dialogs/ControlRect.h"
#include "toolkit/dialogs/CurAmountExchange.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

#include "link/Link.h"
#include "link/MsgRecord.h"
#include "link/XHandle.h"
#include "platform/ui/BitmapResources.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Font.h"
#include "platform/ui/GdiConstants.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/IssuePrice.h"
#include "tables/ExchangeClock.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ReferenceLists.h"
#include "tables/TableServices.h"
#include "tables/ValueText.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace {

constexpr UINT kMMIssueNotFound = 229;
constexpr int kMMMemoLimit = 31;
// A COLORREF holds blue in its high byte and red in its low one: 0xFF0000 is blue, 0x0000FF is red
// and 0x800080 is purple.
constexpr COLORREF kMMMarkedQuantity = 0xFF0000;
constexpr COLORREF kMMQuantityText = 0x000012;
constexpr COLORREF kMMWarningText = 0x800080;
constexpr COLORREF kMMErrorText = 0x0000FF;
// Statistics stop coming for an instrument: its lamp turns grey after two minutes.
constexpr UINT kMMLampStaleMs = 120000;
// The market-making option page's notice that the hidden instruments changed.
constexpr UINT kMMRebuildList = 2002;

// The lamps of the instrument list (red, green, grey) as the instrument box shows them.
COLORREF MMLampColour(int image)
{
    switch (image) {
    case 0: return RGB(128, 0, 0);
    case 1: return RGB(0, 128, 0);
    default: return RGB(192, 192, 192);
    }
}

}  // namespace

// Cuts the strip into three squares as wide as it is high and scales each to 13 by 13. The squares
// are added from right to left: in a strip 48 wide and 16 high, those at x = 32, 16 and 0 become
// images 0, 1 and 2, the numbers MMLampOfKind returns. On any failure the list is deleted, so a
// half-filled one is never used.
bool MMBuildLampImages(const Bitmap& lamps, ImageList& images)
{
    constexpr int kLampSize = 13;
    constexpr int kLamps = 3;
    if (!lamps.IsValid())
        return false;
    const QImage& strip = lamps.Image();
    const int square = strip.height();
    if (square <= 0 || strip.width() < kLamps * square)
        return false;
    if (!images.Create(kLampSize, kLampSize, ILC_COLORDDB, kLamps, 0))
        return false;
    for (int lamp = kLamps - 1; lamp >= 0; --lamp) {
        Bitmap image;
        const QImage cut = strip.copy(lamp * square, 0, square, square);
        if (!image.LoadFromImage(cut.scaled(kLampSize, kLampSize)) || images.Add(&image) < 0) {
            images.DeleteImageList();
            return false;
        }
    }
    return true;
}

// Everything but 'N' and 'Y' gives the grey lamp; OnTimer passes '\0' to get it.
int MMLampOfKind(char kind)
{
    return kind == 'N' ? 0 : kind == 'Y' ? 1 : 2;
}

void CMMPaintedLabel::OnPaint()
{
    PaintDc dc(GetClientWidget(), GetPaintRegion());
    const RECT client = GetClientRect();
    if (paint)
        paint(dc, client);
}

// A click on a label is handed to the page in the page's coordinates, because the page's
// OnLButtonUp is where error marks are looked up by position.
void CMMPaintedLabel::OnLButtonUp(UINT flags, POINT point)
{
    Window* page = GetParent();
    if (!page)
        return;
    ClientToScreen(&point);
    page->ScreenToClient(&point);
    page->SendMessage(WM_LBUTTONUP, flags, MAKELPARAM(static_cast<unsigned>(point.x), static_cast<unsigned>(point.y)));
}

CMarketMakingDlg::CMarketMakingDlg(StreamRegistry& registry)
    : CFECurDlg(FE_VIEWRATE, IDD_MARKET_MAKING_8_NEW),
      m_quotes(registry),
      m_customers(registry)
{
    // The code tables must exist before the code combos below, which keep a pointer to their row's
    // table.
    for (auto& codes : m_codes)
        codes = std::make_unique<WholeTable<CAssetInstrDataObject>>(registry);
    for (int index = 0; index < kMMSlotCount; ++index)
        m_customerCombos[static_cast<std::size_t>(index)] = std::make_unique<CFUAutoCompleteCBEx>(&m_customers, 0);
    for (int row = 1; row <= kMMRows; ++row)
        m_codeCombos[static_cast<std::size_t>(row - 1)] = std::make_unique<CInstrDataKeyCombo>(&RowCodes(row));
    // 0xFFFFFFFF is no RGB colour, so the first UpdateEntryState finds every slot's colour changed
    // and sets it.
    m_slotColours.fill(0xFFFFFFFF);
    m_warnings = MakeWarnings();
    // The alerts list is looked up when the alert fires, not here, so it may be created after the
    // page or be absent.
    fireRuleAlert = [](const QString& name) {
        if (g_pAlertsList)
            g_pAlertsList->GetImpl().FireMMRuleAlert(name);
    };
    keysStep = [] {
        // The high bit of GetKeyState says that the key is down; the low bit is only its toggle
        // state.
        return MMPriceStepOfKeys((GetKeyState(VK_SHIFT) & 0x8000) != 0, (GetKeyState(VK_CONTROL) & 0x8000) != 0);
    };
    MapPageMessages();
}

CMarketMakingDlg::~CMarketMakingDlg()
{
    // Destroyed here and not left to the base destructor, because by then this class's OnDestroy
    // could no longer run and its members would be gone.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CMarketMakingDlg::Create(Window* parent, const QString&)
{
    return CFECurDlg::Create(IDD_MARKET_MAKING_8_NEW, parent);
}

UINT CMarketMakingDlg::GetNewWindowCommand() { return ID_WINDOW_MARKETMAKING; }

QString CMarketMakingDlg::GetNewWindowText()
{
    static const QString text = MakeLocalizedString(IDS_MNUITEMMM);
    return text;
}

QString CMarketMakingDlg::QuerySettingsKey() { return QStringLiteral("CMarketMakingDlg"); }

// The page's smallest size ends at the lower right corner of the IDC_DELEDIT button, so that
// control must stay the outermost one. If it is absent no minimum is set.
void CMarketMakingDlg::GetMinSize(SIZE* size)
{
    RECT r{};
    *size = ControlClientRect(*this, IDC_DELEDIT, r) ? SIZE{r.right, r.bottom} : SIZE{0, 0};
}

void CMarketMakingDlg::MapPageMessages()
{
    MapNotify(LVN_ITEMCHANGED, IDC_ISSUESLIST, [this](NMHDR*, LRESULT*) { OnInstrumentSelected(); });
    MapMessage(WM_FE_WATCHCHANGED, &CMarketMakingDlg::OnWatchChanged);
    MapMessage(WM_FE_SETVIEWRATE, &CMarketMakingDlg::OnMMSetViewRate);
    MapMessage(WM_FE_DEFCUSTCHANGED, &CMarketMakingDlg::OnDefCustChanged);
    MapMessage(WM_LINK_MMSTAT, &CMarketMakingDlg::OnMMStat);
    MapCommand(kMMRebuildList, [this] { OnRebuildList(); });
    MapCommand(IDC_UPDATE, [this] { OnSend(); });
    MapCommand(IDC_WITHDRAW, [this] { OnDelete(); });
    MapCommand(IDC_DELEDIT, [this] { OnDelEdit(); });
    MapControlRange(BN_CLICKED, IDC_WITHDRAW_BID1, IDC_WITHDRAW_ASK3,
                    [this](UINT id) { OnClearSlot(MMSlotOfId(id, IDC_WITHDRAW_BID1, IDC_WITHDRAW_ASK1)); });
    MapControlRange(EN_CHANGE, IDC_PRICE_BID1, IDC_PRICE_ASK3,
                    [this](UINT id) { OnPriceChange(MMSlotOfId(id, IDC_PRICE_BID1, IDC_PRICE_ASK1)); });
    MapControlRange(EN_CHANGE, IDC_QUANTITY_BID1, IDC_QUANTITY_ASK3,
                    [this](UINT id) { OnQuantityChange(MMSlotOfId(id, IDC_QUANTITY_BID1, IDC_QUANTITY_ASK1)); });
    MapControlRange(CBN_SELENDOK, IDC_CUSTOMER_BID1, IDC_CUSTOMER_ASK3,
                    [this](UINT id) { OnCustomerSelected(MMSlotOfId(id, IDC_CUSTOMER_BID1, IDC_CUSTOMER_ASK1)); });
    MapControlRange(CBN_SELCHANGE, IDC_ISSUE1, IDC_ISSUE3,
                    [this](UINT id) { OnIssueCodeChanged(static_cast<int>(id) - IDC_ISSUE1 + 1); });
    MapControl(CBN_SELCHANGE, IDC_REG1, [this] { OnTermsChanged(); });
    MapControl(CBN_SELCHANGE, IDC_REG2, [this] { OnTermsChanged(); });
    MapControl(CBN_SELENDOK, IDC_MM_MEMO, [this] { OnMemoChanged(); });
    MapControl(CBN_SELCHANGE, IDC_MM_MEMO, [this] { OnMemoChanged(); });
    for (UINT id : {IDC_SPR1_BTN, IDC_SPR2_BTN, IDC_AMT_RADIO, IDC_VOL_RADIO})
        MapCommand(id, [this] { OnStatOptionChanged(); });
    MapEntryAids();
}

// Binds the controls first, then loads them, then registers for statistics, and only at the end
// lets edits count. The base's call already runs one data exchange, at a time when the slots'
// edits have no windows yet.
BOOL CMarketMakingDlg::OnInitDialog()
{
    m_nCheckResult = 0;
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_MARKET_MAKING_8_NEW, this);
    for (int row = 1; row <= kMMRows; ++row)
        m_codeCombos[static_cast<std::size_t>(row - 1)]->SubclassDlgItem(IDC_ISSUE1 + row - 1, this);
    for (int index = 0; index < kMMSlotCount; ++index) {
        const auto i = static_cast<std::size_t>(index);
        m_priceEdits[i].SubclassDlgItem(MMPriceId(index), this);
        m_quantityEdits[i].SubclassDlgItem(MMQuantityId(index), this);
        m_errorMarks[i].SubclassDlgItem(MMErrorId(index), this);
        // The index is captured by value: the label keeps this callback long after the loop has
        // ended.
        m_errorMarks[i].paint = [this, index](Dc& dc, const RECT& client) { PaintErrorMark(index, dc, client); };
        m_customerCombos[i]->SubclassDlgItem(MMCustomerId(index), this);
        m_customerCombos[i]->ShowWindow(SW_SHOW);
    }
    m_instrumentBox.SubclassDlgItem(IDC_ISSUENAME, this);
    m_instrumentBox.paint = [this](Dc& dc, const RECT& client) { PaintInstrumentName(dc, client); };

    m_memoCombo.SetHistory(&GetMemoHistory());
    m_memoCombo.SubclassDlgItem(IDC_MM_MEMO, this);
    m_memoCombo.LimitText(kMMMemoLimit);
    // Without the pay condition table IDC_REG1 stays an unbound control, and m_currCombo stays
    // null.
    if (g_pPayShortConditionDataObject) {
        m_currCombo = std::make_unique<CDataKeyCombo>(g_pPayShortConditionDataObject, 0, 1);
        m_currCombo->SubclassDlgItem(IDC_REG1, this);
    }
    m_regCombo.SubclassDlgItem(IDC_REG2, this);
    m_list.SubclassDlgItem(IDC_ISSUESLIST, this);
    if (Window* spare = GetDlgItem(IDC_SPREM))
        spare->ShowWindow(SW_HIDE);

    // Without its lamps the list cannot show the statistics: the page then works without them and the
    // link posts it none.
    const bool lampsReady = BuildListImages();
    if (lampsReady)
        m_list.SetImageList(&m_lampImages, LVSIL_SMALL);

    const struct {
        UINT bitmap;
        std::initializer_list<UINT> buttons;
    } pictures[] = {
        {IDB_WITHDRAW,
         {IDC_WITHDRAW_BID1, IDC_WITHDRAW_BID2, IDC_WITHDRAW_BID3, IDC_WITHDRAW_ASK1, IDC_WITHDRAW_ASK2, IDC_WITHDRAW_ASK3}},
        {IDB_PLUS, {IDC_PLUS_BID1, IDC_PLUS_BID2, IDC_PLUS_BID3, IDC_PLUS_ASK1, IDC_PLUS_ASK2, IDC_PLUS_ASK3, IDC_PLUS}},
        {IDB_MINUS,
         {IDC_MINUS_BID1, IDC_MINUS_BID2, IDC_MINUS_BID3, IDC_MINUS_ASK1, IDC_MINUS_ASK2, IDC_MINUS_ASK3, IDC_MINUS}},
        {IDB_BID_COPY, {IDC_A_1, IDC_A_2, IDC_A_3}},
        {IDB_ASK_COPY, {IDC_B_1, IDC_B_2, IDC_B_3}},
    };
    // pictures is indexed by the size of m_buttonImages, so the two must have the same number of
    // entries in the same order. The bitmaps are members because each button is given a pointer to
    // its picture and uses it for as long as it lives.
    for (std::size_t which = 0; which < m_buttonImages.size(); ++which) {
        Bitmap& picture = m_buttonImages[which];
        if (!LoadMappedBitmapResource(picture, pictures[which].bitmap))
            continue;
        for (UINT id : pictures[which].buttons)
            if (Window* button = GetDlgItem(static_cast<int>(id)))
                button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&picture));
    }

    m_quotes.ownerWnd = GetSafeHwnd();
    UpdateData(FALSE);
    UpdateEntryState();
    UpdateControlState();
    SetInstrumentCurrency(nullptr);
    // Comes after the controls are bound, since a statistics message writes to the list at once.
    if (lampsReady) {
        if (g_pHiddenIssues)
            g_pHiddenIssues->SetWindow(GetSafeHwnd());
        SetMarketMakingWindow(GetSafeHwnd());
    }
    // Set last, so that none of the loading above counts as an edit by the user.
    m_bPageLive = true;
    return TRUE;
}

// Both registrations are global and would otherwise go on naming a window that no longer exists.
// They are withdrawn even when the lamps failed and nothing was registered.
void CMarketMakingDlg::OnDestroy()
{
    CFECurDlg::OnDestroy();
    SetMarketMakingWindow(Hwnd{});
    if (g_pHiddenIssues)
        g_pHiddenIssues->SetWindow(Hwnd{});
}

// Looks the current instrument up afresh under its name. With no instrument chosen it returns
// false without a lookup, leaving an item with an empty name.
bool CMarketMakingDlg::LookupInstrument(CIssuesWideItem& issue) const
{
    issue.name = m_strInstrument;
    return !issue.name.isEmpty() && LookupIssue(issue);
}

// The list sends its change notice for deselection and focus changes too. No selection, or the
// same name again, therefore leaves the page and whatever the user has typed as they are.
void CMarketMakingDlg::OnInstrumentSelected()
{
    const int item = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (item < 0)
        return;
    const QString name = m_list.GetItemText(item, 0);
    if (name == m_strInstrument)
        return;
    // Stays false until the new instrument is fully loaded; when the lookup fails it stays false,
    // and the page takes no entries.
    m_bPageLive = false;
    m_nSpreadVariant = 0;
    CIssuesWideItem issue;
    issue.name = name;
    if (!LookupIssue(issue)) {
        // Nothing of the previous instrument may stay where the new one's name would be shown.
        ResetPage();
        // Set after ResetPage, which ends by clearing the status text.
        m_strStatus = MakeLocalizedString(kMMIssueNotFound);
        SetDlgItemText(IDC_MM_REPLY, m_strStatus);
        return;
    }
    // Name and issue are set before the steps below, because the view rate, the regime combo and
    // the statistics all read them.
    m_strInstrument = name;
    m_issue = issue;
    m_slots.instrumentFlags = issue.type;
    m_customers.SetCurrency(issue.HasFlags800And10000000() ? QString() : issue.settl_currency);
    m_customers.SetWatchedIssue(issue.name);
    // An issue precision of 0 or 1 falls back to the page's own price precision; from 2 upwards
    // the issue's value is used.
    const int digits = issue.prec < 2 ? GetPricePrecision() : issue.prec;
    for (auto& edit : m_priceEdits)
        edit.SetMaxDigits(digits, issue.frac);
    for (auto& edit : m_quantityEdits)
        edit.SetOfferRestore(true);
    // The slots are emptied before the currency changes, so no amount of the previous instrument
    // is shown in the new one's currency.
    m_slots.ClearSlots();
    SetInstrumentCurrency(&issue);
    m_slots.currKey.clear();
    m_slots.regKey = QStringLiteral(" ");
    // Quote-board instruments get no default terms; UpdateControlState disables their two terms
    // combos.
    if (!(issue.type & kMMQuoteBoardFlag)) {
        FillRegimeCombo();
        ApplyTermsDefaults(issue);
    }
    // Reopening is needed only when the table follows another instrument.
    if (m_quotes.quoteIssue != issue.name) {
        m_quotes.quoteIssue = issue.name;
        m_quotes.Reopen();
    }
    FinishChoice();
    m_bPageLive = true;
}

void CMarketMakingDlg::ApplyTermsDefaults(const CIssuesWideItem& issue)
{
    // The rows are copied while the table is locked, and the defaults are worked out after the
    // lock is released. Without the table the list is empty and MMTermsDefaults decides from the
    // issue alone.
    std::vector<MMPayConditionRow> rows;
    if (CPayConditionDataObject* conditions = g_pPayConditionDataObject) {
        const TableLock lock = conditions->LockRows();
        for (int row = 0; conditions->SelectItem(row); ++row)
            rows.push_back({conditions->Current().item_name, conditions->Current().item_value});
    }
    const MMTerms terms = MMTermsDefaults(issue, rows);
    m_slots.currKey = terms.curr;
    m_slots.regKey = terms.reg;
}

// What choosing an instrument and Esc both end with.
void CMarketMakingDlg::FinishChoice()
{
    m_slots.ResetShared();
    m_strStatus.clear();
    UpdateData(FALSE);
    // The order matters: UpdateEntryState may enable Send, and UpdateControlState then disables it
    // together with both withdraw buttons, since a page just filled has nothing to send or delete
    // yet.
    UpdateEntryState();
    UpdateControlState();
    for (auto& combo : m_codeCombos)
        combo->SetCurSel(-1);
    ShowStatistics();
    EnableVariantRadios();
    m_instrumentBox.Invalidate();
}

// A null issue resets the page to US dollars.
void CMarketMakingDlg::SetInstrumentCurrency(const CIssuesWideItem* issue)
{
    SetMenuFlags(2);
    const QString code = issue ? issue->price_currency : QStringLiteral("USD");
    // SendMessage returns only when the message has been handled, so the address of the local
    // string stays valid for as long as it is used.
    SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&code), 0);
}

void CMarketMakingDlg::FillRegimeCombo()
{
    if (!m_regCombo.GetSafeHwnd())
        return;
    CIssuesWideItem issue;
    // m_strInstrument must already be set: with an unknown instrument the flags are 0 and the
    // texts are built as for an instrument without flags.
    const std::uint32_t flags = LookupInstrument(issue) ? issue.type : 0;
    QStringList names;
    if (CUserClearingDataObject* clearing = g_pUserClearingDataObject) {
        const TableLock lock = clearing->LockRows();
        for (int row = 0; clearing->SelectItem(row); ++row)
            names << clearing->Current().item_name;
    }
    // This also drops the selection; the data exchange in FinishChoice selects m_slots.regKey
    // again.
    m_regCombo.ResetContent();
    for (const QString& text : MMRegimeTexts(names, flags))
        m_regCombo.AddString(text);
}

// Esc empties the page but keeps it open, as the base's OnCancel is not called. The deselection
// brings a change notice that OnInstrumentSelected ignores, so the reset is made here.
void CMarketMakingDlg::OnCancel()
{
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    ResetPage();
    UpdateData(FALSE);
}

// Leaves the page without an instrument: the name, the issue, the flags, the quotes and the slots
// are all cleared, as each is read on its own elsewhere. The page stays not live until an
// instrument is chosen, so edits made meanwhile mark no slot.
void CMarketMakingDlg::ResetPage()
{
    m_bPageLive = false;
    m_nSpreadVariant = 0;
    m_strInstrument.clear();
    m_issue = CIssuesWideItem();
    m_slots.instrumentFlags = 0;
    if (!m_quotes.quoteIssue.isEmpty()) {
        m_quotes.quoteIssue.clear();
        m_quotes.Reopen();
    }
    m_slots.ClearSlots();
    for (auto& combo : m_codeCombos)
        combo->EnableWindow(FALSE);
    m_slots.currKey.clear();
    m_slots.regKey = QStringLiteral(" ");
    if (Window* reg = GetDlgItem(IDC_REG2))
        reg->SetWindowText(QString());
    FinishChoice();
    m_bPageLive = false;
}

void CMarketMakingDlg::EnableVariantRadios()
{
    for (UINT id : {IDC_SPR1_BTN, IDC_SPR2_BTN})
        if (Window* radio = GetDlgItem(static_cast<int>(id)))
            radio->EnableWindow(m_bSpreadVariantsAvailable ? TRUE : FALSE);
}

// The codes offered for an ask depend on its customer and on the accounts in m_issue, so m_issue
// must be current. While the combo has no window only the row's table is told.
void CMarketMakingDlg::BindRowCodes(int row, const QString& customer)
{
    CInstrDataKeyCombo& combo = *m_codeCombos[static_cast<std::size_t>(row - 1)];
    const QString accounts = ResolveSettlPair(m_issue.depo_accounts, customer);
    if (combo.GetSafeHwnd())
        RowCodes(row).BindInstrumentCombo(combo, m_strInstrument, customer, accounts);
    else
        RowCodes(row).SetSettlPair(m_strInstrument, customer, accounts);
}

// Runs in both directions: UpdateData(FALSE) loads the controls and UpdateData(TRUE) saves them.
// The shared fields are exchanged every time, the slots only under the condition in the loop
// below.
void CMarketMakingDlg::DoDataExchange(DataExchange* dx)
{
    CFECurDlg::DoDataExchange(dx);
    DDX_Text(dx, IDC_MM_CURRENCY, m_strCurrency);
    DDX_Text(dx, IDC_MM_REPLY, m_strStatus);
    DDX_DataKeyCombo(dx, IDC_REG2, m_slots.regKey);
    DDX_DataKeyCombo(dx, IDC_REG1, m_slots.currKey);
    DDX_CBString(dx, IDC_MM_MEMO, m_slots.memoText);
    DDX_Radio(dx, IDC_SPR1_BTN, m_nSpreadVariant);
    DDX_Radio(dx, IDC_AMT_RADIO, m_nShowVolume);
    // The page's own writes are no edits of the user's.
    const bool live = m_bPageLive;
    m_bPageLive = false;
    const bool load = !dx->m_bSaveAndValidate;
    if (load && !m_strInstrument.isEmpty()) {
        // Each load refreshes m_issue first, since the codes bound next are resolved from its
        // accounts.
        LookupInstrument(m_issue);
        // A customer the user chose and has not sent yet stays the one the row's codes follow.
        for (int row = 1; row <= kMMRows; ++row) {
            const CMMQuoteItem& ask = m_slots.Slot(CMMSlots::AskIndex(row));
            BindRowCodes(row, ask.modified ? GetDlgItemText(MMCustomerId(CMMSlots::AskIndex(row))) : ask.settl_pair);
        }
    }
    const QString issueName = m_strInstrument;
    const BcdTextConverter issuePrice = [issueName](QString& text, std::uint8_t* value, BcdFormat format, int direction) {
        ExchangeIssuePrice(text, value, format, issueName, direction == kBcdTextLoad);
    };
    const BcdTextConverter quantity = [issueName](QString& text, std::uint8_t* value, BcdFormat format, int direction) {
        ExchangeBcdValue(text, value, format, issueName, direction == kBcdTextLoad);
    };
    for (int index = 0; index < kMMSlotCount; ++index) {
        // A slot is exchanged when its modified state equals the save direction. Loading takes the
        // unmodified slots, so a quote event cannot overwrite what the user is typing; saving
        // takes the modified ones, so untouched quotes are not rewritten from rounded text.
        // m_bExchangeAll lifts the rule for a change of currency.
        CMMQuoteItem& slot = m_slots.Slot(index);
        const auto i = static_cast<std::size_t>(index);
        // The base's first exchange comes before the slots' edits are bound.
        if (!m_priceEdits[i].GetSafeHwnd() || (!m_bExchangeAll && slot.modified != dx->m_bSaveAndValidate))
            continue;
        DDX_CBString(dx, MMCustomerId(index), slot.settl_pair);
        if (!CMMSlots::IsBid(index) && m_codeCombos[static_cast<std::size_t>(CMMSlots::RowOf(index) - 1)]->GetSafeHwnd())
            DDX_DataKeyCombo(dx, IDC_ISSUE1 + CMMSlots::RowOf(index) - 1, slot.issue_code);
        // The edit shows the price in the view currency, so the rate in force during this call
        // decides how the text is read or written.
        DDX_CurAmount(dx, m_priceEdits[i], slot.amount, GetViewRate(), &issuePrice);
        DDX_BcdText(&quantity, slot.qty, dx, m_quantityEdits[i], kBcdQuantity);
    }
    m_bPageLive = live;
}

// Converts the shown prices by saving them under the old rate and loading them under the new one.
// Every slot takes part, modified or not, since all of them must change currency together.
LRESULT CMarketMakingDlg::OnMMSetViewRate(WPARAM wParam, LPARAM lParam)
{
    m_bExchangeAll = true;
    const QString code = ViewRateText(wParam);
    // UpdateData comes last in the chain, so nothing is saved when the page is not live or the
    // currency stays the same. It must also run before OnSetViewRate, while the texts still match
    // the current rate.
    const bool saved = m_bPageLive && !code.isEmpty() && code != GetViewRate().currency && UpdateData(TRUE);
    OnSetViewRate(wParam, lParam);
    m_strCurrency = GetViewRate().currency;
    SetDlgItemText(IDC_MM_CURRENCY, m_strCurrency);
    // Loaded again only after a successful save: otherwise stale slot values would replace what
    // stands in the edits.
    if (saved)
        UpdateData(FALSE);
    ShowStatistics();
    m_bExchangeAll = false;
    return 1;
}

// A null quote asks only for a reload. Otherwise the slots take the event in, and a negative index
// means that it concerns none of them. The closing load skips modified slots, so an entry in
// progress survives it.
LRESULT CMarketMakingDlg::OnWatchChanged(WPARAM wParam, LPARAM lParam)
{
    const auto* quote = reinterpret_cast<const CMMQuoteItem*>(lParam);
    if (!quote) {
        UpdateData(FALSE);
        return 0;
    }
    const int event = static_cast<int>(wParam);
    const int index = m_slots.ApplyQuoteEvent(*quote, event, GetViewRate().currency);
    if (index < 0)
        return 0;
    if (event == kMMQuoteDelete) {
        UpdateEntryState();
    } else {
        for (UINT id : {IDC_WITHDRAW, IDC_DELEDIT})
            if (Window* button = GetDlgItem(static_cast<int>(id)))
                button->EnableWindow(TRUE);
    }
    UpdateData(FALSE);
    return 0;
}

LRESULT CMarketMakingDlg::OnDefCustChanged(WPARAM, LPARAM)
{
    m_customers.Reopen();
    return 0;
}

// The first edit of a slot also fills in the default customer; later edits do not, so a customer
// the user has cleared stays cleared.
void CMarketMakingDlg::OnPriceChange(int index)
{
    if (!m_bPageLive)
        return;
    const MMEditResult result = m_slots.PriceChanged(index);
    if (result.becameModified)
        FillDefaultCustomer(index);
    if (result.refreshState)
        UpdateEntryState();
}

void CMarketMakingDlg::OnQuantityChange(int index)
{
    if (!m_bPageLive)
        return;
    Window* cv = GetDlgItem(IDC_CV);
    // True while CV writes its quantities or holds the focus, so that QuantityChanged can tell
    // these changes from typing.
    const bool focusOnCv = m_bWritingVolumes || (cv && Window::GetFocus() == cv);
    // Packs both sets of marks into one number to see whether the call below alters any. With bid
    // row 1 (1) and ask row 2 (2) marked it is 1 | (2 << 3) = 17. Only a change of marks calls for
    // a new text colour.
    const int marks = m_slots.bidMarks | (m_slots.askMarks << kMMRows);
    const MMEditResult result = m_slots.QuantityChanged(index, focusOnCv);
    if (marks != (m_slots.bidMarks | (m_slots.askMarks << kMMRows)))
        m_quantityEdits[static_cast<std::size_t>(index)].Invalidate();
    if (result.becameModified)
        FillDefaultCustomer(index);
    if (result.refreshState)
        UpdateEntryState();
}

// The default is the first customer in the table, and it goes only into an empty combo.
void CMarketMakingDlg::FillDefaultCustomer(int index)
{
    CFUAutoCompleteCBEx& combo = *m_customerCombos[static_cast<std::size_t>(index)];
    if (!combo.GetSafeHwnd())
        return;
    QString key;
    {
        const TableLock lock = m_customers.LockRows();
        if (m_customers.GetCount() <= 0 || !combo.GetWindowText().isEmpty() || !m_customers.SelectItem(0))
            return;
        m_customers.GetCellText(0, key);
    }
    // Written after the lock is released, so handlers that run on the new text do not find the
    // table still locked by this call.
    combo.SetWindowText(key);
}

void CMarketMakingDlg::OnCustomerSelected(int index)
{
    if (!m_bPageLive)
        return;
    const QString customer = GetDlgItemText(MMCustomerId(index));
    m_slots.SetModified(index);
    // An ask's instrument codes belong to its customer, so its code combo is filled anew; bid rows
    // have no such combo.
    if (!CMMSlots::IsBid(index))
        BindRowCodes(CMMSlots::RowOf(index), customer);
    UpdateEntryState();
}

void CMarketMakingDlg::OnIssueCodeChanged(int row)
{
    if (!m_bPageLive)
        return;
    m_slots.SetModified(CMMSlots::AskIndex(row));
    UpdateEntryState();
}

void CMarketMakingDlg::OnTermsChanged()
{
    if (!m_bPageLive)
        return;
    // The first choice changes the combos' background, since OnCtlColor paints them in the
    // unmodified colour until termsChosen is set.
    if (m_slots.ChooseTerms()) {
        for (UINT id : {IDC_REG1, IDC_REG2})
            if (Window* combo = GetDlgItem(static_cast<int>(id)))
                combo->Invalidate();
    }
    UpdateEntryState();
}

void CMarketMakingDlg::OnMemoChanged()
{
    if (!m_bPageLive)
        return;
    if (m_slots.ChooseMemo())
        m_memoCombo.Invalidate();
    UpdateEntryState();
}

void CMarketMakingDlg::UpdateEntryState()
{
    RECT area{};
    bool first = true;
    for (int id = static_cast<int>(IDC_QUANTITY_BID1); id <= static_cast<int>(IDC_QUANTITY_ASK3); ++id) {
        Window* edit = GetDlgItem(id);
        if (!edit)
            continue;
        RECT r;
        edit->GetWindowRect(&r);
        ScreenToClient(&r);
        // The first rectangle is taken as it is: joined with the empty start value, the area would
        // reach to the page's origin.
        if (first)
            area = r;
        area = RECT{std::min(area.left, r.left), std::min(area.top, r.top), std::max(area.right, r.right),
                    std::max(area.bottom, r.bottom)};
        first = false;
    }
    for (int index = 0; index < kMMSlotCount; ++index) {
        const auto i = static_cast<std::size_t>(index);
        const COLORREF colour = m_slots.SlotColour(index);
        // The edits are recoloured only on a real change, because this method runs after almost
        // every edit.
        if (colour != m_slotColours[i]) {
            m_slotColours[i] = colour;
            m_priceEdits[i].SetBackColor(colour);
            m_quantityEdits[i].SetBackColor(colour);
        }
        m_customerCombos[i]->SetBackColor(colour);
        if (!CMMSlots::IsBid(index))
            m_codeCombos[static_cast<std::size_t>(CMMSlots::RowOf(index) - 1)]->SetBackColor(colour);
    }
    const bool sendable = m_slots.UpdateEntryState();
    if (Window* send = GetDlgItem(IDC_UPDATE))
        send->EnableWindow(sendable ? TRUE : FALSE);
    if (GetSafeHwnd())
        InvalidateRect(&area, FALSE);
}

void CMarketMakingDlg::UpdateControlState()
{
    for (UINT id : {IDC_WITHDRAW, IDC_UPDATE, IDC_DELEDIT})
        if (Window* button = GetDlgItem(static_cast<int>(id)))
            button->EnableWindow(FALSE);
    const std::uint32_t flags = m_slots.instrumentFlags;
    // The terms are fixed for quote-board instruments and for those with both settlement flags.
    // The comparison with the whole mask matters: one of the two flags alone leaves the combos
    // enabled, as does having no instrument, when the flags are 0.
    const bool fixedTerms = (flags & kMMQuoteBoardFlag) || (flags & kMMBothSettlFlags) == kMMBothSettlFlags;
    for (UINT id : {IDC_REG1, IDC_REG2})
        if (Window* combo = GetDlgItem(static_cast<int>(id)))
            combo->EnableWindow(fixedTerms ? FALSE : TRUE);
    for (auto& combo : m_codeCombos)
        if (combo->GetSafeHwnd())
            combo->EnableWindow((flags & kMMQuoteBoardFlag) ? TRUE : FALSE);
}

// The returned brush is used after this method has ended, which is why the unmodified background
// comes from the member m_slotBrush and not from a local one.
const Brush* CMarketMakingDlg::OnCtlColor(Dc* dc, Window* control, UINT ctlColor)
{
    const Brush* brush = CFECurDlg::OnCtlColor(dc, control, ctlColor);
    if (!control)
        return brush;
    const int id = control->GetDlgCtrlID();
    if (id == IDC_MM_REPLY) {
        dc->SetTextColor(m_nCheckResult == 2 ? kMMWarningText : m_nCheckResult == 3 ? kMMErrorText : 0);
    } else if (id == IDC_MM_MEMO) {
        if (!m_slots.memoChosen) {
            dc->SetBkColor(kMMUnmodifiedColour);
            return &m_slotBrush;
        }
    } else if (id == IDC_REG1 || id == IDC_REG2) {
        if (!m_slots.termsChosen) {
            dc->SetBkColor(kMMUnmodifiedColour);
            return &m_slotBrush;
        }
    } else if (COLORREF colour = 0; MMStatTextColour(id, m_statFlags, m_nSpreadVariant, m_nShowVolume == 1, colour)) {
        dc->SetTextColor(colour);
    } else if (id >= static_cast<int>(IDC_QUANTITY_BID1) && id <= static_cast<int>(IDC_QUANTITY_ASK3)) {
        const int index = MMSlotOfId(static_cast<UINT>(id), IDC_QUANTITY_BID1, IDC_QUANTITY_ASK1);
        // Quantities computed by CV are blue for as long as their row is marked.
        dc->SetTextColor(m_slots.RowMarked(index) ? kMMMarkedQuantity : kMMQuantityText);
    }
    return brush;
}

// The label stays in place and draws nothing while its slot has no error; clicking it shows the
// slot's status text through OnLButtonUp.
void CMarketMakingDlg::PaintErrorMark(int index, Dc& dc, const RECT& client)
{
    const CMMQuoteItem& slot = m_slots.Slot(index);
    if (slot.error_mark == 0)
        return;
    dc.FrameRect(client, Brush(RGB(0, 0, 0)));
    dc.SelectObject(GetStockFont(SYSTEM_FONT));
    dc.SetTextColor(RGB(255, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    RECT text = client;
    dc.DrawText(QStringLiteral("!"), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CMarketMakingDlg::PaintInstrumentName(Dc& dc, const RECT& client)
{
    if (m_strInstrument.isEmpty())
        return;
    // The background is taken from the list item's lamp, so an instrument that is not in the list,
    // a hidden one for example, leaves the box undrawn.
    const int item = FindListItem(m_strInstrument);
    if (item < 0)
        return;
    dc.FillSolidRect(client, MMLampColour(m_list.GetItemImage(item)));
    Font font;
    const int dpi = dc.GetDeviceCaps(LOGPIXELSY) > 0 ? dc.GetDeviceCaps(LOGPIXELSY) : 96;
    // The size is in tenths of a point and comes to three quarters of the box height: 20 pixels at
    // 96 dpi give 20 * 2160 / 4 / 96 = 112, or 11.2 points, about 15 pixels. The fallback to 96
    // keeps a zero dpi out of the division.
    font.CreatePointFont((client.bottom - client.top) * 2160 / 4 / dpi, QStringLiteral("Tahoma"));
    dc.SelectObject(font);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc.SetBkMode(TRANSPARENT);
    RECT text = client;
    dc.DrawText(m_strInstrument, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CMarketMakingDlg::OnLButtonUp(UINT flags, POINT point)
{
    // Cleared first, so a click beside the marks empties the reply line.
    m_strStatus.clear();
    for (int index = 0; index < kMMSlotCount; ++index) {
        Window* mark = GetDlgItem(MMErrorId(index));
        if (!mark || !mark->IsWindowVisible())
            continue;
        RECT r;
        mark->GetWindowRect(&r);
        ScreenToClient(&r);
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) {
            m_strStatus = m_slots.Slot(index).status_text;
            break;
        }
    }
    SetDlgItemText(IDC_MM_REPLY, m_strStatus);
    CFECurDlg::OnLButtonUp(flags, point);
}

// --- statistics: the instrument list and its lamps

const MsgMMStat* CMarketMakingDlg::ActualStat(const QString& name) const
{
    // find is used because operator[] would add an empty record, and OnInstrumentStat would then
    // take the instrument for one already listed.
    const auto it = m_actualStats.find(name);
    return it == m_actualStats.end() ? nullptr : &it->second;
}

const MsgMMStat* CMarketMakingDlg::RequiredStat(const QString& name) const
{
    const auto it = m_requiredStats.find(name);
    return it == m_requiredStats.end() ? nullptr : &it->second;
}

// Records of kind 'R' hold the requirements and are only stored. Every other kind holds actual
// figures and also drives the lamp, the alert and the list of failing instruments.
LRESULT CMarketMakingDlg::OnMMStat(WPARAM, LPARAM lParam)
{
    // The copy is the window layer's, freed after this returns; null when the link could not copy it.
    auto* msg = reinterpret_cast<const LarnixMsg*>(lParam);
    if (!msg)
        return 0;
    MsgRecord record{};
    MsgMMStat stat{};
    const bool parsed = CopyMessageToRecord(record, msg) == kResultOk && ParseMsgMMStat(stat, record) == kResultOk;
    // Freed before the result is tested, so a message that fails to parse does not leak its
    // record.
    FreeMsgRecord(record);
    if (!parsed)
        return 0;
    // The search stops at the end of the array, so a name that fills the whole field without a
    // terminator is read correctly.
    const char* nameEnd = std::find(std::begin(stat.name), std::end(stat.name), '\0');
    const QString name = QString::fromLatin1(stat.name, static_cast<int>(nameEnd - stat.name));
    // A record that names no instrument belongs to none: it would only add a blank item.
    if (name.isEmpty())
        return 0;
    if (stat.kind == 'R') {
        m_requiredStats[name] = stat;
    } else {
        // Must run before the record is stored: it adds a list item only while m_actualStats does
        // not know the name.
        OnInstrumentStat(name, stat.kind);
        const MsgMMStat* previous = ActualStat(name);
        // Worked out before the assignment below overwrites the record that previous points to.
        // Only a change from 'Y' to 'N' counts, so a first record of 'N' or a repeated one fires
        // no alert.
        const bool turnedUnfulfilled = stat.kind == 'N' && previous && previous->kind == 'Y';
        m_actualStats[name] = stat;
        if (turnedUnfulfilled && fireRuleAlert)
            fireRuleAlert(name);
        if (stat.kind == 'N')
            ForwardFailingInstruments();
    }
    if (name == m_strInstrument)
        ShowStatistics();
    return 0;
}

void CMarketMakingDlg::ForwardFailingInstruments()
{
    Window* main = AfxGetMainWnd();
    if (!main)
        return;
    // The first name sent starts the alert's list afresh, so that it holds exactly the failing ones.
    bool first = true;
    // Loops over a copy because the receiver runs inside SendMessage and could change the global
    // list. Every kind but 'Y' counts as failing, and hidden instruments are included. As the
    // caller has just stored an 'N', at least one name is sent and the old list is always
    // replaced.
    for (const QString& name : QStringList(g_MMStatIssues)) {
        const MsgMMStat* actual = ActualStat(name);
        if (!actual || actual->kind == 'Y')
            continue;
        main->SendMessage(WM_MAIN_FORWARD, reinterpret_cast<WPARAM>(&name), first ? 1 : 0);
        first = false;
    }
}

void CMarketMakingDlg::OnStatOptionChanged()
{
    // Brings the radio buttons into m_nSpreadVariant and m_nShowVolume, which ShowStatistics
    // reads.
    UpdateData(TRUE);
    ShowStatistics();
}

// The result is a percentage in BCD. It stays zero when the instrument or its listing rule is
// unknown or the value does not convert, so ShowStatistics then treats the session as having no
// time left.
void CMarketMakingDlg::RemainingSessionShare(std::uint8_t (&share)[4]) const
{
    std::memset(share, 0, sizeof share);
    CIssuesWideItem issue;
    std::uint8_t startHour = 0, startMinute = 0, endHour = 0, endMinute = 0;
    if (!LookupInstrument(issue) || !GetListingRule(issue.lstg, startHour, startMinute, endHour, endMinute))
        return;
    const double value = MMRemainingSessionShare(ExchangeClockNow(), startHour, startMinute, endHour, endMinute);
    if (BcdFromDouble(share, kBcdPercent, value) != kResultOk)
        std::memset(share, 0, sizeof share);
}

bool CMarketMakingDlg::BuildListImages()
{
    Bitmap lamps;
    return LoadBitmapResource(lamps, IDB_LAMPS) && MMBuildLampImages(lamps, m_lampImages);
}

void CMarketMakingDlg::ShowWholeValue(UINT id, const std::uint8_t* value)
{
    SetDlgItemText(static_cast<int>(id), MMWholeValueText(value));
}

void CMarketMakingDlg::ShowSpreadValue(UINT id, const std::uint8_t* value)
{
    SetDlgItemText(static_cast<int>(id), MMSpreadText(value));
}

void CMarketMakingDlg::ShowGroupedOrOk(UINT id, bool met, std::uint32_t value)
{
    SetDlgItemText(static_cast<int>(id), MMGroupedOrOkText(met, value));
}

void CMarketMakingDlg::ShowNumberOrOk(UINT id, bool met, std::uint32_t value)
{
    SetDlgItemText(static_cast<int>(id), MMNumberOrOkText(met, value));
}

void CMarketMakingDlg::ShowAmountValue(UINT id, const std::uint8_t* amount, const CIssuesWideItem* issue)
{
    SetDlgItemText(static_cast<int>(id), MMAmountText(amount, issue, GetViewRate().currency));
}

// The verdict flags are computed first because the texts below depend on them and OnCtlColor takes
// its colours from them. Each half is filled from its own record and blanked without it, so no
// figure of the previous instrument remains.
void CMarketMakingDlg::ShowStatistics()
{
    if (!GetSafeHwnd())
        return;
    const MsgMMStat* a = m_strInstrument.isEmpty() ? nullptr : ActualStat(m_strInstrument);
    const MsgMMStat* r = m_strInstrument.isEmpty() ? nullptr : RequiredStat(m_strInstrument);
    // Anything but 1 counts as the first variant, so v can be used as an offset.
    const int v = m_nSpreadVariant == 1 ? 1 : 0;
    const bool volume = m_nShowVolume == 1;
    CIssuesWideItem issue;
    const bool known = LookupInstrument(issue);
    const CIssuesWideItem* converted = known ? &issue : nullptr;
    const auto show = [this](UINT id, const QString& text) { SetDlgItemText(static_cast<int>(id), text); };

    // The verdicts need both records; without them no figure of another instrument keeps its colour.
    m_statFlags = MMStatFlags{};
    m_bSpreadVariantsAvailable = false;
    if (a && r) {
        ComputeMMStatFlags(*a, *r, m_statFlags);
        // The choice of variant is offered only when the requirements give both a second spread
        // and a second volume spread.
        m_bSpreadVariantsAvailable = !MMIsZeroPercent(r->spread2) && !MMIsZeroPercent(r->volumeSpread2);
    }
    const bool period = a && r && a->periodName[0] != '\0';
    show(IDC_SPPERNAME, period ? QString::fromLatin1(a->periodName, static_cast<int>(strnlen(a->periodName, sizeof a->periodName)))
                               : QString());
    if (period) {
        ShowWholeValue(IDC_SPPERREQ, r->periodValue);
        ShowWholeValue(IDC_SPPERACT, a->periodValue);
    } else {
        show(IDC_SPPERREQ, QString());
        show(IDC_SPPERACT, QString());
    }

    if (a) {
        const MMStatVariant av = MMVariantOf(*a, v);
        if (volume) {
            // The flag is found by adding v to the first variant's index, so the two variants'
            // flags must stay next to each other in that order.
            ShowGroupedOrOk(IDC_ACTBIDVOL, m_statFlags[kMMBidAmountMet + v], av.bidVolume);
            ShowGroupedOrOk(IDC_ACTASKVOL, m_statFlags[kMMAskAmountMet + v], av.askVolume);
        } else {
            ShowAmountValue(IDC_ACTBIDVOL, av.bidAmount, converted);
            ShowAmountValue(IDC_ACTASKVOL, av.askAmount, converted);
        }
        ShowSpreadValue(IDC_ACTVSPR, av.volumeSpread);
        ShowSpreadValue(IDC_ACTSPR, av.spread);
        ShowNumberOrOk(IDC_ACTBN, m_statFlags[kMMBidNumberMet + v], av.bidNumber);
        ShowNumberOrOk(IDC_ACTAN, m_statFlags[kMMAskNumberMet + v], av.askNumber);
        ShowWholeValue(IDC_TIMESPREAD, a->timeShare);
    } else {
        for (UINT id : {IDC_ACTBIDVOL, IDC_ACTASKVOL, IDC_ACTVSPR, IDC_ACTSPR, IDC_ACTBN, IDC_ACTAN, IDC_TIMESPREAD})
            show(id, QString());
    }

    if (r) {
        const MMStatVariant rv = MMVariantOf(*r, v);
        if (volume) {
            QString text = QString::number(rv.bidVolume);
            FormatNumberWithSpaces(text);
            show(IDC_REQVOL, text);
        } else {
            ShowAmountValue(IDC_REQVOL, rv.bidAmount, converted);
        }
        show(IDC_REQNUM, QString::number(rv.askNumber));
        ShowSpreadValue(IDC_REQSPR, rv.spread);
        ShowWholeValue(IDC_REQTIME, r->timeShare);
        std::uint8_t rem[4];
        RemainingSessionShare(rem);
        if (a) {
            // The time share still wanted must fit in what is left of the session.
            std::uint8_t wanted[4] = {};
            // With 80 required and 55 reached, 25 are wanted: 30 left of the session make the goal
            // reachable, 20 do not. Once the requirement is met, wanted stays zero instead of
            // going negative, and the goal counts as reachable.
            if (CompareBcd(r->timeShare, kBcdPercent, a->timeShare, kBcdPercent) > 0)
                SubtractBcd(wanted, kBcdPercent, r->timeShare, kBcdPercent, a->timeShare, kBcdPercent);
            m_statFlags[kMMTimeReachable] = CompareBcd(rem, kBcdPercent, wanted, kBcdPercent) >= 0;
        }
        ShowWholeValue(IDC_REM, rem);
    } else {
        for (UINT id : {IDC_REQVOL, IDC_REQNUM, IDC_REQSPR, IDC_REQTIME, IDC_REM})
            show(id, QString());
    }
    show(IDC_SPREM, QString());
    EnableVariantRadios();
    // The colours follow the flags: every coloured text is drawn again.
    for (UINT id : {IDC_ACTBIDVOL, IDC_ACTASKVOL, IDC_ACTBN, IDC_ACTAN, IDC_ACTVSPR, IDC_ACTSPR, IDC_TIMESPREAD, IDC_REM})
        if (Window* text = GetDlgItem(static_cast<int>(id)))
            text->Invalidate();
}

// The instrument's position in g_MMStatIssues also serves as its timer id, so names may only be
// appended while timers run. Hidden instruments are registered too, which lets OnRebuildList show
// them later, but they get neither a timer nor a list item.
void CMarketMakingDlg::OnInstrumentStat(const QString& name, char kind)
{
    int index = static_cast<int>(g_MMStatIssues.indexOf(name));
    if (index < 0) {
        g_MMStatIssues.append(name);
        index = static_cast<int>(g_MMStatIssues.size()) - 1;
    }
    if (g_pHiddenIssues && g_pHiddenIssues->Contains(name))
        return;
    // Setting a timer that is already running starts its two minutes again, so the lamp turns grey
    // only after a full pause.
    if (SetTimer(static_cast<UINT_PTR>(index), kMMLampStaleMs))
        m_lampTimers.insert(index);
    const int lamp = MMLampOfKind(kind);
    if (!m_actualStats.count(name)) {
        // The list in list mode flows its items again by itself.
        m_list.InsertItem(m_list.GetItemCount(), name, lamp);
        return;
    }
    const int item = FindListItem(name);
    if (item >= 0)
        SetLamp(item, lamp, name);
}

// Each lamp timer fires once and is then removed; ids not in m_lampTimers go on to the base. Only
// the lamp changes: the stored record and the figures on the page remain.
void CMarketMakingDlg::OnTimer(UINT_PTR id)
{
    const int index = static_cast<int>(id);
    if (m_lampTimers.erase(index)) {
        KillTimer(id);
        if (index < g_MMStatIssues.size()) {
            const QString& name = g_MMStatIssues.at(index);
            const int item = FindListItem(name);
            if (item >= 0)
                SetLamp(item, MMLampOfKind('\0'), name);
        }
    }
    CFECurDlg::OnTimer(id);
}

// Lists the names in their order of arrival. g_MMStatIssues is global while the records belong to
// this page, so a name can be present without a record and is then left out. Emptying the list
// drops the selection but not the chosen instrument.
void CMarketMakingDlg::OnRebuildList()
{
    m_list.DeleteAllItems();
    for (const QString& name : std::as_const(g_MMStatIssues)) {
        const MsgMMStat* actual = ActualStat(name);
        if (!actual || (g_pHiddenIssues && g_pHiddenIssues->Contains(name)))
            continue;
        m_list.InsertItem(m_list.GetItemCount(), name, MMLampOfKind(actual->kind));
    }
    m_instrumentBox.Invalidate();
}

int CMarketMakingDlg::FindListItem(const QString& name) const
{
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (m_list.GetItemText(i, 0) == name)
            return i;
    return -1;
}

void CMarketMakingDlg::SetLamp(int item, int lamp, const QString& name)
{
    m_list.SetItemImage(item, lamp);
    // The instrument box takes its background from this lamp, so it must be drawn again when the
    // lamp belongs to the chosen instrument.
    if (name == m_strInstrument)
        m_instrumentBox.Invalidate();
}
