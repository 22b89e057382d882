/*
 * Measures text on a screen device context and caches each extent by font, vertical resolution and
 * text. Callers go through GetColumnTextMeasure, which prefers an installed measure over the
 * built-in one.
 */
#include "toolkit/lists/ColumnTextMeasure.h"

#include "toolkit/FECurWnd.h"

#include "platform/ui/Dc.h"

#include <QByteArrayView>
#include <QHash>

#include <type_traits>

namespace {

// Every list of a kind measures the same samples in the same font: each text is measured once per font
// and screen resolution (the last few thousand kept).
class ScreenTextMeasure final : public ColumnTextMeasure {
public:
    SIZE GetTextExtent(const QString& text, const LOGFONT* font) const override
    {
        // A null font is replaced by the default font before the lookup, so both ways of asking
        // share one entry.
        Key key{font ? *font : DefaultListLogFont(), DeviceDpiY(nullptr), text};
        if (const auto it = m_measured.constFind(key); it != m_measured.cend())
            return *it;
        Font selected;
        selected.CreateFontIndirect(key.font);
        Dc dc;
        // The font is declared before the device context, so it outlives the context it is
        // selected into.
        dc.SelectObject(selected);
        const SIZE extent = dc.GetTextExtent(text);
        // At 4096 entries the whole cache is emptied rather than trimmed, so it stays bounded.
        if (m_measured.size() >= kKept)
            m_measured.clear();
        m_measured.insert(std::move(key), extent);
        return extent;
    }

private:
    struct Key {
        LOGFONT font;
        int dpi = 0;
        QString text;
        bool operator==(const Key&) const = default;
    };
    // Padding bytes could differ between equal fonts and give them different hashes.
    static_assert(std::has_unique_object_representations_v<LOGFONT>, "a font is hashed by its bytes");
    friend size_t qHash(const Key& key, size_t seed = 0)
    {
        return qHashMulti(seed, QByteArrayView(reinterpret_cast<const char*>(&key.font), sizeof key.font), key.dpi,
                          key.text);
    }
    static constexpr qsizetype kKept = 4096;
    mutable QHash<Key, SIZE> m_measured;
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
    // Null here means the screen measure was in use; passing the result back restores the earlier
    // state.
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
