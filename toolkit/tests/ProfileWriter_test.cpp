// The one writer of the settings file: its writability test and box, its failed flag shared by every
// way a setting is written (the toolkit, the live tables' filters and the market minder's lists), and
// the two profile reads.
#include "ToolkitTestSupport.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitTableServices.h"

#include "platform/os/Profile.h"
#include "platform/os/ProfileReadScope.h"
#include "platform/ui/WinDefs.h"
#include "tables/DataFilter.h"
#include "tables/MarketMinder.h"
#include "tables/WholeTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Root may open any file for writing. For the calling thread the right is dropped (and given back
// after), so that a read-only file is read-only to the test as it is to a trader.
class ScopedReadOnlyMeansReadOnly {
public:
    ScopedReadOnlyMeansReadOnly()
    {
        // A process that is not root needs no change. If the rights cannot be read, m_dropped
        // stays false and the destructor leaves them alone.
        if (::geteuid() != 0 || ::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // Version 3 of the interface splits the capabilities over two 32-bit sets;
        // CAP_DAC_OVERRIDE lies in the first. Only the effective bit is cleared. The permitted one
        // stays, which is what lets the destructor raise the right again.
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        m_dropped = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~ScopedReadOnlyMeansReadOnly()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    // A copy would give the rights back a second time, perhaps while the first object still needs
    // them dropped.
    ScopedReadOnlyMeansReadOnly(const ScopedReadOnlyMeansReadOnly&) = delete;
    ScopedReadOnlyMeansReadOnly& operator=(const ScopedReadOnlyMeansReadOnly&) = delete;

private:
    // Process id 0 means the calling thread, so other threads keep their rights.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

// Gives an empty string both for an empty file and for a path that cannot be opened, such as a
// missing file or a folder.
std::string Slurp(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Replaces the whole file without going through the writer, so in these tests it also stands for
// an edit by another program. The ASSERT ends only this helper, not the test that called it.
void Put(const QString& path, const std::string& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content.data(), static_cast<qint64>(content.size()));
}

// The default "<absent>" tells a missing key apart from a key with an empty value.
std::string Value(const QString& path, const char* section, const char* key)
{
    return GetPrivateProfileString(section, key, "<absent>", path.toStdString());
}

// Joins the localized strings the box is expected to show, so the tests hold no wording of their
// own.
QString CannotWriteBoxText()
{
    return MakeLocalizedString(279) + QLatin1Char(' ') + MakeLocalizedString(281);
}

// The least a filter must define to be created. The tests need only the inherited m_nUseFilter and
// its loading and saving.
class FilterWithUseFlag : public ItfDataFilter {
public:
    bool Accept(const void*) override { return true; }
    void Reset() override {}
    bool EditDialog() override { return false; }
    QString GetDescription() override { return {}; }
};

// The application's settings file in a folder of the test's own, the writer on it, and the live
// tables asking the toolkit for their settings.
class ProfileWriterTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        // The base comes first because app_ and its profile name are read right after it.
        LanguageFileTest::SetUp();
        profile = app_->m_pszProfileName;
        SetTableServices(&services);
        // The writer is one object for the whole process, so it is pointed at this test's file and
        // loses any failure an earlier test left behind.
        GetProfileWriter().Reset(profile);
        ASSERT_FALSE(GetProfileWriter().IsFailed());
    }
    void TearDown() override
    {
        GetProfileWriter().Reset({});
        // The services object is a member of this fixture, so the pointer to it is withdrawn
        // before the fixture is destroyed.
        SetTableServices(nullptr);
        LanguageFileTest::TearDown();
    }

    QString profile;
    CToolkitTableServices services;
};

// --- the writability test -----------------------------------------------------------------------

TEST_F(ProfileWriterTest, AnUnwritableSettingsFileGivesOneBoxAtTheTestAndIsNeverWritten)
{
    const std::string content = "[Font]\nQuotes=Arial,-12\n[OrdersFilter]\nUseFilter=0\n";
    // Three ways for opening to fail: no permission, no folder to create the file in, and a path
    // that is no file at all.
    const struct {
        const char* name;
        std::function<QString()> make;  // the unwritable profile
    } cases[] = {
        {"read-only file",
         [&] {
             const QString path = dir_.filePath(QStringLiteral("readonly/USER.ini"));
             QDir().mkpath(QFileInfo(path).path());
             Put(path, content);
             QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
             return path;
         }},
        {"folder that does not exist", [&] { return dir_.filePath(QStringLiteral("missing/USER.ini")); }},
        {"a folder in the file's place",
         [&] {
             const QString path = dir_.filePath(QStringLiteral("folder/USER.ini"));
             QDir().mkpath(path);
             return path;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is made and its state noted before the rights are dropped and before the writer
        // touches the path.
        const QString path = c.make();
        const std::string before = Slurp(path);
        const QDateTime modified = QFileInfo(path).lastModified();
        ScopedReadOnlyMeansReadOnly readOnly;
        // Has to be in place before Reset, since the box is raised from inside that call.
        BoxRecorder boxes;

        CProfileWriter& writer = GetProfileWriter();
        writer.Reset(path);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, CannotWriteBoxText());
        EXPECT_EQ(boxes.boxes[0].type & MB_TYPEMASK, static_cast<unsigned>(MB_OK));
        EXPECT_TRUE(writer.IsFailed());
        EXPECT_FALSE(writer.IsWarned()) << "the warning at the end of the run is still to come";

        // Tries each kind of write and delete, as well as the route the live tables use; each must
        // report failure.
        EXPECT_FALSE(writer.WriteProfileString(QStringLiteral("Font"), QStringLiteral("Quotes"), QStringLiteral("x")));
        EXPECT_FALSE(writer.WriteProfileInt(QStringLiteral("Quotes"), QStringLiteral("X"), 3));
        EXPECT_FALSE(writer.DeleteProfileKey(QStringLiteral("Font"), QStringLiteral("Quotes")));
        EXPECT_FALSE(writer.DeleteProfileSection(QStringLiteral("Font")));
        EXPECT_FALSE(WriteUserProfileString("OrdersFilter", "UseFilter", "1"));
        EXPECT_EQ(&GetProfileWriter(), &writer);
        EXPECT_EQ(boxes.boxes.size(), 1u) << "neither the writes nor asking again test or tell again";
        EXPECT_EQ(Slurp(path), before);
        // The time catches a rewrite with the same bytes, which comparing the content would miss.
        EXPECT_EQ(QFileInfo(path).lastModified(), modified);
        // Only the read-only case has content beforehand, so one file is expected there. The other
        // two cases read as empty and must show no file.
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files).size(), before.empty() ? 0 : 1)
            << "nothing was created beside it";
    }
}

