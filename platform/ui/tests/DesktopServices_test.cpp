// The desktop's handlers in place of the shell: which URL a link becomes, the hook that answers in
// tests, and the input state a long piece of work asks.
#include "platform/ui/DesktopServices.h"
#include "platform/ui/InputState.h"

#include <QDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each row pairs a link's text with the URL it should become. A drive letter such as C: does not
// count as a scheme, and text that looks like a shell command becomes a file URL like other plain
// text. Relative paths are resolved against the current directory, so the expected URLs are built
// from it too.
TEST(DesktopServices, ALinkWithASchemeStaysAndAnythingElseIsAPath)
{
    const struct {
        const char* link;
        QUrl url;
    } cases[] = {
        {"https://vantor.example/help?x=1", QUrl(QStringLiteral("https://vantor.example/help?x=1"))},
        {"mailto:desk@vantor.example", QUrl(QStringLiteral("mailto:desk@vantor.example"))},
        {"tel:+10005550100", QUrl(QStringLiteral("tel:+10005550100"))},
        {"/tmp/ALF01 notes.txt", QUrl::fromLocalFile(QStringLiteral("/tmp/ALF01 notes.txt"))},
        {"reports/daily.pdf", QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("reports/daily.pdf")))},
        {"C:\\reports\\daily.pdf", QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("C:\\reports\\daily.pdf")))},
        {"; rm -rf ~", QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("; rm -rf ~")))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopUrlOf(QString::fromLatin1(c.link)), c.url) << c.link;
    // Blank text gives an invalid URL. No hook is installed here, so the refusal of a null string
    // is OpenWithDesktop's own.
    EXPECT_FALSE(DesktopUrlOf(QStringLiteral("  ")).isValid());
    EXPECT_FALSE(OpenWithDesktop(QString()));
}

TEST(DesktopServices, AHookAnswersForTheDesktopAndHearsTheBeeps)
{
    std::vector<QUrl> opened;
    std::vector<UINT> beeps;
    {
        // The lambda's result becomes OpenWithDesktop's result: true for https, false for the file
        // URL.
        ScopedDesktopHook hook({[&](const QUrl& url) {
                                    opened.push_back(url);
                                    return url.scheme() == QLatin1String("https");
                                },
                                [&](UINT type) { beeps.push_back(type); }});
        EXPECT_TRUE(OpenWithDesktop(QStringLiteral("https://vantor.example")));
        EXPECT_FALSE(OpenWithDesktop(QStringLiteral("/no/such/file")));
        MessageBeep(MB_ICONERROR);
    }
    // The refused path was recorded as well, so the hook is asked even about a file that does not
    // exist.
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONERROR}));
    EXPECT_FALSE(OpenWithDesktop(QStringLiteral("/no/such/file/at/all"))) << "a missing file is not opened";
}

TEST(InputState, AnswersWaitingUnlessAHookSaysOtherwise)
{
    EXPECT_TRUE(GetInputState()) << "the layer cannot look: work always makes way";
    {
        // Hooks nest: when the inner one goes out of scope the outer answer, false, is back, and
        // the default true returns only after both are gone.
        ScopedInputStateHook idle([] { return false; });
        EXPECT_FALSE(GetInputState());
        {
            ScopedInputStateHook busy([] { return true; });
            EXPECT_TRUE(GetInputState());
        }
        EXPECT_FALSE(GetInputState());
    }
    EXPECT_TRUE(GetInputState());
}

}  // namespace
