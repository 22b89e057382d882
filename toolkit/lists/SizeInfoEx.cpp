/*
 * Keeps two lists: the definitions, set by InitColumns, and the shown columns, which are copies
 * with their own width, format and order. InitColumns leaves nothing shown, so LoadColumns,
 * ResetVisibleColumns or ShowColumnAt has to follow before there is a column to draw. Moving,
 * resizing and saving work on the shown list; captions and ids lead back to the definitions.
 * Positions on screen start at the left margin plus the scroll offset.
 */
#include "toolkit/lists/SizeInfoEx.h"

#include "toolkit/lists/ColumnTextMeasure.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr qsizetype kCaptionLimit = 255;
constexpr int kDefaultHeaderHeight = 24;

}  // namespace

CSizeInfoEx::CSizeInfoEx()
{
    m_headerHeight = kDefaultHeaderHeight;
}

CSizeInfoEx::~CSizeInfoEx() = default;

bool CSizeInfoEx::InitColumns(std::span<const QString> samples, std::span<const int> multipliers,
                              std::span<const ColumnFormat> formats, std::span<const QString> names)
{
    const std::size_t count = samples.size();
    if (multipliers.size() != count || formats.size() != count || names.size() != count)
        return false;
    const ColumnTextMeasure& measure = GetColumnTextMeasure();
    m_shown.clear();
    m_definitions.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const int width = std::clamp(measure.GetTextExtent(samples[i]).cx, 0, kMaxColumnWidth);
        // Names are trimmed because saved keys are matched against them exactly.
        m_definitions.push_back({formats[i], static_cast<int>(i), width, names[i].trimmed()});
    }
    return true;
}

int CSizeInfoEx::GetTotalWidth() const
{
    int total = m_leftMargin;
    for (const CColumn& column : m_shown)
        total += column.width;
    return total;
}

void CSizeInfoEx::SetColumnWidth(int column, int width)
{
    if (IsShown(column))
        m_shown[static_cast<std::size_t>(column)].width = std::clamp(width, 0, kMaxColumnWidth);
}

int CSizeInfoEx::GetColumnWidth(int column) const
{
    return IsShown(column) ? m_shown[static_cast<std::size_t>(column)].width : 0;
}

QString CSizeInfoEx::GetCaption(int column) const
{
    if (!IsShown(column))
        return {};
    const QString& name = m_shown[static_cast<std::size_t>(column)].name;
    if (!m_captions.empty()) {
        // Captions follow definition order, so a moved column finds its caption through its name,
        // not its position.
        const int definition = FindDefinition(name);
        if (definition >= 0 && definition < static_cast<int>(m_captions.size()))
            return m_captions[static_cast<std::size_t>(definition)].left(kCaptionLimit);
    }
    return name.left(kCaptionLimit);
}

ColumnFormat CSizeInfoEx::GetColumnFormat(int column) const
{
    return IsShown(column) ? m_shown[static_cast<std::size_t>(column)].format : 0;
}

int CSizeInfoEx::GetColumnId(int column) const
{
    return IsShown(column) ? m_shown[static_cast<std::size_t>(column)].id : -1;
}

QString CSizeInfoEx::GetDefinitionName(int definition) const
{
    if (definition < 0 || definition >= GetDefinitionCount())
        return {};
    return m_definitions[static_cast<std::size_t>(definition)].name;
}

void CSizeInfoEx::ResetVisibleColumns()
{
    m_shown.clear();
    // The pin mark stays with the definition, where LoadColumns looks for it; the columns come in
    // definition order, pinned or not.
    for (const CColumn& definition : m_definitions)
        m_shown.push_back({definition.format & ~kColumnPinned, definition.id, definition.width, definition.name});
}

void CSizeInfoEx::SaveColumns(const QString& section) const
{
    std::vector<SavedColumn> columns;
    for (const CColumn& column : m_shown)
        columns.push_back({column.name, column.width, column.format});
    WriteSavedColumns(section, columns);
}

bool CSizeInfoEx::LoadColumns(const QString& section)
{
    // Cleared first, so the saved columns replace the shown ones. If the reading stops early,
    // those read so far stay and the default set is not restored.
    m_shown.clear();
    const bool complete = ReadSavedColumns(section, [this](int definition, int width, int alignment) {
        const CColumn& shown = m_definitions[static_cast<std::size_t>(definition)];
        m_shown.push_back({static_cast<ColumnFormat>(alignment), definition, width, shown.name});
        // A pinned column goes to the front, whatever its saved place. Of several, the one read
        // last comes first: A, P, Q with P and Q pinned becomes Q, P, A.
        if (shown.format & kColumnPinned)
            std::rotate(m_shown.begin(), m_shown.end() - 1, m_shown.end());
    });
    if (!complete)
        return false;
    if (m_shown.empty())
        ResetVisibleColumns();
    return true;
}

void CSizeInfoEx::Release()
{
    // The object must have been created with new, and nothing may use it after this call.
    delete this;
}

CSizeInfoEx::ColumnHit CSizeInfoEx::HitTest(int x) const
{
    long long edge = static_cast<long long>(m_leftMargin) + m_scrollOffset;
    if (x < edge)
        return {};
    for (int i = 0; i < GetColumnCount(); ++i) {
        edge += m_shown[static_cast<std::size_t>(i)].width;
        // With a right edge at 100, x 94 is inside the column and 95 to 105 hit the edge. Columns
        // are tried from the left, so next to a narrow column the left neighbour's edge wins where
        // both are in reach.
        if (static_cast<long long>(x) + 5 < edge)
            return {HitKind::Inside, i};
        if (std::abs(edge - x) < 6)
            return {HitKind::Edge, i};
    }
    return {};
}

int CSizeInfoEx::GetColumnLeft(int column) const
{
    if (!IsShown(column))
        return 0;
    // The same origin as in HitTest, so that drawn columns and hits agree.
    int left = m_scrollOffset + m_leftMargin;
    for (int i = 0; i < column; ++i)
        left += m_shown[static_cast<std::size_t>(i)].width;
    return left;
}

RECT CSizeInfoEx::GetColumnRect(int column) const
{
    if (!IsShown(column))
        return {};
    const int left = GetColumnLeft(column);
    return {left, 0, left + GetColumnWidth(column), m_headerHeight};
}

void CSizeInfoEx::MoveColumn(int from, int to)
{
    if (!IsShown(from) || to == from || to < 0)
        return;
    // A copy, because erasing destroys the element.
    const CColumn moved = m_shown[static_cast<std::size_t>(from)];
    m_shown.erase(m_shown.begin() + from);
    // The target counts positions before the removal, so a move to the right loses one. In A B C
    // D, moving 0 to 2 gives B A C D, and moving 1 to 4 gives A C D B. A target past the end puts
    // the column last.
    const int at = std::min(to < from ? to : to - 1, GetColumnCount());
    m_shown.insert(m_shown.begin() + at, moved);
}

void CSizeInfoEx::ShowColumnAt(int position, int definition)
{
    if (definition < 0 || definition >= GetDefinitionCount())
        return;
    // Appended first, so the count is at least 1 and the clamp below has a valid range.
    m_shown.push_back(m_definitions[static_cast<std::size_t>(definition)]);
    const int at = std::clamp(position, 0, GetColumnCount() - 1);
    // Turns the new last column into its place and shifts the others right: D at position 1 of A B
    // C gives A D B C. A position past the end leaves it last.
    std::rotate(m_shown.begin() + at, m_shown.end() - 1, m_shown.end());
}
