// The settings keys of the filter panels, each answered by its own class.
#include "news/EventFilterDlg.h"
#include "news/NewsFilterDlg.h"
#include "shell/admin/IssueFilterDlg.h"

#include "link/AddressWatch.h"
#include "link/DSDataSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Builds each panel through a factory and compares, through a CFECurDlg pointer, the key it
// returns with the expected text.
TEST(FilterPanelKeys, EachPanelAnswersItsOwnSettingsKey)
{
    // Declared before the registry, which keeps its address, so it is destroyed after it.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    const struct {
        const char* key;
        // A factory lets each panel live for one pass of the loop only; the news panel alone needs
        // the registry.
        std::function<std::unique_ptr<CFECurDlg>()> make;
    } panels[] = {
        {"CIssueFilterDlg", [] { return std::make_unique<CIssueFilterDlg>(); }},
        {"CNewsFilterDlg", [&] { return std::make_unique<CNewsFilterDlg>(registry); }},
        {"CEventFilterDlg", [] { return std::make_unique<CEventFilterDlg>(); }},
    };
    for (const auto& p : panels) {
        const std::unique_ptr<CFECurDlg> panel = p.make();
        EXPECT_EQ(panel->QuerySettingsKey(), QString::fromLatin1(p.key));
    }
}

}  // namespace