// The box as the trader sees it: shown by the window layer, pictured, and closed with its OK button.
TEST_F(ProfileWriterTest, TheCannotWriteBoxScreenshot)
{
    const QString path = dir_.filePath(QStringLiteral("missing/USER.ini"));
    QString shown;
    // Held in a std::function so that it can schedule itself again. It retries every 10 ms until
    // the modal box is up, because Reset does not return while the box is open.
    std::function<void()> pictureAndClose = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, pictureAndClose);
            return;
        }
        shown = box->text();
        SaveScreenshot(box, QStringLiteral("settings-cannot-write.png"));
        const QStringList texts = ShownTexts(box);
        EXPECT_TRUE(texts.contains(CannotWriteBoxText())) << "the picture shows the message";
        EXPECT_TRUE(texts.contains(QStringLiteral("OK")));
        // The click ends the box's modal loop and lets Reset return; without it the test would
        // hang.
        box->button(QMessageBox::Ok)->click();
    };
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        // The hook runs before the box exists, so the work is queued for the event loop that the
        // box itself runs.
        if (r.kind == ModalKind::MessageBox)
            QTimer::singleShot(0, pictureAndClose);
        // No answer from the hook means the real box is shown instead of being answered here.
        return std::nullopt;
    });
    GetProfileWriter().Reset(path);
    // If no box had come up, the text would still be empty and this check would fail.
    EXPECT_EQ(shown, CannotWriteBoxText());
}

