/*
 * Runs the file, font, colour and print dialogs and checks the results they report. Most tests
 * install a scoped hook in the person's place: the dialog puts its starting values into the
 * request's reply, the hook changes them and returns a button id, and the dialog turns the reply
 * into what its getters return. Two tests go without a hook and drive the real Qt dialog from a
 * timer. The program's printer set-up is shared state, so the print test that changes it puts it
 * back.
 */
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ModalHook.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Answers the file dialogs with a path and records every message box on the way.
struct FileAnswer {
    explicit FileAnswer(QString p) : path(std::move(p)) {}

    QString path;
    int answer = IDOK;
    int messageBoxAnswer = IDNO;
    std::vector<QString> seenRequests;
    std::vector<QString> messages;

    // The returned function refers to this object, so the FileAnswer must outlive the hook made
    // from it. The tests declare it first for that reason.
    ModalHookFunction Hook()
    {
        return [this](ModalRequest& r) -> ModalAnswer {
            if (r.kind == ModalKind::MessageBox) {
                // A message box can come up while a file dialog is being answered, so one DoModal
                // may pass through here more than once.
                messages.push_back(r.text);
                return messageBoxAnswer;
            }
            if (r.kind != ModalKind::CommonDialog)
                return std::nullopt;
            // Noted before the reply is overwritten, while it still holds the file name the dialog
            // suggests.
            seenRequests.push_back(r.name + QLatin1Char(':') + r.reply.toString());
            r.reply = path;
            return answer;
        };
    }
};

// Makes a one-byte file and returns its path. The QFile closes when the function ends, so the
// content is written by then.
QString Write(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    return path;
}

// Runs f once a modal dialog of type T is up (polled by the event loop, no sleeping).
template <typename T, typename F>
void WhenModal(F f)
{
    // On the heap, because this function returns before the dialog is even started. The timer
    // removes itself once it has found the dialog.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before f runs, so an event loop started in f cannot call it a second time.
            // The deletion is deferred because this is the timer's own signal.
            timer->stop();
            timer->deleteLater();
            f(dialog);
        }
    });
    timer->start(10);
}

}  // namespace

