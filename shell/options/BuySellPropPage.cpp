/*
 * Keeps the order entry settings in members between the profile and the controls. The constructor
 * reads them from the profile and from two section maps that may be absent, DoDataExchange moves
 * them between members and controls, and OnApply writes them back and notifies the order pages.
 * OnCommand marks the page as modified only once the start-up flag is clear.
 */
#include "shell/options/BuySellPropPage.h"

#include "orders/OrderCheckDlg.h"
#include "tables/ProfileSectionMap.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/resources/OptionsSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"

namespace {

const QString kCommon = QStringLiteral("Common");
const QString kNone = QStringLiteral("None");

// A missing map reads the same as a missing key, "None", so the page can be built without the
// tables.
QString CommonOf(const CProfileSectionMap* map) { return map ? map->Lookup(kCommon, kNone) : kNone; }

void Fill(ComboBox& combo, std::initializer_list<const char*> texts, const QString& current)
{
    for (const char* text : texts)
        combo.AddString(QString::fromLatin1(text));
    // The search starts at the top of the list (-1). A text that is not listed gives a negative
    // index, which leaves the combo with no selection.
    combo.SetCurSel(combo.FindStringExact(-1, current));
}

}  // namespace

CBuySellPropPage::CBuySellPropPage() : COptionsPage(IDD_OPTIONS_BUYSELL)
{
    // The order dialogs send on Enter while the key is missing: the box shows what they do.
    m_bNoEnterForSend = ReadOptionInt("UseEnterForSend", "Value", 0);
    m_bBuySellForNonHVN = ReadOptionInt("UseBuySellForNonHVN", "Value", 0);
    m_bBuySellForNonHVNAtStart = m_bBuySellForNonHVN;
    m_strCurrency = CommonOf(g_pDefaultCurrencyMap);
    m_strRegDays = CommonOf(g_pDefaultRegDaysMap);
    m_bShowGateOrders = ReadOptionInt("Options", "ShowGateOrders", 0);
    m_bNamed = ReadOptionInt("UseNamed", "Value", 0);
    MapControl(BN_CLICKED, IDC_ORDERCHECK, &CBuySellPropPage::OnOrderCheck);
}

BOOL CBuySellPropPage::OnInitDialog()
{
    // Raised before the combos are filled, since OnCommand ignores notifications while it is set.
    m_bStarting = true;
    m_currency.SubclassDlgItem(IDC_DEFQUOTECURR, this);
    m_regDays.SubclassDlgItem(IDC_DEFQUOTEREG, this);
    Fill(m_currency, {"None", "USD (S)", "RUR (B)", "ANY (J)", "AMD (A)"}, m_strCurrency);
    Fill(m_regDays, {"None", "DCC (D)", "PVD (P)", "LOA (L)", "Free"}, m_strRegDays);
    return COptionsPage::OnInitDialog();
}

void CBuySellPropPage::DoDataExchange(DataExchange* dx)
{
    COptionsPage::DoDataExchange(dx);
    DDX_Check(dx, IDC_NOENTERSEND, m_bNoEnterForSend);
    DDX_Check(dx, IDC_BUYSELLNONHVN, m_bBuySellForNonHVN);
    DDX_Check(dx, IDC_SHOWGATEORDERS, m_bShowGateOrders);
    DDX_Check(dx, IDC_NAMEDDEFAULT, m_bNamed);
    if (dx->m_bSaveAndValidate) {
        // The combos are read only when saving; Fill made their opening selection. No selection
        // gives an empty string, not "None".
        const int currency = m_currency.GetCurSel();
        const int regDays = m_regDays.GetCurSel();
        m_strCurrency = currency < 0 ? QString() : m_currency.GetLBText(currency);
        m_strRegDays = regDays < 0 ? QString() : m_regDays.GetLBText(regDays);
    }
}

BOOL CBuySellPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A click or a choice marks the page; a control taking or losing the focus changes nothing.
    const UINT code = HIWORD(wParam);
    // A control's notification carries its window handle in lParam. BN_CLICKED is 0, the same code
    // a menu command has, so the code alone would not tell them apart.
    if (lParam && !m_bStarting && (code == BN_CLICKED || code == CBN_SELCHANGE))
        MarkModified();
    return COptionsPage::OnCommand(wParam, lParam);
}

void CBuySellPropPage::OnOrderCheck()
{
    // Modal without a parent, its answer of no interest: the dialog writes the rules itself.
    COrderCheckDlg dialog(nullptr);
    dialog.DoModal();
}

// Writes the members, not the controls, so a saving data exchange must have run first.
BOOL CBuySellPropPage::OnApply()
{
    CProfileWriter& writer = GetProfileWriter();
    writer.WriteProfileInt(QStringLiteral("UseEnterForSend"), QStringLiteral("Value"), m_bNoEnterForSend);
    writer.WriteProfileInt(QStringLiteral("UseBuySellForNonHVN"), QStringLiteral("Value"), m_bBuySellForNonHVN);
    // Compared with the value at construction, which is not updated here: opened with 0 and
    // applied with 1, this sends the extra notice, and again on a later apply that still has 1.
    if (m_bBuySellForNonHVN != m_bBuySellForNonHVNAtStart)
        NotifySettingsChanged(5297);
    if (g_pDefaultCurrencyMap)
        g_pDefaultCurrencyMap->SetValue(kCommon, m_strCurrency);
    if (g_pDefaultRegDaysMap)
        g_pDefaultRegDaysMap->SetValue(kCommon, m_strRegDays);
    writer.WriteProfileInt(QStringLiteral("Options"), QStringLiteral("ShowGateOrders"), m_bShowGateOrders);
    writer.WriteProfileInt(QStringLiteral("UseNamed"), QStringLiteral("Value"), m_bNamed);
    // Sent after all the writes, so a receiver that reads the settings again finds the new values.
    NotifySettingsChanged(5296);
    NotifySettingsChanged(5297);
    ClearModified();
    return COptionsPage::OnApply();
}
