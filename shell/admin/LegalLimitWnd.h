#pragma once

#include "shell/panes/ListPageWnd.h"

#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/ExternHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/LegalLimit.h"

// The header of the "Guarantee" list (CLegalLimitWnd::CLegalLimitHdr): a click on a caption sorts the
// rows of the global legal-limits table, the first click ascending, the next descending. The column and
// direction are the one setting of every "Guarantee" list, and every list over the table shows the new
// order at once.
class CLegalLimitHdr : public CDragHeaderWnd {
public:
    using CDragHeaderWnd::CDragHeaderWnd;

    // direction: 0 for the first click on a column, 1 for the reverse.
    void Sort(int columnId, int direction) override;
};

using CLegalLimitComposite = TExternHeaderWnd<CLegalLimitDataObject, CLegalLimitSizeInfo, CLegalLimitHdr, CFEListWnd>;

// The "Guarantee" page: per firm and customer the free amount and the clearing centre's initial and total
// amounts, for reference. The rows belong to the global legal-limits table, which outlives the page and
// which the order dialogs read too; the page opens it when nobody has yet.
class CLegalLimitWnd : public TListPageWnd<CLegalLimitComposite> {
public:
    using CLegalLimitHdr = ::CLegalLimitHdr;

    static constexpr int kListFlags = 0x40;

    // data: the legal-limits table (the global one unless told).
    explicit CLegalLimitWnd(CLegalLimitDataObject* data = g_pLegalLimitDataObject);

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CLegalLimitWnd"); }
};
