/*
 * Moves combo texts and checks free text as part of a dialog's data exchange.
 */
#include "toolkit/dialogs/DialogTextExchange.h"

#include "toolkit/localisation/Localization.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "tables/ItemGroup.h"

namespace {

constexpr UINT kIncorrectSymbolText = 57650;

}  // namespace

void DDX_ComboText(DataExchange* dx, int id, QString& text)
{
    // The layer's combo exchange is this one: prefix search on load, the edit's text when none matches.
    DDX_CBString(dx, id, text);
}

void FillComboStrings(ComboBox& combo, const std::vector<CItemGroup>& groups)
{
    combo.ResetContent();
    for (const CItemGroup& group : groups)
        combo.AddString(group.name);
}

void DDV_ExcludeText(const QString& forbidden, const QString& value, DataExchange* dx)
{
    // An empty forbidden text is ruled out first because QString::contains finds an empty string
    // in any text. Call this after the exchange that fills value, since value is tested as passed.
    if (!dx->m_bSaveAndValidate || forbidden.isEmpty() || !value.contains(forbidden))
        return;
    AfxMessageBox(MakeLocalizedString(kIncorrectSymbolText) + QStringLiteral(": ") + forbidden, MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
}
