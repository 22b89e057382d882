// The column layouts in USER.ini come from earlier runs and from hand edits: take any bytes as the
// settings file, load the layouts of an extensible list with a pinned column, of the Market Minder and
// of an order book's fixed list from it, use them as the header windows do, and save them again.
#include "toolkit/lists/ColumnTextMeasure.h"
#include "toolkit/lists/ListColumnSets.h"
#include "toolkit/ProfileWriter.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Every character 7 pixels wide: the target does not depend on the machine's fonts.
class FixedTextMeasure final : public ColumnTextMeasure {
public:
    SIZE GetTextExtent(const QString& text, const LOGFONT*) const override
    {
        return {7 * static_cast<int>(text.size()), 13};
    }
};

struct Environment {
    int argc = 1;
    char name[16] = "fuzz";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
    QTemporaryDir dir;
    FixedTextMeasure measure;

    Environment()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QApplication>(argc, argv);
        SetColumnTextMeasure(&measure);
    }
    // Left to the process's end: at exit Qt's own thread storage is gone before this static, and the
    // application's fonts cannot be removed any more.
    ~Environment() { static_cast<void>(application.release()); }
    QString Profile() const { return dir.filePath(QStringLiteral("USER.ini")); }
};

Environment& Env()
{
    static Environment environment;
    return environment;
}

void UseExtensible(CSizeInfoEx& layout, const QString& section)
{
    layout.LoadColumns(section);
    layout.SetLeftMargin(30);
    layout.SetScrollOffset(-15);
    for (int i = 0; i < layout.GetColumnCount(); ++i) {
        (void)layout.GetCaption(i);
        (void)layout.GetColumnRect(i);
        (void)layout.HitTest(layout.GetColumnLeft(i) + 3);
    }
    (void)layout.BuildCaptionLine(QLatin1Char('\t'));
    (void)layout.GetTotalWidth();
    layout.MoveColumn(0, layout.GetColumnCount());
    layout.ShowColumnAt(1, layout.GetDefinitionCount() - 1);
    layout.SaveColumns(section);
}

void UseFixed(CSizeInfo& layout, const QString& section)
{
    layout.LoadColumns(section);
    (void)layout.BuildCaptionLine(QLatin1Char(';'));
    layout.DragColumnEdge(1, layout.GetColumnWidth(0) + layout.GetColumnWidth(1) - 7);
    layout.FitToWidth(layout.GetTotalWidth() + 50);
    (void)layout.HitColumnEdge(layout.GetColumnWidth(0));
    layout.SaveColumns(section);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Environment& env = Env();
    {
        QFile file(env.Profile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    GetProfileWriter().Reset(env.Profile());

    CRegistrySizeInfo registry;
    UseExtensible(registry, QStringLiteral("CRegistryWndHdr"));
    CMMSizeInfo minder;
    UseExtensible(minder, QStringLiteral("MM"));
    CQuoteSizeInfo book;
    UseFixed(book, QStringLiteral("CQuotesWnd0Bid"));
    return 0;
}
