/*
 * Holds the widths of a fixed set of columns and shares pixels out among them. InitColumns stores
 * the definitions and measures them, which leaves each column at its minimum; FitToWidth and
 * DragColumnEdge then move pixels through RoundRobin, which writes straight into the width array
 * and stops at each column's limit. Painting and edge hits walk the same widths from the left and
 * apply the scroll offset. SetColumnWidth and LoadColumns store widths without regard to a
 * column's own minimum and maximum.
 */
#include "toolkit/lists/SizeInfo.h"

#include "toolkit/lists/ColumnTextMeasure.h"

#include "platform/ui/Dc.h"
#include "platform/ui/SysColors.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

// One column taking part in a round-robin: its width and the limit it may not pass.
struct RoundRobinSlot {
    // Points into the layout's width array, so a move takes effect there at once.
    int* width;
    int limit;
};

// Moves the amount one pixel at a time over the slots in order, wrapping to the first: each visit
// moves a column by step (+1 or -1) unless it is already at its limit. Whole rounds are taken at
// once, which gives the same widths as pixel by pixel. Returns the pixels no column could take.
long long RoundRobin(std::vector<RoundRobinSlot>& slots, long long amount, int step)
{
    // The pixels a column can still move in the direction of step; zero or negative at or past its
    // limit, and such a column is left alone.
    auto room = [step](const RoundRobinSlot& s) {
        return step > 0 ? static_cast<long long>(s.limit) - *s.width : static_cast<long long>(*s.width) - s.limit;
    };
    // With room for 2, 5 and 5 pixels and an amount of 11, the first pass takes 2 rounds of three
    // columns (6 pixels), the second 2 rounds of the last two (4), and the odd pixel goes to the
    // second column: 2, 5 and 4. Each pass fills a column or leaves less than one round, so the
    // loop ends.
    while (amount > 0) {
        long long movable = 0;
        long long smallest = 0;
        for (const RoundRobinSlot& s : slots) {
            const long long r = room(s);
            if (r <= 0)
                continue;
            smallest = movable == 0 ? r : std::min(smallest, r);
            ++movable;
        }
        if (movable == 0)
            return amount;
        // Less than a full round is left: the first columns with room take one pixel each, so the
        // slot order decides who gets the odd pixels.
        if (amount < movable) {
            for (RoundRobinSlot& s : slots) {
                if (amount == 0)
                    break;
                if (room(s) > 0) {
                    *s.width += step;
                    --amount;
                }
            }
            return amount;
        }
        const long long rounds = std::min(smallest, amount / movable);
        for (RoundRobinSlot& s : slots)
            if (room(s) > 0)
                *s.width += static_cast<int>(step * rounds);
        amount -= rounds * movable;
    }
    return 0;
}

}  // namespace

CSizeInfo::CSizeInfo() = default;

CSizeInfo::~CSizeInfo() = default;

bool CSizeInfo::InitColumns(std::span<const QString> samples, std::span<const int> multipliers,
                            std::span<const ColumnFormat> formats, std::span<const QString> names)
{
    const std::size_t count = samples.size();
    // Checked before anything is stored, so a refused table leaves the existing layout as it was.
    if (count > kMaxColumns || multipliers.size() != count || formats.size() != count || names.size() != count)
        return false;
    m_count = static_cast<int>(count);
    for (std::size_t i = 0; i < count; ++i) {
        m_sample[i] = samples[i];
        m_multiplier[i] = multipliers[i];
        m_format[i] = formats[i];
        m_name[i] = names[i];
    }
    MeasureColumns(nullptr);
    m_headerHeight = GetColumnTextMeasure().GetTextExtent(QStringLiteral("X")).cy + 6;
    return true;
}

void CSizeInfo::MeasureColumns(const LOGFONT* font)
{
    const ColumnTextMeasure& measure = GetColumnTextMeasure();
    for (int i = 0; i < m_count; ++i) {
        // A sample 40 pixels wide gives a minimum of 45 and, with a multiplier of 3, a maximum of
        // 135. The product is taken in 64 bits so that it cannot overflow before it is clamped.
        m_minWidth[i] = std::min(measure.GetTextExtent(m_sample[i], font).cx + 5, kMaxColumnWidth);
        m_width[i] = m_minWidth[i];
        m_maxWidth[i] = static_cast<int>(std::clamp<long long>(static_cast<long long>(m_multiplier[i]) * m_minWidth[i],
                                                               0, kMaxColumnWidth));
    }
}

void CSizeInfo::FitToWidth(int width)
{
    long long sumMin = 0;
    long long sumMax = 0;
    for (int i = 0; i < m_count; ++i) {
        sumMin += m_minWidth[i];
        sumMax += m_maxWidth[i];
    }
    // Starts from the current widths, not from the minimums. With minimums 40 and 60, maximums 80
    // and 60, both columns at their minimum and a width of 130, the 30 extra pixels all go to the
    // first column: 70 and 60.
    long long target = std::max<long long>(width, sumMin);
    target = std::min(target, sumMax);
    const long long total = GetTotalWidth();
    std::vector<RoundRobinSlot> slots;
    for (int i = 0; i < m_count; ++i)
        slots.push_back({&m_width[i], target < total ? m_minWidth[i] : m_maxWidth[i]});
    if (target < total)
        RoundRobin(slots, total - target, -1);
    else
        RoundRobin(slots, target - total, +1);
}

int CSizeInfo::GetTotalWidth() const
{
    return std::accumulate(m_width.begin(), m_width.begin() + m_count, 0);
}

void CSizeInfo::SetColumnWidth(int column, int width)
{
    if (IsColumn(column))
        m_width[column] = std::clamp(width, 0, kMaxColumnWidth);
}

