// A news as the data server sends it: any keywords and body. The text view marks the instruments the
// keywords name without failing, and every mark lies inside the text and covers its name there; the
// window's choice of an unwrapped view takes any body.
#include "fuzz/FuzzApplication.h"
#include "news/NewsEdit.h"
#include "news/NewsWnd.h"

#include "link/AddressWatch.h"
#include "link/DSDataSource.h"
#include "platform/ui/ControlStyles.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/WholeTable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    return 0;
}
