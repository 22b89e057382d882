/*
 * Loads four report settings into members, shows them in two lists and two check boxes, and stores
 * them again. The constructor reads the profile, DoDataExchange moves values between members and
 * controls, OnChange pulls each edit into the members, and OnApply writes the members out without
 * looking at the controls.
 */
#include "trades/TradeRptPg.h"

#include "trades/resources/TradeAssetAlertSymbols.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/resources/OptionsSymbols.h"

#include "tables/TableServices.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"

namespace {

const QString kSection = QString::fromLatin1(kTradeReportSection);

// Read as the report pages read it.
int ReadTradeReportInt(const char* key, int defaultValue)
{
    return GetTableServices().GetProfileInt(kTradeReportSection, key, defaultValue);
}

void Fill(ComboBox& combo, std::initializer_list<const char*> texts)
{
    // Emptied first, so that filling a list twice does not double its entries.
    combo.ResetContent();
    for (const char* text : texts)
        combo.AddString(QString::fromLatin1(text));
}

}  // namespace

CTradeRptPg::CTradeRptPg()
    : COpPropPage(IDD_OPTIONS_TRADERPT),
      m_nDialogId(IDD_OPTIONS_TRADERPT),
      m_strDefSttlCurCls(ReadProfileString(kSection, QStringLiteral("DefSttlCurCls"), QStringLiteral("USD"))),
      m_strReplaceSchemeWith(ReadProfileString(kSection, QStringLiteral("ReplaceSchemeWith"), QStringLiteral("PVD"))),
      m_bSwitchCurr(ReadTradeReportInt("SwitchCurr", 1)),
      m_bConfDel(ReadTradeReportInt("ConfDel", 0))
{
    RegisterTradeAssetAlertResources();
    MapControl(BN_CLICKED, IDC_SWITCHCURR, [this] { OnChange(); });
    MapControl(BN_CLICKED, IDC_CONFDEL, [this] { OnChange(); });
    MapControl(CBN_SELCHANGE, IDC_DEFSTTLCUR, [this] { OnChange(); });
    MapControl(CBN_SELCHANGE, IDC_SCHEME, [this] { OnChange(); });
}

BOOL CTradeRptPg::OnInitDialog()
{
    // Held false while the lists are filled and the base class sets up: a notification arriving
    // then would make OnChange read half-filled controls into the members and mark the page
    // modified.
    m_bReady = false;
    m_currency.SubclassDlgItem(IDC_DEFSTTLCUR, this);
    m_scheme.SubclassDlgItem(IDC_SCHEME, this);
    // The entries go in before the base class's OnInitDialog, as an exact-string exchange can only
    // select an entry that is present.
    Fill(m_currency, {"USD", "RUR"});
    Fill(m_scheme, {" ", "DCC", "PVD", "CCP"});
    COpPropPage::OnInitDialog();
    m_bReady = true;
    return TRUE;
}

void CTradeRptPg::DoDataExchange(DataExchange* dx)
{
    COpPropPage::DoDataExchange(dx);
    DDX_CBStringExact(dx, IDC_DEFSTTLCUR, m_strDefSttlCurCls);
    DDX_CBStringExact(dx, IDC_SCHEME, m_strReplaceSchemeWith);
    DDX_Check(dx, IDC_SWITCHCURR, m_bSwitchCurr);
    DDX_Check(dx, IDC_CONFDEL, m_bConfDel);
}

void CTradeRptPg::OnChange()
{
    if (!m_bReady)
        return;
    UpdateData(TRUE);
    MarkModified();
}

BOOL CTradeRptPg::OnApply()
{
    // All four keys are written, changed or not, under the names the constructor reads.
    CProfileWriter& writer = GetProfileWriter();
    writer.WriteProfileString(kSection, QStringLiteral("DefSttlCurCls"), m_strDefSttlCurCls);
    writer.WriteProfileString(kSection, QStringLiteral("ReplaceSchemeWith"), m_strReplaceSchemeWith);
    writer.WriteProfileInt(kSection, QStringLiteral("SwitchCurr"), m_bSwitchCurr);
    writer.WriteProfileInt(kSection, QStringLiteral("ConfDel"), m_bConfDel);
    ClearModified();
    return COpPropPage::OnApply();
}
