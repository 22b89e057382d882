#pragma once
// The Quick Order as a trader brings it up: the Aggregated Orders page, a bond picked in its detail bar,
// a double click on the ladder's best ask.
#include "app/acceptance/tests/Workstation.h"

#include "quotes/AggDetailDlg.h"
#include "quotes/AggHeaderListWnd.h"
#include "quotes/AggsWnd.h"
#include "quotes/resources/QuoteOrderSymbols.h"

#include "platform/ui/Window.h"

#include <QWidget>

#include <functional>

namespace ladder_quick_order {

// An order-driven bond of the market with asks on its ladder.
inline const QString kBond = QStringLiteral("BNOXI39");

// Brings the Quick Order up on the bond's best ask and runs `look` on it while it is shown; the dialog is
// then cancelled. False (why in *why) when the ladder or the dialog did not come.
inline bool LookAtTheQuickOrder(Workstation& w, const std::function<void(Window* dialog)>& look, QString* why)
{
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Aggregated Orders")))
        return fail(QStringLiteral("no Aggregated Orders tab"));
    CAggsWnd* pane = FindWindowOf<CAggsWnd>(w.UpperPage()->GetWidget());
    CAggDetailDlg* bar = pane ? FindWindowOf<CAggDetailDlg>(pane->GetWidget()) : nullptr;
    if (!bar)
        return fail(QStringLiteral("no aggregated orders pane"));
    if (!Workstation::WaitUntil([&] { return Workstation::PickComboItem(bar, IDC_ISSUE_COMBO, kBond); }, 5000))
        return fail(QStringLiteral("the bond is not offered"));
    CAggHeaderListWnd& ladder = pane->List();
    // The asks lie above the indicator row, the only row naming a firm.
    Shown levels;
    int indicator = -1;
    const bool laidOut = Workstation::WaitUntil(
        [&] {
            levels = ReadList(&ladder);
            indicator = levels.Find([&](std::size_t i) { return !levels.Cell(i, QStringLiteral("Firm")).isEmpty(); });
            return indicator > 0 && ladder.LeadingRows() + static_cast<int>(levels.rows.size()) <= ladder.GetRowCount();
        },
        5000);
    if (!laidOut)
        return fail(QStringLiteral("the ladder shows no ask:\n") + levels.Describe());
    bool shown = false;
    const Seen seen = w.Observe(
        [&] { Workstation::DoubleClickRow(&ladder, ladder.LeadingRows() + indicator - 1); },
        [&](const ModalSeen& modal, QWidget* widget) -> std::optional<int> {
            if (modal.caption != QStringLiteral("Quick Order"))
                return std::nullopt;
            shown = true;
            // Laid out and painted as the trader first sees it.
            Workstation::Wait(300);
            look(Window::FromWidget(widget));
            return std::nullopt;  // cancelled
        });
    if (!shown)
        return fail(QStringLiteral("no Quick Order came up: ") + seen.Describe());
    return true;
}

}  // namespace ladder_quick_order
