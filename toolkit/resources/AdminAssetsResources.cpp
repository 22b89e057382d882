/*
 * Builds the filter strips of two administrator pages as dialog templates and registers them with
 * their symbols and page captions. Each template function only returns a finished value; the
 * namespace-scope registrar at the end adds both, so no other code has to call in here. Rectangles
 * give left, top, right and bottom.
 */
#include "toolkit/resources/AdminAssetsSymbols.h"
#include "toolkit/resources/TemplateItems.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"
#include "toolkit/resources/ToolkitResourceItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

namespace {


// The admin assets page's filter strip (6073): one row of three labelled edits, "Apply" and "Reset".
DialogTemplate AssetFilterTemplate()
{
    DialogTemplate d = Template(IDD_AAFILTER, "IDD_AAFILTER", QString(), kStripTemplateStyle, RECT{0, 0, 420, 18});
    // The labels have ids of their own, so each can be addressed separately, unlike those of the
    // strip below. They start two units lower than the edits, 5 against 3, to line up with the
    // text inside them.
    d.items = {
        Item(IDC_CODE_FILTER_LABEL, "IDC_CODE_FILTER_LABEL", "STATIC", "Pair code:", kChild | SS_LEFT, RECT{4, 5, 40, 13}),
        Item(IDC_CODE_FILTER, "IDC_CODE_FILTER", "EDIT", "", kEdit, RECT{42, 3, 100, 15}),
        Item(IDC_FIRM_FILTER_LABEL, "IDC_FIRM_FILTER_LABEL", "STATIC", "Firm:", kChild | SS_LEFT, RECT{108, 5, 128, 13}),
        Item(IDC_FIRM_FILTER, "IDC_FIRM_FILTER", "EDIT", "", kEdit, RECT{130, 3, 188, 15}),
        Item(IDC_ACCOUNT_FILTER_LABEL, "IDC_ACCOUNT_FILTER_LABEL", "STATIC", "Account:", kChild | SS_LEFT,
             RECT{196, 5, 228, 13}),
        Item(IDC_ACCOUNT_FILTER, "IDC_ACCOUNT_FILTER", "EDIT", "", kEdit, RECT{230, 3, 310, 15}),
        Item(IDC_APPLY, "IDC_APPLY", "BUTTON", "Apply", kTab | BS_DEFPUSHBUTTON, RECT{318, 2, 362, 16}),
        Item(IDC_RESET_FILTER, "IDC_RESET_FILTER", "BUTTON", "Reset", kTab | BS_PUSHBUTTON,
             RECT{366, 2, 410, 16}),
    };
    return d;
}

// The admin settlement pairs page's filter strip (6075): two rows of three labelled edits, "Apply"
// and "Reset" at the right.
DialogTemplate SettlPairFilterTemplate()
{
    DialogTemplate d = Template(IDD_ASPFILTER, "IDD_ASPFILTER", QString(), kStripTemplateStyle, RECT{0, 0, 420, 34});
    // All six labels share IDC_STATIC, so code cannot pick one by id. The second row repeats the
    // first 16 units lower: edits at 3 and 19, labels at 5 and 21. IDC_BANKCODE_FILTER has the
    // same number, 5661, as the other strip's account edit, which works because the two never
    // stand in one template.
    d.items = {
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Firm:", kChild | SS_LEFT, RECT{4, 5, 34, 13}),
        Item(IDC_FIRM, "IDC_FIRM", "EDIT", "", kEdit, RECT{36, 3, 96, 15}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Pair:", kChild | SS_LEFT, RECT{104, 5, 134, 13}),
        Item(IDC_PAIR_FILTER, "IDC_PAIR_FILTER", "EDIT", "", kEdit, RECT{136, 3, 196, 15}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Bnk Cd:", kChild | SS_LEFT, RECT{204, 5, 234, 13}),
        Item(IDC_BANKCODE_FILTER, "IDC_BANKCODE_FILTER", "EDIT", "", kEdit, RECT{236, 3, 296, 15}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Bnk Acc:", kChild | SS_LEFT, RECT{4, 21, 34, 29}),
        Item(IDC_BANKACC_FILTER, "IDC_BANKACC_FILTER", "EDIT", "", kEdit, RECT{36, 19, 96, 31}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Dep Cd:", kChild | SS_LEFT, RECT{104, 21, 134, 29}),
        Item(IDC_DEPOCODE_FILTER, "IDC_DEPOCODE_FILTER", "EDIT", "", kEdit, RECT{136, 19, 196, 31}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Dep Acc:", kChild | SS_LEFT, RECT{204, 21, 234, 29}),
        Item(IDC_DEPOACC_FILTER, "IDC_DEPOACC_FILTER", "EDIT", "", kEdit, RECT{236, 19, 296, 31}),
        Item(IDC_APPLY, "IDC_APPLY", "BUTTON", "Apply", kTab | BS_DEFPUSHBUTTON, RECT{306, 2, 350, 16}),
        Item(IDC_RESET_FILTER, "IDC_RESET_FILTER", "BUTTON", "Reset", kTab | BS_PUSHBUTTON,
             RECT{306, 18, 350, 32}),
    };
    return d;
}

// The captions of the two pages.
const ResourceRegistrar kAdminAssetsResources([] {
    // The list that declares the constants in the header also registers them here, so a new id
    // needs one entry. IDC_ACCOUNT_FILTER_LABEL is not in that list and gets no symbol from this
    // call.
    VANTOR_ADMIN_ASSETS_SYMBOLS(VANTOR_ADD_SYMBOL)
    AddStringTable({
        {145, u"Admin Assets"},
        {152, u"Admin Settlement Pairs"},
    });
    Resources::AddDialog(AssetFilterTemplate());
    Resources::AddDialog(SettlPairFilterTemplate());
});

}  // namespace
