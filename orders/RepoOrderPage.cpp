/*
 * Keeps the four repo defaults in strings that sit between the combo boxes and the profile
 * section. OnInitDialog loads the strings through the public readers, fills the combos and then
 * lets the base class finish. DoDataExchange moves values both ways, OnChange pulls every combo
 * into the strings and marks the page modified, and OnApply pulls once more and writes them out.
 * The m_bReady flag separates the filling from real changes.
 */
#include "orders/RepoOrderPage.h"

#include "orders/FilterChoice.h"
#include "orders/resources/RepoOrderSymbols.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/controls/ComboKeys.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "tables/CurrencyDataObject.h"

#include <initializer_list>

namespace {

const QString kSection = QString::fromLatin1(kRepoOrderSection);

QString ReadRepoDefault(const char* key, const char* defaultValue)
{
    return ReadProfileString(kSection, QString::fromLatin1(key), QString::fromLatin1(defaultValue));
}

// With `days` set, the numbers 1 to 10 follow the codes: {"QDZ", "PVD"} gives 12 entries.
void FillRegimes(ComboBox& combo, std::initializer_list<const char*> codes, bool days)
{
    combo.ResetContent();
    for (const char* code : codes)
        combo.AddString(QString::fromLatin1(code));
    if (days)
        for (int n = 1; n <= 10; ++n)
            combo.AddString(QString::number(n));
}

// A combo without a choice keeps the value it was shown with.
void ReadChoice(DataExchange* dx, int id, QString& value)
{
    QString chosen;
    DDX_CBString(dx, id, chosen);
    if (!chosen.isEmpty())
        value = chosen;
}

}  // namespace

QString GetDefClassicReg() { return ReadRepoDefault("DefClassicReg", "PVD"); }
QString GetDefNonClassicReg() { return ReadRepoDefault("DefNonClassicReg", "HVN"); }
QString GetDefReg4Grp() { return ReadRepoDefault("DefReg4Grp", "HVN"); }
QString GetDefSettlCurrGrp() { return ReadRepoDefault("DefSettlCurrGrp", "RUR"); }

// The comma expression registers the dialog's resources before the base constructor receives the
// dialog id.
CRepoOrderPage::CRepoOrderPage()
    : COpPropPage((RegisterRepoOrderResources(), IDD_OPTIONS_REPO)), m_currency(g_pPaymentCurrencyDataObject, 0, 1)
{
    for (int id : {IDC_ROP_CLASSICREG, IDC_ROP_NONCLASSICREG, IDC_DEFREG4GRP, IDC_DEFSETTLCURRGRP})
        MapControl(CBN_SELCHANGE, static_cast<UINT>(id), [this] { OnChange(); });
}

BOOL CRepoOrderPage::OnInitDialog()
{
    // While this is false OnChange returns at once. A selection message during the filling would
    // otherwise read unfinished combos into the strings just loaded and mark an untouched page as
    // modified.
    m_bReady = false;
    m_strClassicReg = GetDefClassicReg();
    m_strNonClassicReg = GetDefNonClassicReg();
    m_strReg4Grp = GetDefReg4Grp();
    m_strSettlCurrGrp = GetDefSettlCurrGrp();
    m_classicReg.SubclassDlgItem(IDC_ROP_CLASSICREG, this);
    m_nonClassicReg.SubclassDlgItem(IDC_ROP_NONCLASSICREG, this);
    m_reg4Grp.SubclassDlgItem(IDC_DEFREG4GRP, this);
    FillRegimes(m_classicReg, {"QDZ", "PVD"}, true);
    FillRegimes(m_nonClassicReg, {"QDZ", "HVN"}, false);
    FillRegimes(m_reg4Grp, {"HVN", "QDZ", "PVD"}, true);
    m_currency.SetDataObject(g_pPaymentCurrencyDataObject);
    m_currency.SubclassDlgItem(IDC_DEFSETTLCURRGRP, this);
    m_currency.Refill();
    // The stored currency is offered even when the currency list lacks it.
    ShowComboChoice(m_currency, m_strSettlCurrGrp);
    COpPropPage::OnInitDialog();
    m_bReady = true;
    return TRUE;
}

void CRepoOrderPage::DoDataExchange(DataExchange* dx)
{
    COpPropPage::DoDataExchange(dx);
    if (!dx->m_bSaveAndValidate) {
        DDX_CBString(dx, IDC_ROP_CLASSICREG, m_strClassicReg);
        DDX_CBString(dx, IDC_ROP_NONCLASSICREG, m_strNonClassicReg);
        // A currency that is not in the list is not selected, so the combo stays as it is.
        if (FindComboKey(m_strSettlCurrGrp, m_currency) >= 0)
            SelectComboKey(m_strSettlCurrGrp, m_currency);
        DDX_CBString(dx, IDC_DEFREG4GRP, m_strReg4Grp);
        return;
    }
    ReadChoice(dx, IDC_ROP_CLASSICREG, m_strClassicReg);
    ReadChoice(dx, IDC_ROP_NONCLASSICREG, m_strNonClassicReg);
    ReadChoice(dx, IDC_DEFSETTLCURRGRP, m_strSettlCurrGrp);
    ReadChoice(dx, IDC_DEFREG4GRP, m_strReg4Grp);
}

void CRepoOrderPage::OnChange()
{
    if (!m_bReady)
        return;
    UpdateData(TRUE);
    MarkModified();
}

BOOL CRepoOrderPage::OnApply()
{
    // Without a window there are no combos to read, so the strings are used as they stand.
    if (GetSafeHwnd())
        UpdateData(TRUE);
    CProfileWriter& writer = GetProfileWriter();
    const struct {
        const char* key;
        const QString& value;
    } values[] = {
        {"DefClassicReg", m_strClassicReg},
        {"DefNonClassicReg", m_strNonClassicReg},
        {"DefSettlCurrGrp", m_strSettlCurrGrp},
        {"DefReg4Grp", m_strReg4Grp},
    };
    // An empty value is skipped, so applying a page that never loaded its strings does not
    // overwrite the stored defaults with blanks.
    for (const auto& v : values)
        if (!v.value.isEmpty())
            writer.WriteProfileString(kSection, QString::fromLatin1(v.key), v.value);
    ClearModified();
    return COpPropPage::OnApply();
}
