// Stand-ins for windows of parts not built yet: they name what is missing and answer as the real window will.
#include "shell/panes/StandIn.h"

#include "toolkit/tests/ToolkitTestSupport.h"

#include "platform/ui/ModalHook.h"
#include "platform/ui/WinDefs.h"

#include <QImage>
#include <QWidget>

namespace {

// Checks that a placeholder page answers queries from its StandInPage spec and that the window,
// the dialog and the message box all show the same line of text. One shared spec feeds the three
// forms, and StandInText supplies the expected line for the dialog and the box. The first test
// pins down that text on its own, so the others can rely on it.
constexpr AcceptedDrop kQuoteDrops[] = {{4, "Quote", nullptr}, {0, nullptr, nullptr}};

const StandInPage kQuotesPage{u"", 11, 5300, u"Quote Retrieval", kQuoteDrops, SIZE{120, 30}, u"CQuoteRetrievalWnd"};

TEST(StandIn, NamesWhatIsMissingInTheWorkstationsWords)
{
    struct Case {
        const char16_t* missing;
        const char* caption;
        const char* text;
    };
    // The spec's own words win over the caption, the caption is used when they are empty, and with
    // neither the line is the bare "Not built yet".
    const Case cases[] = {
        {u"", "Quote Retrieval", "Quote Retrieval is not built yet"},
        {u"The alert box", "AlertList", "The alert box is not built yet"},
        {u"", "", "Not built yet"},
    };
    for (const Case& c : cases) {
        StandInPage page;
        page.missing = c.missing;
        EXPECT_EQ(StandInText(QString::fromLatin1(c.caption), page), QString::fromLatin1(c.text)) << c.caption;
    }
}

TEST(StandIn, WindowAnswersFromItsSpecAndPaintsItsLine)
{
    CStandInWnd page(kQuotesPage);
    ASSERT_TRUE(page.Create(QString(), QStringLiteral("Quote Retrieval"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 500, 80},
                            nullptr));
    page.ShowWindow(SW_SHOW);
    SIZE size{};
    page.GetMinSize(&size);
    EXPECT_EQ(size.cx, 120);
    EXPECT_EQ(size.cy, 30);
    EXPECT_EQ(page.GetNewWindowCommand(), 5300u);
    EXPECT_EQ(page.GetNewWindowText(), QStringLiteral("Quote Retrieval"));
    EXPECT_EQ(page.GetAcceptedDrops(), kQuoteDrops);
    EXPECT_EQ(page.GetHelpContext(), 11);
    EXPECT_EQ(page.QuerySettingsKey(), QStringLiteral("CQuoteRetrievalWnd"));
    // A drop is accepted and counted even with null data.
    EXPECT_EQ(page.OnDataDropped(nullptr, 0, 0), 1);
    EXPECT_EQ(page.GetDroppedCount(), 1);

    // The line is drawn: the middle band holds text pixels, the top band only the background.
    const QImage image = page.GetClientWidget()->grab().toImage();
    // Counts the pixels in rows y0 to y1 - 1 that differ from the top left corner, taken as
    // background. For a height of 80 the middle band is rows 34 to 45.
    const auto inks = [&](int y0, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) != image.pixel(0, 0);
        return count;
    };
    const int h = image.height();
    EXPECT_GT(inks(h / 2 - 6, h / 2 + 6), 0);
    EXPECT_EQ(inks(0, 4), 0);
}

TEST(StandIn, DialogShowsItsLineInAChildDialog)
{
    CStandInWnd parent(StandInPage{});
    ASSERT_TRUE(parent.Create(QString(), QStringLiteral("host"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 500, 200}, nullptr));
    CStandInDlg page(kQuotesPage);
    ASSERT_TRUE(page.Create(&parent, QStringLiteral("Buy Order")));
    EXPECT_EQ(page.GetWindowText(), QStringLiteral("Buy Order"));
    EXPECT_EQ(page.GetDlgItemText(CStandInDlg::kTextId), StandInText(QStringLiteral("Buy Order"), kQuotesPage));
    EXPECT_EQ(page.GetNewWindowCommand(), 5300u);
    page.DestroyWindow();
    parent.DestroyWindow();
}

TEST(StandIn, BoxCarriesTheSameLine)
{
    QString shown;
    // The hook answers the box with IDOK, so the test does not wait for a user, and keeps the text
    // for the comparison. It has to be in place before the box is shown.
    ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
        shown = request.text;
        return IDOK;
    });
    ShowStandInBox(nullptr, QStringLiteral("Trade Report"), kQuotesPage);
    EXPECT_EQ(shown, StandInText(QStringLiteral("Trade Report"), kQuotesPage));
}

}  // namespace
