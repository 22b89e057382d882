#include "toolkit/lists/ColumnTextMeasure.h"

#include "toolkit/FECurWnd.h"

#include "platform/ui/Dc.h"

namespace {

class ScreenTextMeasure final : public ColumnTextMeasure {
public:
    SIZE GetTextExtent(const QString& text, const LOGFONT* font) const override
    {
        Font selected;
        selected.CreateFontIndirect(font ? *font : DefaultListLogFont());
        Dc dc;
        dc.SelectObject(selected);
        return dc.GetTextExtent(text);
    }
};

const ColumnTextMeasure* g_installed = nullptr;

}  // namespace

const ColumnTextMeasure& GetColumnTextMeasure()
{
    static const ScreenTextMeasure screen;
    return g_installed ? *g_installed : screen;
}

const ColumnTextMeasure* SetColumnTextMeasure(const ColumnTextMeasure* measure)
{
    const ColumnTextMeasure* previous = g_installed;
    g_installed = measure;
    return previous;
}

LOGFONT DefaultListLogFont()
{
    LOGFONT font;
    CFECurWnd::CListFont().GetLogFont(&font);
    return font;
}