int CSizeInfo::GetColumnWidth(int column) const
{
    return IsColumn(column) ? m_width[column] : 0;
}

QString CSizeInfo::GetCaption(int column) const
{
    if (!IsColumn(column))
        return {};
    // Columns keep definition order here, so the column index is also the index into the captions.
    return column < static_cast<int>(m_captions.size()) ? m_captions[static_cast<std::size_t>(column)] : m_name[column];
}

ColumnFormat CSizeInfo::GetColumnFormat(int column) const
{
    return IsColumn(column) ? m_format[column] : 0;
}

void CSizeInfo::PaintHeader(Dc& dc, COLORREF colour) const
{
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc.SetBkMode(TRANSPARENT);
    int x = 0;
    for (int i = 0; i < m_count; ++i) {
        const int width = m_width[i];
        RECT cell{x, 1, x + width, m_headerHeight};
        // The running x stays unscrolled; each rectangle is shifted on its own. The text rectangle
        // below is copied from the shifted cell and must not be shifted again.
        ScrollRect(cell, false);
        dc.Draw3dRect(cell, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        RECT inside{x + 1, 2, x + width - 2, m_headerHeight - 2};
        ScrollRect(inside, false);
        dc.FillSolidRect(inside, colour);
        RECT text = cell;
        text.Inflate(-2, -1);
        dc.DrawText(GetCaption(i), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        x += width;
    }
}

bool CSizeInfo::LoadColumns(const QString& section)
{
    // Only widths and alignments are taken: the saved order changes nothing in this layout, and a
    // column that is not listed keeps its values.
    return ReadSavedColumns(section, [this](int definition, int width, int alignment) {
        m_width[definition] = width;
        m_format[definition] = static_cast<ColumnFormat>(alignment);
    });
}

void CSizeInfo::SaveColumns(const QString& section) const
{
    std::vector<SavedColumn> columns;
    for (int i = 0; i < m_count; ++i)
        columns.push_back({m_name[i], m_width[i], m_format[i]});
    WriteSavedColumns(section, columns);
}

int CSizeInfo::HitColumnEdge(int x) const
{
    if (m_count < 2)
        return -1;
    x = ScrollPoint(x, true);
    long long right = 0;
    // The last column's edge is left out because no column to its right could give or take pixels.
    // Where narrow columns put two edges within reach, the left one wins.
    for (int i = 0; i + 1 < m_count; ++i) {
        right += m_width[i];
        if (std::abs(right - x) < 5)
            return i;
    }
    return -1;
}

void CSizeInfo::DragColumnEdge(int column, int x)
{
    if (!IsColumn(column))
        return;
    // Back to unscrolled coordinates, in which the column widths add up.
    long long edge = ScrollPoint(x, true);
    long long minRight = 0;
    for (int j = column + 1; j < m_count; ++j)
        minRight += m_minWidth[j];
    // Keeps the edge far enough left for the columns right of it to hold their minimum widths.
    edge = std::min<long long>(edge, GetTotalWidth() - minRight);
    long long left = 0;
    for (int j = 0; j < column; ++j)
        left += m_width[j];
    long long wanted = edge - left;

    // The columns right of the edge in round-robin order, starting at column + 1 + (x mod k).
    const int k = m_count - column - 1;
    const auto rightOrder = [&](bool growing) {
        std::vector<RoundRobinSlot> slots;
        // The last column has nothing to its right: the empty list makes RoundRobin return the
        // whole amount, so the width stays as it was, and the modulo below never divides by zero.
        if (k == 0)
            return slots;
        // The edge can be negative when x lies left of the first column; adding k keeps the index
        // in range (edge -1 with k 3 gives 2). Since the start follows the edge, the odd pixels
        // fall on different columns as the drag goes on.
        const int first = static_cast<int>(((edge % k) + k) % k);
        for (int n = 0; n < k; ++n) {
            const int j = column + 1 + (first + n) % k;
            slots.push_back({&m_width[j], growing ? m_maxWidth[j] : m_minWidth[j]});
        }
        return slots;
    };

    const int current = m_width[column];
    if (wanted < current) {
        wanted = std::max<long long>(wanted, m_minWidth[column]);
        // The column already stands at or below its minimum, so a drag to the left must not widen
        // it.
        if (wanted >= current)
            return;
        std::vector<RoundRobinSlot> slots = rightOrder(true);
        const long long unplaced = RoundRobin(slots, current - wanted, +1);
        // Pixels the right columns could not take go back to this column, which keeps the total.
        // Three columns of 50 with the first edge dragged to 30 become 30, 60 and 60 if their
        // limits allow it.
        m_width[column] = static_cast<int>(wanted + unplaced);
    } else if (wanted > current) {
        wanted = std::min<long long>(wanted, m_maxWidth[column]);
        if (wanted <= current)
            return;
        std::vector<RoundRobinSlot> slots = rightOrder(false);
        const long long unplaced = RoundRobin(slots, wanted - current, -1);
        m_width[column] = static_cast<int>(wanted - unplaced);
    }
}

int CSizeInfo::GetMinWidth(int column) const
{
    return IsColumn(column) ? m_minWidth[column] : 0;
}

int CSizeInfo::GetMaxWidth(int column) const
{
    return IsColumn(column) ? m_maxWidth[column] : 0;
}

QString CSizeInfo::GetColumnName(int column) const
{
    return IsColumn(column) ? m_name[column] : QString();
}

void CSizeInfo::SetColumnFormat(int column, ColumnFormat format)
{
    if (IsColumn(column))
        m_format[column] = format;
}
