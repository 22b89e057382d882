/*
 * Loads three quote display settings when the page is constructed, moves them between members and
 * controls in DoDataExchange, and writes them back in OnApply. The members hold the working
 * values, so an edit reaches the profile only after a saving exchange and an apply with the
 * modified mark set.
 */
#include "shell/options/QRPropPage.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/resources/OptionsSymbols.h"

#include "platform/ui/DataExchange.h"

namespace {
// The constructor reads through literals of its own, so this spelling must stay equal to theirs or
// saved values would not be found again.
const QString kQuoteRetrievalSection = QStringLiteral("QuoteRetreival");
}  // namespace

CQRPropPage::CQRPropPage() : COptionsPage(IDD_OPTIONS_QR)
{
    m_nColorTime = ReadOptionInt("QuoteRetreival", "ColorTime", 300);
    m_bUseAbbreviation = ReadOptionInt("QuoteRetreival", "UseAbbreviation", 0);
    m_bHiPrecision = ReadOptionInt("QuoteRetreival", "HiPrecision", 0);
    WatchEdits({IDC_COLORTIME});
    WatchButtons({IDC_NOABBREVIATION, IDC_HIPRECISION});
}

void CQRPropPage::DoDataExchange(DataExchange* dx)
{
    COptionsPage::DoDataExchange(dx);
    DDX_Text(dx, IDC_COLORTIME, m_nColorTime);
    DDV_MinMaxInt(dx, m_nColorTime, 0, 9999999);
    DDX_Check(dx, IDC_NOABBREVIATION, m_bUseAbbreviation);
    DDX_Check(dx, IDC_HIPRECISION, m_bHiPrecision);
}

BOOL CQRPropPage::OnApply()
{
    if (!m_bModified)
        return TRUE;
    CProfileWriter& writer = GetProfileWriter();
    writer.WriteProfileInt(kQuoteRetrievalSection, QStringLiteral("ColorTime"), m_nColorTime);
    writer.WriteProfileInt(kQuoteRetrievalSection, QStringLiteral("UseAbbreviation"), m_bUseAbbreviation);
    writer.WriteProfileInt(kQuoteRetrievalSection, QStringLiteral("HiPrecision"), m_bHiPrecision);
    // Sent after the three writes, so a receiver that rereads the profile finds the new values.
    NotifySettingsChanged(5306);
    NotifySettingsChanged(57649);
    ClearModified();
    return TRUE;
}