TEST(CommonDialogs, WindowsFiltersBecomeQtNameFilters)
{
    struct Case {
        const char* windows;
        QStringList qt;
    };
    // The second part of each pair supplies the patterns, and a pattern list already in the
    // description is not doubled. "*.txt; *.csv" becomes "*.txt *.csv", and "*.*" becomes "*",
    // since Qt would otherwise ask for a dot in the name. A description without patterns gives no
    // filter.
    const Case cases[] = {
        {"Text Files (*.txt;*.csv)|*.txt; *.csv|All Files (*.*)|*.*||", {"Text Files (*.txt *.csv)", "All Files (*)"}},
        {"CSV|*.csv||", {"CSV (*.csv)"}},
        {"Ini files (*.ini)|*.ini||", {"Ini files (*.ini)"}},
        {"Text (*.txt)|*.txt|", {"Text (*.txt)"}},
        {"", {}},
        {"Orphan description", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialog::ToNameFilters(QString::fromUtf8(c.windows)), c.qt) << c.windows;
}

TEST(CommonDialogs, SaveDialogAnsweredByTheHookAddsTheDefaultExtension)
{
    QTemporaryDir dir;
    FileAnswer answer{dir.filePath(QStringLiteral("Quotes"))};
    ScopedModalHook hook(answer.Hook());
    FileDialog dialog(false, QStringLiteral("csv"), QStringLiteral("Table.csv"), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                      QStringLiteral("CSV|*.csv||"));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(answer.seenRequests, std::vector<QString>{QStringLiteral("FileSave:Table.csv")});
    // The hook answered "Quotes" without an extension, so the dialog's default "csv" is added.
    EXPECT_EQ(dialog.GetPathName(), dir.filePath(QStringLiteral("Quotes.csv")));
    EXPECT_EQ(dialog.GetFileName(), QStringLiteral("Quotes.csv"));
    EXPECT_EQ(dialog.GetFileTitle(), QStringLiteral("Quotes"));
    EXPECT_EQ(dialog.GetFileExt(), QStringLiteral("csv"));
    // The overwrite flag is set, but the fresh directory holds no Quotes.csv, so there is nothing
    // to ask.
    EXPECT_TRUE(answer.messages.empty());
}

TEST(CommonDialogs, ReplacingAnExistingFileIsAskedFirst)
{
    QTemporaryDir dir;
    const QString existing = Write(dir, QStringLiteral("Limits.csv"));
    for (const int reply : {IDNO, IDYES}) {
        FileAnswer answer{existing};
        answer.messageBoxAnswer = reply;
        ScopedModalHook hook(answer.Hook());
        FileDialog dialog(false, QStringLiteral("csv"), QStringLiteral("Limits.csv"), OFN_OVERWRITEPROMPT);
        // The hook says OK to the file dialog both times; answering No to the question is what
        // turns the result into a cancel.
        EXPECT_EQ(dialog.DoModal(), reply == IDYES ? IDOK : IDCANCEL);
        ASSERT_EQ(answer.messages.size(), 1u);
        EXPECT_TRUE(answer.messages[0].contains(QStringLiteral("Limits.csv already exists")));
    }
    // Without the flag nobody is asked.
    FileAnswer answer{existing};
    ScopedModalHook hook(answer.Hook());
    FileDialog dialog(false, QString(), QString(), OFN_HIDEREADONLY);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(answer.messages.empty());
}

TEST(CommonDialogs, OpenDialogRefusesAMissingFileThatMustExist)
{
    QTemporaryDir dir;
    FileAnswer answer{dir.filePath(QStringLiteral("nothing.ini"))};
    ScopedModalHook hook(answer.Hook());
    FileDialog mustExist(true, QString(), QString(), OFN_FILEMUSTEXIST);
    // The hook chose a path and said OK, but the file is missing: one message appears, the dialog
    // ends as cancelled and the path stays empty.
    EXPECT_EQ(mustExist.DoModal(), IDCANCEL);
    EXPECT_TRUE(mustExist.GetPathName().isEmpty());
    EXPECT_EQ(answer.messages.size(), 1u);

    FileDialog mayBeNew(true, QString(), QString(), OFN_HIDEREADONLY);
    EXPECT_EQ(mayBeNew.DoModal(), IDOK);
    EXPECT_EQ(mayBeNew.GetPathName(), dir.filePath(QStringLiteral("nothing.ini")));
}

TEST(CommonDialogs, ACancelledFileDialogChoosesNothing)
{
    FileAnswer answer{QStringLiteral("/tmp/x.csv")};
    // The hook still writes a path into the reply, so the empty path below shows that a reply is
    // ignored on cancel.
    answer.answer = IDCANCEL;
    ScopedModalHook hook(answer.Hook());
    FileDialog dialog(true);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(dialog.GetPathName().isEmpty());
}

TEST(CommonDialogs, WithoutAHookAPersonChoosesInTheQtFileDialog)
{
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        GTEST_SKIP() << "a desktop may show its own dialog, out of reach of the test";
    QTemporaryDir dir;
    const QString existing = Write(dir, QStringLiteral("scheme.ini"));
    // Set up before DoModal, which blocks; the timer fires in the event loop that runs inside it.
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->nameFilters(), QStringList{QStringLiteral("Ini files (*.ini)")});
        d->selectFile(existing);
        // QFileDialog makes accept protected, while QDialog has it public. The call is virtual, so
        // the file dialog's own version still runs.
        static_cast<QDialog*>(d)->accept();
    });
    FileDialog dialog(true, QStringLiteral("ini"), QString(), OFN_FILEMUSTEXIST, QStringLiteral("Ini files (*.ini)|*.ini||"));
    dialog.SetInitialDir(dir.path());
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), existing);
}

TEST(CommonDialogs, FontDialogAnswersTheChosenFontAndItsSizeInTenthsOfAPoint)
{
    LOGFONT initial;
    SetFaceName(initial, QStringLiteral("Tahoma"));
    // Sizes are in tenths of a point, so 85 is 8.5 points, turned into a height for the screen's
    // resolution.
    initial.lfHeight = PointSize10ToHeight(85, DeviceDpiY(nullptr));
    initial.lfCharSet = RUSSIAN_CHARSET;
    QString seenFace;
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::CommonDialog || r.name != QStringLiteral("Font"))
            return std::nullopt;
        LOGFONT lf = r.reply.value<LOGFONT>();
        seenFace = FaceName(lf);
        // Only weight, slant and height change. Face and character set must come back from the
        // font passed in.
        lf.lfWeight = FW_BOLD;
        lf.lfItalic = 1;
        lf.lfHeight = PointSize10ToHeight(100, DeviceDpiY(nullptr));
        r.reply = QVariant::fromValue(lf);
        return IDOK;
    });
    FontDialog dialog(&initial, CF_SCREENFONTS);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(seenFace, QStringLiteral("Tahoma"));
    EXPECT_EQ(dialog.GetFaceName(), QStringLiteral("Tahoma"));
    // The height is turned back into tenths of a point, so 100 must survive the round trip.
    EXPECT_EQ(dialog.GetSize(), 100);
    EXPECT_TRUE(dialog.IsBold());
    EXPECT_TRUE(dialog.IsItalic());
    LOGFONT chosen;
    dialog.GetCurrentFont(&chosen);
    EXPECT_EQ(chosen.lfCharSet, RUSSIAN_CHARSET);
}