TEST_F(ProfileWriterTest, TheTestCreatesAMissingFileWithoutWritingAnything)
{
    const QString path = dir_.filePath(QStringLiteral("new/USER.ini"));
    // Only the folder is made. Opening for writing can then create the file, unlike the case where
    // the folder is missing too.
    QDir().mkpath(QFileInfo(path).path());
    BoxRecorder boxes;
    GetProfileWriter().Reset(path);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(GetProfileWriter().IsFailed());
    EXPECT_TRUE(QFileInfo::exists(path)) << "the test opened it for writing";
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_EQ(GetProfileWriter().Path(), path);
}

// The first use of the writer in a fresh program: the test runs there, on the application's profile
// name, and never again however often the writer is asked for.
class ProfileWriterDeathTest : public LanguageFileTest {};

// This fixture derives from LanguageFileTest directly, because the SetUp of ProfileWriterTest
// calls the writer and would use up the first use being tested.
TEST_F(ProfileWriterDeathTest, TheWriterTestsTheApplicationsProfileOnItsFirstUseOnly)
{
    // The threadsafe style starts the test program again for the child, so the child's writer has
    // not been used by earlier tests. A plain fork would inherit its state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A folder as the profile name makes the writability test fail, so the number of boxes tells
    // how often the test ran. The child reports its result only through the exit code, and _exit
    // leaves without running destructors or exit handlers.
    EXPECT_EXIT(
        {
            const QString folder = dir_.filePath(QStringLiteral("a folder in the file's place"));
            QDir().mkpath(folder);
            app_->m_pszProfileName = folder;
            BoxRecorder boxes;
            CProfileWriter& writer = GetProfileWriter();
            for (int i = 0; i < 3; ++i)
                GetProfileWriter();
            ReadProfileString(QStringLiteral("Font"), QStringLiteral("Quotes"));
            writer.WriteProfileString(QStringLiteral("Font"), QStringLiteral("Quotes"), QStringLiteral("x"));
            const bool once = boxes.boxes.size() == 1 && boxes.boxes[0].text == CannotWriteBoxText();
            const bool onTheName = writer.Path() == folder && writer.IsFailed() && !writer.IsWarned();
            ::_exit(once && onTheName ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// --- writes -------------------------------------------------------------------------------------

TEST_F(ProfileWriterTest, IntegersAreWrittenAsSignedDecimals)
{
    // INT_MIN is the case to watch: its magnitude does not fit in an int, so a conversion that
    // negates the value first would overflow.
    const struct {
        int value;
        const char* text;
    } cases[] = {{-5, "-5"}, {0, "0"}, {42, "42"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto& c : cases) {
        // Each value goes to the same key, so each write must also replace the one before.
        ASSERT_TRUE(GetProfileWriter().WriteProfileInt(QStringLiteral("Quotes"), QStringLiteral("X"), c.value));
        EXPECT_EQ(Value(profile, "Quotes", "X"), c.text);
    }
}

TEST_F(ProfileWriterTest, WritesAndDeletesKeepTheRestOfTheFile)
{
    // Holds a comment line, a key to change, a key to delete and a whole section to delete, so
    // that the final comparison covers all of them at once.
    Put(profile, "; the trader's own note\n[Font]\nQuotes=Arial,-12\nNews=Tahoma,-11\n[Tabs]\nCount=2\n");
    CProfileWriter& writer = GetProfileWriter();
    ASSERT_TRUE(writer.WriteProfileString(QStringLiteral("Font"), QStringLiteral("Quotes"),
                                          QStringLiteral("Times,-14 \u0416")));
    ASSERT_TRUE(writer.DeleteProfileKey(QStringLiteral("Font"), QStringLiteral("News")));
    ASSERT_TRUE(writer.DeleteProfileSection(QStringLiteral("Tabs")));
    // Compares the whole file: the note survives, [Tabs] goes together with its heading, and the
    // Cyrillic letter is stored as UTF-8, which is what toStdString produces.
    EXPECT_EQ(Slurp(profile), QStringLiteral("; the trader's own note\n[Font]\nQuotes=Times,-14 \u0416\n").toStdString());
}

TEST_F(ProfileWriterTest, ABatchPutsItsWritesInTheFileAtItsOutermostEndInOrder)
{
    Put(profile, "[Font]\nQuotes=Arial,-12\n[Old]\nGone=1\n");
    CProfileWriter& writer = GetProfileWriter();
    const std::string before = Slurp(profile);
    {
        // The scope object opens the outer batch and BeginBatch a nested one. EndBatch closes only
        // the inner level, and the file is written when the scope object is destroyed.
        ProfileWriteBatch shutdown;
        writer.BeginBatch();
        EXPECT_TRUE(writer.WriteProfileString(QStringLiteral("Font"), QStringLiteral("Quotes"), QStringLiteral("Tahoma,-11")));
        EXPECT_TRUE(WriteUserProfileString("Filter", "UseFilter", "1"));
        EXPECT_TRUE(writer.DeleteProfileSection(QStringLiteral("Old")));
        // Writes the key already set to "Tahoma,-11" in this batch. The file ends with -5, which
        // shows that queued writes are applied in the order they were made.
        EXPECT_TRUE(writer.WriteProfileInt(QStringLiteral("Font"), QStringLiteral("Quotes"), -5));
        EXPECT_TRUE(writer.EndBatch());
        EXPECT_EQ(Slurp(profile), before) << "the inner end writes nothing";
    }
    // The new [Filter] section is added at the end, and [Old] is gone.
    EXPECT_EQ(Slurp(profile), "[Font]\nQuotes=-5\n[Filter]\nUseFilter=1\n");
    EXPECT_FALSE(writer.IsFailed());
}

// A page building its windows reads the file once: what the writer writes meanwhile, one write or a
// batch at its end, is read back at once; what another program wrote meanwhile, at the first read after.
TEST_F(ProfileWriterTest, ReadsInAReadScopeSeeTheWritersWritesAtOnceAndOtherEditsAfterIt)
{
    Put(profile, "[Quotes]\nX=2\nY=2\n");
    CProfileWriter& writer = GetProfileWriter();
    {
        ProfileReadScope page;
        EXPECT_EQ(ReadProfileString(QStringLiteral("Quotes"), QStringLiteral("X")), QStringLiteral("2"));
        ASSERT_TRUE(writer.WriteProfileInt(QStringLiteral("Quotes"), QStringLiteral("X"), 3));
        // The scope would otherwise answer from what it has already read, so the writer's own
        // change has to reach it.
        EXPECT_EQ(ReadProfileString(QStringLiteral("Quotes"), QStringLiteral("X")), QStringLiteral("3"));
        writer.BeginBatch();
        // True here means the write was accepted into the batch; the file and the reads still give
        // 2 until the batch ends.
        ASSERT_TRUE(writer.WriteProfileInt(QStringLiteral("Quotes"), QStringLiteral("Y"), 5));
        EXPECT_EQ(ReadProfileString(QStringLiteral("Quotes"), QStringLiteral("Y")), QStringLiteral("2"))
            << "a batch is written at its end";
        ASSERT_TRUE(writer.EndBatch());
        EXPECT_EQ(ReadProfileString(QStringLiteral("Quotes"), QStringLiteral("Y")), QStringLiteral("5"));
        ASSERT_TRUE(writer.DeleteProfileKey(QStringLiteral("Quotes"), QStringLiteral("Y")));
        // A deleted key has to vanish from the scope's reads as well, so the caller's default
        // comes back.
        EXPECT_EQ(ReadProfileString(QStringLiteral("Quotes"), QStringLiteral("Y"), QStringLiteral("none")),
                  QStringLiteral("none"));
        // Written behind the writer's back: X stays 3 for as long as the scope is open, and the
        // read after it gives 7.
        Put(profile, "[Quotes]\nX=7\n");
        EXPECT_EQ(ReadProfileString(QStringLiteral("Quotes"), QStringLiteral("X")), QStringLiteral("3"));
    }
    EXPECT_EQ(ReadProfileString(QStringLiteral("Quotes"), QStringLiteral("X")), QStringLiteral("7"));
}

// The exit save spans the main window's close and the application's exit: the batches of the windows and
// of the exit inside it write nothing of their own, a second begin (the exit after the close) changes
// nothing, and its one end puts everything in the file at once.
TEST_F(ProfileWriterTest, TheExitSaveHoldsEveryWriteOfTheShutdownUntilItsOneEnd)
{
    Put(profile, "[Font]\nQuotes=Arial,-12\n");
    CProfileWriter& writer = GetProfileWriter();
    const std::string before = Slurp(profile);
    writer.BeginExitSave();
    EXPECT_TRUE(writer.WriteProfileString(QStringLiteral("Placement"), QStringLiteral("MainFrame"), QStringLiteral("1")));
    {
        // Outside an exit save, the end of this batch would write to the file; here it only adds
        // to what is being held.
        ProfileWriteBatch window;
        EXPECT_TRUE(writer.WriteProfileString(QStringLiteral("Font"), QStringLiteral("Quotes"), QStringLiteral("Tahoma,-11")));
    }
    // Begins do not nest here, unlike batches: after two of them a single EndExitSave writes
    // everything.
    writer.BeginExitSave();
    EXPECT_TRUE(writer.WriteProfileInt(QStringLiteral("Alerts"), QStringLiteral("Count"), 2));
    EXPECT_EQ(Slurp(profile), before) << "nothing before the exit save ends";
    EXPECT_TRUE(writer.EndExitSave());
    // The existing key is changed in its place, while new sections follow in the order they were
    // first written.
    EXPECT_EQ(Slurp(profile), "[Font]\nQuotes=Tahoma,-11\n[Placement]\nMainFrame=1\n[Alerts]\nCount=2\n");
    EXPECT_TRUE(writer.EndExitSave()) << "a second end finds none open";
    EXPECT_TRUE(writer.WriteProfileString(QStringLiteral("Font"), QStringLiteral("News"), QStringLiteral("x")));
    EXPECT_EQ(Slurp(profile), "[Font]\nQuotes=Tahoma,-11\nNews=x\n[Placement]\nMainFrame=1\n[Alerts]\nCount=2\n")
        << "writes after it go through at once";
}

TEST_F(ProfileWriterTest, ABatchThatCannotBeWrittenWritesNothingAndFailsTheWriter)
{
    Put(profile, "[Font]\nQuotes=Arial,-12\n");
    CProfileWriter& writer = GetProfileWriter();
    writer.BeginBatch();
    // Succeeds because it is only queued. The failure can show no earlier than EndBatch.
    EXPECT_TRUE(writer.WriteProfileString(QStringLiteral("Font"), QStringLiteral("Quotes"), QStringLiteral("Tahoma,-11")));
    // A folder under the file's name makes the write fail even for root, so no rights need to be
    // dropped.
    ASSERT_TRUE(QFile::remove(profile));
    ASSERT_TRUE(QDir().mkdir(profile));
    EXPECT_FALSE(writer.EndBatch());
    EXPECT_TRUE(writer.IsFailed());
    EXPECT_FALSE(writer.WriteProfileString(QStringLiteral("Font"), QStringLiteral("News"), QStringLiteral("x")));
    // Removing a folder this way works only when it is empty, so this also shows that nothing was
    // written into it.
    ASSERT_TRUE(QDir().rmdir(profile));
}

TEST_F(ProfileWriterTest, AValueTheFileCannotHoldIsRefusedAloneAndLaterWritesGoOn)
{
    const std::string content = "[Memo]\nValue0=first\n";
    Put(profile, content);
    CProfileWriter& writer = GetProfileWriter();
    // Each of these would change the file's structure: a line break would begin a new line, '='
    // would end the key early, and ']' would end the section name early.
    const struct {
        const char* name;
        QString section;
        QString key;
        QString value;
    } cases[] = {
        {"line break in the value", QStringLiteral("Memo"), QStringLiteral("Value0"), QStringLiteral("two\nlines")},
        {"carriage return in the value", QStringLiteral("Memo"), QStringLiteral("Value0"), QStringLiteral("a\rb")},
        {"'=' in the key", QStringLiteral("Memo"), QStringLiteral("a=b"), QStringLiteral("x")},
        {"']' in the section", QStringLiteral("Me]mo"), QStringLiteral("Value0"), QStringLiteral("x")},
        {"empty section", QString(), QStringLiteral("Value0"), QStringLiteral("x")},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(writer.WriteProfileString(c.section, c.key, c.value)) << c.name;
        // A refused value must not set the failed flag, because that flag would stop later writes
        // that are valid.
        EXPECT_FALSE(writer.IsFailed()) << c.name << ": the file itself is fine";
    }
    EXPECT_EQ(Slurp(profile), content);
    EXPECT_TRUE(writer.WriteProfileString(QStringLiteral("Memo"), QStringLiteral("Value0"), QStringLiteral("next")));
    EXPECT_EQ(Value(profile, "Memo", "Value0"), "next");
}

// Every way a setting reaches the file, each with a value it has not written yet.
struct Route {
    const char* name;
    // The caller passes a higher round each time, so a write that gets through changes the file.
    std::function<void(int round)> write;
};

// The returned functions keep references to the filter and the minder, so both must outlive the
// vector.
std::vector<Route> EveryRoute(FilterWithUseFlag& filter, CMMDataObject& minder)
{
    return {
        {"the toolkit's text write",
         [](int round) {
             GetProfileWriter().WriteProfileString(QStringLiteral("Font"), QStringLiteral("Quotes"),
                                                   QStringLiteral("Arial,-%1").arg(10 + round));
         }},
        {"the toolkit's number write",
         [](int round) { GetProfileWriter().WriteProfileInt(QStringLiteral("Quotes"), QStringLiteral("X"), round); }},
        {"the toolkit's delete",
         [](int round) {
             // Deletes a different key each round. The file needs a matching key under [Old], or
             // the delete would change nothing.
             GetProfileWriter().DeleteProfileKey(QStringLiteral("Old"), QStringLiteral("Key%1").arg(round));
         }},
        {"a filter of the live tables",
         [&filter](int round) {
             filter.m_nUseFilter = 100 + round;
             filter.SaveSettings("OrdersFilter");
         }},
        {"the market minder's list",
         [&minder](int round) {
             CMMItem row;
             row.name = QStringLiteral("ZQX%1").arg(round);
             minder.AddItem(row);
             minder.SaveList(4);
         }},
    };
}

TEST_F(ProfileWriterTest, AFailedWriteStopsEveryLaterWriteWhereverItComesFrom)
{
    FilterWithUseFlag filter;
    WholeTable<CMMDataObject> minder;
    const std::vector<Route> routes = EveryRoute(filter, minder);
    std::string old = "[Old]\n";
    // Each pass uses rounds 1 to 11: five writes, one failure, then five more. Sixteen keys
    // therefore cover whatever number the delete route gets.
    for (int k = 0; k < 16; ++k)
        old += "Key" + std::to_string(k) + "=" + std::to_string(k) + "\n";
    for (const Route& failing : routes) {
        SCOPED_TRACE(failing.name);
        int round = 0;
        Put(profile, old);
        BoxRecorder boxes;
        CProfileWriter& writer = GetProfileWriter();
        // Clears the failure that the previous pass ended with; otherwise the first writes of this
        // pass would be refused.
        writer.Reset(profile);
        for (const Route& route : routes) {
            const std::string before = Slurp(profile);
            // First shows that each route does reach the file, so that the silence checked after
            // the failure means something.
            route.write(++round);
            EXPECT_NE(Slurp(profile), before) << route.name << " writes through the writer";
        }

        // The file cannot be written for one write (a folder in its place), then can again.
        const std::string written = Slurp(profile);
        ASSERT_TRUE(QFile::remove(profile));
        ASSERT_TRUE(QDir().mkdir(profile));
        // Each route takes its turn as the one that fails, since any of them must set the shared
        // flag.
        failing.write(++round);
        EXPECT_TRUE(writer.IsFailed());
        ASSERT_TRUE(QDir().rmdir(profile));
        // The file can be written again from here on, so only the writer's failed flag can hold
        // back the writes below.
        Put(profile, written);

        for (const Route& route : routes) {
            route.write(++round);
            // Nothing is written even though the file has recovered; only Reset makes the writer
            // usable again.
            EXPECT_EQ(Slurp(profile), written) << route.name << " wrote after the failure";
        }
        EXPECT_TRUE(boxes.boxes.empty()) << "a failed write is told at the end of the run only";
    }
}

TEST_F(ProfileWriterTest, WritesFromManyThreadsAllArrive)
{
    // Four threads with twenty keys each make 80 writes, each thread in a section of its own. A
    // write lost to another thread would show up below as "<absent>".
    constexpr int kThreads = 4;
    constexpr int kKeys = 20;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            const std::string section = "Thread" + std::to_string(t);
            for (int k = 0; k < kKeys; ++k)
                WriteUserProfileString(section.c_str(), ("Key" + std::to_string(k)).c_str(), std::to_string(k).c_str());
        });
    // Joined before any check, so the file is complete when it is read.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(GetProfileWriter().IsFailed());
    for (int t = 0; t < kThreads; ++t)
        for (int k = 0; k < kKeys; ++k)
            EXPECT_EQ(Value(profile, ("Thread" + std::to_string(t)).c_str(), ("Key" + std::to_string(k)).c_str()),
                      std::to_string(k));
}

// --- reads --------------------------------------------------------------------------------------

TEST_F(ProfileWriterTest, TheTablesReadAndWriteTheWritersFile)
{
    // The negative number checks that the sign survives the read, and the colon that it may be
    // part of a key.
    Put(profile, "[CommonPage]\nCFEDataObject:FilterBehavior=-2\n[OrdersFilter]\nUseFilter=7\n");
    EXPECT_EQ(GetTableServices().GetProfilePath(), profile.toStdString());
    EXPECT_EQ(GetTableServices().GetProfileInt("CommonPage", "CFEDataObject:FilterBehavior", 0), -2);
    // A missing key gives the caller's default.
    EXPECT_EQ(GetTableServices().GetProfileInt("CommonPage", "Missing", 9), 9);
    // Goes through the services installed in SetUp, so the 7 comes from the same file the writer
    // holds.
    FilterWithUseFlag filter;
    filter.LoadSettings("OrdersFilter");
    EXPECT_EQ(filter.m_nUseFilter, 7);
    ASSERT_TRUE(WriteUserProfileString("OrdersFilter", "UseFilter", nullptr));
    EXPECT_EQ(Value(profile, "OrdersFilter", "UseFilter"), "<absent>") << "a null value deletes the key";
}

TEST_F(ProfileWriterTest, LongValuesAreReadWholeByTheLongReadAndCutByTheShortOne)
{
    // The lengths sit on both sides of two limits: 65534 and 65535 around the long read's first
    // buffer, 1023 and 1024 around the short read's cut.
    const struct {
        const char* name;
        QString value;
    } cases[] = {
        {"70000 characters", QString(70000, u'v')},
        {"70000 Cyrillic characters", QString(70000, QChar(0x0416))},
        {"one less than the first buffer", QString(65534, u'b')},
        {"the first buffer", QString(65535, u'b')},
        {"1023 characters", QString(1023, u's')},
        {"1024 characters", QString(1024, u's')},
        {"empty", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("Alerts"), QStringLiteral("Rules"), c.value));
        // The long read has to return all 70000 characters, well past its first buffer.
        EXPECT_EQ(GetProfileLongString(QStringLiteral("Alerts"), QStringLiteral("Rules")), c.value);
        // The cut counts characters, not bytes: the Cyrillic value also keeps 1023 of them, though
        // each takes two bytes in UTF-8. The empty value comes back empty and not as "d", because
        // the key is there.
        EXPECT_EQ(ReadProfileString(QStringLiteral("Alerts"), QStringLiteral("Rules"), QStringLiteral("d")),
                  c.value.left(1023));
    }
    // The long read takes no default here and gives an empty string for a missing key.
    EXPECT_EQ(GetProfileLongString(QStringLiteral("Alerts"), QStringLiteral("Missing")), QString());
    EXPECT_EQ(ReadProfileString(QStringLiteral("Alerts"), QStringLiteral("Missing"), QStringLiteral("fallback")),
              QStringLiteral("fallback"));
    EXPECT_EQ(ReadProfileString(QStringLiteral("Alerts"), QStringLiteral("Missing"), QString(2000, u'd')),
              QString(1023, u'd'))
        << "the default is cut as a value is";
}

}  // namespace
