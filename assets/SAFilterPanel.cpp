/*
 * Keeps a filter, its on/off switch and a text describing it, and tells the parent window about
 * changes. The saved filter is read when the window is initialised and written when it is
 * destroyed. In between, the check box changes the switch, and the dialog, which is given the
 * filter's address, changes the rest; both handlers bring m_filter up to date before they notify
 * the parent and refresh the text.
 */
#include "assets/SAFilterPanel.h"

#include "assets/resources/SAFilterSymbols.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/post/PrivateMessages.h"

namespace {

constexpr const char* kSAFilterSection = "CSAFilterPanel";
constexpr UINT kSAFilterCustLabel = 218;   // "Cust"
constexpr UINT kSAFilterInstrLabel = 220;  // "Instr"
constexpr UINT kSAFilterBankLabel = 369;   // "Bank Acc."
constexpr UINT kSAFilterDepoLabel = 370;   // "Depo Acc."

// Each part ends with the separator, the last one too: a customer ABC gives "Cust=ABC;  ".
void AppendSAFilterPart(QString& text, UINT label, const QString& value)
{
    QString caption;
    LoadLocalizedString(label, caption);
    text += caption + QLatin1Char('=') + value + QLatin1String(";  ");
}

}  // namespace

CSAFilterPanel::CSAFilterPanel(StreamRegistry& registry, Window* parent)
    : CFECurDlg(0, IDD_SAFILTERPANEL, parent), m_dialog(&m_filter, registry)
{
    MapControl(BN_CLICKED, IDC_USEFILTER, [this] { OnUseFilter(); });
    MapControl(BN_CLICKED, IDC_SETFILTER, [this] { OnSetFilter(); });
}

QString CSAFilterPanel::Describe(const CIssueCustomerFilter& filter)
{
    QString text;
    const CCustomerSection& customer = filter.m_customer;
    if (customer.m_nMode != 0)
        AppendSAFilterPart(text, kSAFilterCustLabel, customer.m_nMode == 1 ? customer.m_strStr : customer.m_strGroupStr);
    const CInstrumentSection& instrument = filter.m_instrument;
    if (instrument.m_nMode != 0)
        AppendSAFilterPart(text, kSAFilterInstrLabel,
                           instrument.m_nMode == 1 ? instrument.m_strStr : instrument.m_strGroupStr);
    if (!filter.m_strBankAccount.isEmpty())
        AppendSAFilterPart(text, kSAFilterBankLabel, filter.m_strBankAccount);
    if (!filter.m_strDepoAccount.isEmpty())
        AppendSAFilterPart(text, kSAFilterDepoLabel, filter.m_strDepoAccount);
    return text;
}

BOOL CSAFilterPanel::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_SAFILTERPANEL, this);
    UpdateData(FALSE);
    m_filter.LoadSettings(kSAFilterSection);
    if (m_filter.m_nUseFilter)
        m_strDescription = Describe(m_filter);
    return TRUE;
}

void CSAFilterPanel::DoDataExchange(DataExchange* dx)
{
    CFECurDlg::DoDataExchange(dx);
    int use = m_filter.m_nUseFilter;
    DDX_Check(dx, IDC_USEFILTER, use);
    m_filter.m_nUseFilter = use;
    // Only on loading: the text shown depends on the check box, which has just been set.
    if (!dx->m_bSaveAndValidate)
        ShowDescription();
}

void CSAFilterPanel::OnDestroy()
{
    m_filter.SaveSettings(kSAFilterSection);
    CFECurDlg::OnDestroy();
}

// m_strDescription is refreshed even while the filter is off; only the control is then left empty.
void CSAFilterPanel::ShowDescription()
{
    m_strDescription = Describe(m_filter);
    if (!GetDlgItem(IDC_FILTERDESC))
        return;
    const bool on = IsDlgButtonChecked(IDC_USEFILTER) == BST_CHECKED;
    SetDlgItemText(IDC_FILTERDESC, on ? m_strDescription : QString());
}

// Switching off is notified too, as 0, so that the parent can drop the filter.
void CSAFilterPanel::OnUseFilter()
{
    UpdateData(TRUE);
    NotifyParent();
    ShowDescription();
}

// A change made while the switch is off is not announced; the parent hears of it when the filter
// is switched on.
void CSAFilterPanel::OnSetFilter()
{
    if (m_dialog.DoModal() != IDOK)
        return;
    UpdateData(TRUE);
    if (m_filter.m_nUseFilter)
        NotifyParent();
    ShowDescription();
}

// The message is posted, so the parent sees m_filter as it is when the message is handled, not as
// it was here; the panel must still exist by then.
void CSAFilterPanel::NotifyParent()
{
    Window* parent = GetParent();
    if (!parent)
        return;
    const WPARAM filter = m_filter.m_nUseFilter ? reinterpret_cast<WPARAM>(&m_filter) : 0;
    parent->PostMessage(WM_FE_NOTIFY, filter, 0);
}