TEST(CommonDialogs, ColourDialogReturnsTheColourAndKeepsTheCustomColoursOnlyOnOk)
{
    std::array<COLORREF, 16> custom;
    custom.fill(RGB(255, 255, 255));
    int answer = IDOK;
    // Refers to the local answer, so the same hook says OK to the first dialog and cancels the
    // second.
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::CommonDialog || r.name != QStringLiteral("Color"))
            return std::nullopt;
        QVariantMap map = r.reply.toMap();
        EXPECT_EQ(map.value(QStringLiteral("color")).toUInt(), RGB(1, 2, 3));
        QVariantList list = map.value(QStringLiteral("custom")).toList();
        EXPECT_EQ(list.size(), 16);
        // Changes one of the sixteen, so the checks can tell a changed entry from its untouched
        // neighbour.
        list[3] = QVariant::fromValue(static_cast<uint>(RGB(9, 9, 9)));
        map[QStringLiteral("custom")] = list;
        map[QStringLiteral("color")] = QVariant::fromValue(static_cast<uint>(RGB(255, 153, 255)));
        r.reply = map;
        return answer;
    });
    ColorDialog dialog(RGB(1, 2, 3), CC_RGBINIT | CC_FULLOPEN);
    dialog.SetCustomColors(&custom);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetColor(), RGB(255, 153, 255));
    EXPECT_EQ(custom[3], RGB(9, 9, 9));
    EXPECT_EQ(custom[4], RGB(255, 255, 255));

    // Reset to white, because the hook writes RGB(9, 9, 9) again: on cancel that change must not
    // reach the array.
    custom[3] = RGB(255, 255, 255);
    answer = IDCANCEL;
    ColorDialog cancelled(RGB(1, 2, 3), CC_RGBINIT);
    cancelled.SetCustomColors(&custom);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(custom[3], RGB(255, 255, 255));
}

TEST(CommonDialogs, WithoutAHookAPersonPicksInTheQtColourDialog)
{
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        GTEST_SKIP() << "a desktop may show its own dialog, out of reach of the test";
    std::array<COLORREF, 16> custom;
    custom.fill(RGB(255, 255, 255));
    custom[0] = RGB(10, 20, 30);
    WhenModal<QColorDialog>([](QColorDialog* d) {
        // Qt keeps custom colours for all colour dialogs together, so they are read through a
        // static function and not from this dialog.
        EXPECT_EQ(QColorDialog::customColor(0), QColor(10, 20, 30));
        d->setCurrentColor(QColor(0, 128, 0));
        d->accept();
    });
    ColorDialog dialog(RGB(200, 0, 0), CC_RGBINIT);
    dialog.SetCustomColors(&custom);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetColor(), RGB(0, 128, 0));
}

TEST(CommonDialogs, PrintDialogAnsweredByTheHookPrintsWhereItChose)
{
    QTemporaryDir dir;
    // A copy of the shared set-up, taken before the dialog changes it.
    const PrinterSetup before = AppPrinterSetup();
    const QString file = dir.filePath(QStringLiteral("trades.pdf"));
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::CommonDialog || r.name != QStringLiteral("Print"))
            return std::nullopt;
        // The request's type carries the dialog's flags: 0x4 + 0x8 + 0x40000 + 0x100000 =
        // 0x14000C.
        EXPECT_EQ(r.type, 0x14000Cu);  // no selection, no page numbers, copies by the device, no print to file
        QVariantMap map = r.reply.toMap();
        map[QStringLiteral("outputFile")] = file;
        map[QStringLiteral("copies")] = 2;
        r.reply = map;
        return IDOK;
    });
    PrintDialog dialog(false, PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.PrintAll());
    EXPECT_EQ(dialog.GetCopies(), 2);
    auto dc = dialog.CreatePrinterDC();
    ASSERT_TRUE(dc);
    // As in GDI, a result above 0 means that the document was started.
    ASSERT_GT(dc->StartDoc(QStringLiteral("Karvel Trade")), 0);
    dc->StartPage();
    dc->TextOut(0, 0, QStringLiteral("trade"));
    dc->EndPage();
    dc->EndDoc();
    // Looked for only after EndDoc, which completes the output.
    EXPECT_TRUE(QFile::exists(file));
    // The program's set-up takes the copies, not the one-off file.
    EXPECT_EQ(AppPrinterSetup().copies, 2);
    EXPECT_TRUE(AppPrinterSetup().outputFileName.isEmpty());
    AppPrinterSetup() = before;
}

TEST(CommonDialogs, ACancelledPrintDialogChangesNothing)
{
    const PrinterSetup before = AppPrinterSetup();
    ScopedModalHook hook([](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::CommonDialog)
            return std::nullopt;
        EXPECT_EQ(r.name, QStringLiteral("PrintSetup"));
        // Asks for landscape and then cancels, so the shared set-up must keep the orientation it
        // had.
        r.reply = QVariantMap{{QStringLiteral("landscape"), true}};
        return IDCANCEL;
    });
    PrintDialog dialog(true);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(AppPrinterSetup().landscape, before.landscape);
}
