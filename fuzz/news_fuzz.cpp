// A news as the data server sends it: any keywords and body. The text view marks the instruments the
// keywords name without failing, and every mark lies inside the text and covers its name there; the
// window's choice of an unwrapped view takes any body.
// The same bytes as the body of a commanders' notice reaching the hot line, read in the Kazakh and in
// the program's code page: the line keeps at most one message for it, and the copy is freed.
#include "fuzz/FuzzApplication.h"
#include "news/NewsEdit.h"
#include "news/NewsWnd.h"
#include "news/HotLine.h"

#include "link/AddressWatch.h"
#include "link/DSDataSource.h"
#include "link/Link.h"
#include "platform/comm/Larnix.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "toolkit/localisation/Localization.h"
#include "platform/ui/ControlStyles.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/WholeTable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

struct NewsEnvironment {
    FuzzApplication app;
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CIssuesWideDataObject> issues{false, registry};
    Window parent;
    CNewsEdit view;

    NewsEnvironment()
    {
        {
            TableLock lock(issues.Lock());
            issues.OnStreamBegin();
            int id = 1;
            for (const char* name : {"NWND", "ACME", "A", "IPO27", "BOND26"}) {
                CIssuesWideItem item;
                item.id = id++;
                item.name = QString::fromLatin1(name);
                item.deleted = ' ';
                issues.InsertItem(item);
            }
        }
        issues.OnSynchronized();
        g_pIssuesWideDataObject = &issues;
        if (!parent.Create(QStringLiteral("TestWindow"), QStringLiteral("fuzz"), WS_OVERLAPPEDWINDOW,
                           RECT{0, 0, 300, 200}, nullptr, 0))
            std::abort();
        if (!view.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_READONLY | ES_MULTILINE, RECT{0, 0, 280, 180},
                         &parent, 1))
            std::abort();
    }
};

// Never destroyed: the application's input devices go before the statics would.
NewsEnvironment& NewsEnv()
{
    static NewsEnvironment* env = new NewsEnvironment;
    return *env;
}

// The hot line needs the data server's scheme for its news: the sandbox on the in-process bus.
struct HotLineEnvironment {
    QTemporaryDir dir;
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    Window parent;
    std::unique_ptr<CHotLine> line;

    HotLineEnvironment()
    {
        const std::string ini = dir.filePath("VAZUZO.ini").toStdString();
        std::ofstream(ini) << "[ROOT]\nDS=.ds\n[LARNIX]\nTransport=inproc\nLOGFILE="
                           << dir.filePath("larnix.log").toStdString() << "\n";
        std::string error;
        if (!sandbox.Start(VANTOR_FUZZ_DATASET, &error) || !LarnixOpenPath(ini.c_str()) ||
            !LarnixIdentify("ALFA@trader1", nullptr, nullptr) || !LarnixRegisterCallback("GUI3", &OnLinkMessage) ||
            !LogInToSandbox(sandbox.Exchange(), "ALFA@trader1") || !g_SchemeWrapper.Load(false))
            std::abort();
        if (!parent.Create(QStringLiteral("TestWindow"), QStringLiteral("hot line"), WS_OVERLAPPEDWINDOW,
                           RECT{0, 0, 600, 60}, nullptr, 0))
            std::abort();
        line = std::make_unique<CHotLine>(TheStreamRegistry());
        if (!line->Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 20}, &parent, CHotLine::kChildId))
            std::abort();
    }
};

HotLineEnvironment& HotLineEnv()
{
    static HotLineEnvironment* env = new HotLineEnvironment;
    return *env;
}

// A notice's copy that says when the window layer frees it.
struct CountedNotice : LarnixMsg {
    explicit CountedNotice(int& freed) : m_freed(freed) {}
    ~CountedNotice() { ++m_freed; }
    int& m_freed;
};

void NoticeToHotLine(const std::uint8_t* data, std::size_t size, const char* language)
{
    HotLineEnvironment& env = HotLineEnv();
    CHotLine& line = *env.line;
    CurrentLanguageCode = QString::fromLatin1(language);
    const std::size_t before = line.GetAdminStack().size();
    int freed = 0;
    auto notice = std::make_unique<CountedNotice>(freed);
    LarnixConstructMsg(notice.get());
    LarnixSetMsgBody(notice.get(), data, static_cast<std::uint32_t>(size));
    if (!PostOwned(line.GetSafeHwnd(), WM_LINK_COMMANDERS, 0, std::move(notice)))
        std::abort();
    for (int round = 0; round < 100000 && freed == 0; ++round)
        QCoreApplication::processEvents();
    if (freed != 1 || line.GetAdminStack().size() > before + 1) {
        std::fprintf(stderr, "notice: freed %d, messages %zu after %zu\n", freed, line.GetAdminStack().size(), before);
        std::abort();
    }
    while (line.GetMode() == 1)
        line.TakeCurrent(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NewsEnvironment& env = NewsEnv();
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* split = size > 0 ? std::memchr(bytes, 0, size) : nullptr;
    const std::size_t cut = split ? static_cast<std::size_t>(static_cast<const char*>(split) - bytes) : size;
    const QString keywords = QString::fromUtf8(bytes, static_cast<qsizetype>(cut));
    const QString body = cut < size ? QString::fromUtf8(bytes + cut + 1, static_cast<qsizetype>(size - cut - 1)) : QString();
    (void)NewsBodyHasTable(body);
    env.view.SetWindowText(body);
    env.view.MarkInstrumentNames(keywords);
    const QString shown = env.view.GetWindowText();
    for (const CNewsEdit::Mark& mark : env.view.GetMarks()) {
        if (mark.start < 0 && mark.end < 0)
            continue;
        if (mark.start < 0 || mark.end > shown.size() || mark.end - mark.start != mark.name.size() ||
            shown.mid(mark.start, mark.end - mark.start) != mark.name) {
            std::fprintf(stderr, "mark %s at %ld..%ld outside its name\n", qPrintable(mark.name), mark.start, mark.end);
            std::abort();
        }
    }
    NoticeToHotLine(data, size, "KKZ");
    NoticeToHotLine(data, size, "");
    return 0;
}
