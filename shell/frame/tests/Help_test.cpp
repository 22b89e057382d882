// The help that ships beside the program: written by the build from the program's own tables (the main
// window's menus and keys, a section per help context with the windows that carry it and their dialogs'
// controls), opened by the desktop at a context's section, "Help Error" only when that cannot be done.
#include "shell/frame/HelpPages.h"
#include "shell/options/OptionsSheet.h"
#include "shell/panes/PageFactory.h"
#include "shell/frame/SDITestApp.h"

#include "toolkit/AppHelp.h"
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "platform/ui/DesktopServices.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>

namespace {

QString ShippedHelp()
{
    QFile file(QStringLiteral(VANTOR_HELP_FILE));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(Help, TheShippedHelpIsWhatTheProgramsTablesMake)
{
    const QString shipped = ShippedHelp();
    ASSERT_FALSE(shipped.isEmpty()) << VANTOR_HELP_FILE;
    EXPECT_EQ(shipped, BuildHelpPage());
}

// Every help context a window is given has its section, named after the windows that carry it.
TEST(Help, EveryHelpContextTheWindowsCarryHasItsSection)
{
    const QString help = ShippedHelp();
    std::vector<std::pair<int, QString>> contexts = {{25, "Market Minder"}, {26, "Firm Minder"},
                                                     {COptionsSheet::kHelpContext, "Options"}};
    for (const UpperPageRow& row : UpperPageRows())
        if (row.offer != TabOffer::Never && row.helpContext >= 0)
            contexts.emplace_back(row.helpContext, QString::fromUtf16(row.name));
    for (const LowerPageRow& row : LowerPageRows())
        if (row.helpContext >= 0)
            contexts.emplace_back(row.helpContext, QString::fromUtf16(row.name));
    for (const auto& [context, window] : contexts) {
        const qsizetype at = help.indexOf(QStringLiteral("id=\"%1\"").arg(HelpAnchor(context)));
        ASSERT_GE(at, 0) << context;
        const QString heading = help.mid(at, help.indexOf(u'<', at) - at);
        EXPECT_TRUE(heading.contains(window)) << context << ": " << heading.toStdString();
    }
}

// The main window's menus with the keys of their commands, and the keys no menu shows; the options sheet's
// pages with their controls.
TEST(Help, TheMainWindowsCommandsKeysAndTheOptionsControlsAreListed)
{
    const QString help = ShippedHelp();
    const char* expected[] = {
        "<h2 id=\"main-window\">QVL Vantor Workstation</h2>",
        "<tr><td>Copy</td><td>Ctrl+C, Ctrl+Insert</td></tr>",
        "<tr><td>Paste</td><td>Ctrl+V, Shift+Insert</td></tr>",
        "<tr><td>Contents and Index</td><td>F1</td></tr>",
        "<tr><td>Quote Retrieval Mode: 2 columns</td><td></td></tr>",
        "<tr><td>F9</td><td>Buy Order</td></tr>",
        "<tr><td>F10</td><td>Sell Order</td></tr>",
        "<tr><td>Ctrl+P</td><td>Print...</td></tr>",
        "Brought forward by the key F4.",
        "Brought forward by the menu command File &gt; Options....",
        "<h4>Market Minder</h4>",
        "<li>Coloring time (sec): (text field)</li>",
    };
    for (const char* text : expected)
        EXPECT_TRUE(help.contains(QString::fromUtf8(text))) << text;
}

// The routine opens the help at the context's section through the desktop, the contents at its top, the
// maker's page for help on help; the box only when the file is missing or the desktop refuses.
TEST(Help, HelpErrorOnlyWhenTheDesktopCannotOpenTheHelp)
{
    CSDITestApp app({QStringLiteral("VantorGui")});
    QTemporaryDir dir;
    const QString help = QFileInfo(QStringLiteral(VANTOR_HELP_FILE)).absoluteFilePath();
    struct Case {
        const char* what;
        QString file;
        UINT command;
        std::uintptr_t context;
        bool desktopOpens;
        QString url;  // what the desktop was given; empty: nothing
        bool box;
    };
    const QString page = QUrl::fromLocalFile(help).toString();
    const Case cases[] = {
        {"a context", help, HELP_CONTEXT, 3, true, page + QStringLiteral("#context-3"), false},
        {"the contents", help, HELP_FINDER, 0, true, page, false},
        {"help on help", help, HELP_HELPONHELP, 0, true, QStringLiteral("https://www.vantor.example/"), false},
        {"the desktop refuses", help, HELP_CONTEXT, 3, false, page + QStringLiteral("#context-3"), true},
        {"no help file", dir.filePath(QStringLiteral("vantor.html")), HELP_CONTEXT, 3, true, QString(), true},
    };
    for (const Case& c : cases) {
        app.UseHelpFile(c.file);
        QStringList given;
        ScopedDesktopHook desktop({[&](const QUrl& url) {
                                       given << url.toString();
                                       return c.desktopOpens;
                                   },
                                   {}});
        BoxRecorder boxes;
        AppWinHelp(c.context, c.command);
        EXPECT_EQ(given, c.url.isEmpty() ? QStringList() : QStringList{c.url}) << c.what;
        ASSERT_EQ(boxes.boxes.size(), c.box ? 1u : 0u) << c.what;
        if (c.box) {
            EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("Help Error")) << c.what;
        }
    }
}

// The help page as a browser shows it, at the Instruments page's section.
TEST(Help, Screenshot)
{
    QTextBrowser browser;
    browser.resize(900, 640);
    browser.setHtml(ShippedHelp());
    browser.show();
    browser.scrollToAnchor(HelpAnchor(3));
    QCoreApplication::processEvents();
    EXPECT_EQ(browser.documentTitle(), QStringLiteral("QVL Vantor Workstation"));
    const QString shown = browser.toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Instruments"))) << "the page's section";
    EXPECT_TRUE(shown.contains(QStringLiteral("Buy Order"))) << "the keys of the main window";
    EXPECT_GT(browser.verticalScrollBar()->value(), 0) << "scrolled to the section";
    SaveScreenshot(&browser, QStringLiteral("help.png"));
}

}  // namespace
