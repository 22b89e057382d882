/*
 * Keeps the main window's placement and the widths of its panes in the user's profile. The
 * placement is one line of eleven numbers, which is checked in full before it is used. The widths
 * are kept per screen width together with the number of panes, and are used only when that number
 * still fits. Otherwise a first layout is computed from the minimums and the screen.
 */
#include "shell/frame/FramePlacement.h"

#include <algorithm>

#include "toolkit/ProfileWriter.h"

#include "platform/os/Profile.h"

#include <QStringList>

#include <array>
#include <climits>

namespace {

const QString kPlacementSection = QStringLiteral("Placement");
const QString kPlacementKey = QStringLiteral("MainFrame");
const QString kCountKey = QStringLiteral("MainFrameWinNum");

QString WidthKey(std::size_t i) { return QStringLiteral("MainFrame-%1").arg(i); }


// The width a splitter bar and the panes' borders take between two panes.
constexpr int kSplitterAllowance = 8;

}  // namespace

int ReadProfileInt(const QString& section, const QString& key, int defaultValue)
{
    // Reads from the profile writer's own path, so reading and writing use the same file.
    return GetPrivateProfileInt(section.toStdString(), key.toStdString(), defaultValue,
                                GetProfileWriter().Path().toStdString());
}

QString FormatFramePlacement(const FramePlacement& p)
{
    // A window closed while minimized is stored as maximized, so the next start does not open it
    // out of sight.
    const unsigned show = p.showCmd == SW_SHOWMINIMIZED || p.showCmd == SW_MINIMIZE ? SW_SHOWMAXIMIZED : p.showCmd;
    QString text;
    for (const unsigned u : {p.length, p.flags, show})
        text += QString::number(u) + QLatin1Char(',');
    for (const int l : {p.minPosition.x, p.minPosition.y, p.maxPosition.x, p.maxPosition.y, p.normalPosition.left,
                         p.normalPosition.top, p.normalPosition.right, p.normalPosition.bottom})
        text += QString::number(l) + QLatin1Char(',');
    return text;
}

// Returns false and leaves the output untouched unless the whole text is acceptable.
bool ParseFramePlacement(const QString& text, FramePlacement* out)
{
    std::array<qlonglong, 11> numbers{};
    qsizetype at = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Every number needs a comma after it, the eleventh too, as FormatFramePlacement writes
        // it. Anything after that comma is ignored.
        const qsizetype comma = text.indexOf(QLatin1Char(','), at);
        if (comma < 0)
            return false;
        bool ok = false;
        const qlonglong value = text.mid(at, comma - at).trimmed().toLongLong(&ok);
        // The first three numbers are the unsigned length, flags and show command; the other eight
        // are signed coordinates.
        const bool isUnsigned = i < 3;
        if (!ok || (isUnsigned && (value < 0 || value > UINT_MAX)) || (!isUnsigned && (value < INT_MIN || value > INT_MAX)))
            return false;
        numbers[i] = value;
        at = comma + 1;
    }
    // A window of no size could not be seen, let alone moved back; nor one whose size overflows.
    const qlonglong width = numbers[9] - numbers[7];
    // Subtracted in 64 bits, where two int coordinates cannot overflow.
    const qlonglong height = numbers[10] - numbers[8];
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return false;
    FramePlacement p;
    p.length = static_cast<unsigned>(numbers[0]);
    p.flags = static_cast<unsigned>(numbers[1]);
    p.showCmd = static_cast<unsigned>(numbers[2]);
    p.minPosition = POINT{static_cast<int>(numbers[3]), static_cast<int>(numbers[4])};
    p.maxPosition = POINT{static_cast<int>(numbers[5]), static_cast<int>(numbers[6])};
    p.normalPosition = RECT{static_cast<int>(numbers[7]), static_cast<int>(numbers[8]), static_cast<int>(numbers[9]),
                            static_cast<int>(numbers[10])};
    *out = p;
    return true;
}

bool ReadFramePlacement(FramePlacement* out)
{
    return ParseFramePlacement(ReadProfileString(kPlacementSection, kPlacementKey), out);
}

void WriteFramePlacement(const FramePlacement& placement)
{
    GetProfileWriter().WriteProfileString(kPlacementSection, kPlacementKey, FormatFramePlacement(placement));
}

QString PaneSizeSection(int screenWidth)
{
    return QStringLiteral("Res%1-NEW").arg(screenWidth);
}

std::vector<int> ReadPaneWidths(const std::vector<int>& minimums, int screenWidth, const std::vector<int>& firstRun)
{
    std::vector<int> widths = minimums;
    const QString section = PaneSizeSection(screenWidth);
    const int count = static_cast<int>(minimums.size());
    // With no panes there is no middle one, and the division by the count below would fail.
    if (count == 0)
        return widths;
    // A missing count reads as -1, which never equals the number of panes, so it leads to the
    // first layout just as a changed number does.
    if (ReadProfileInt(section, kCountKey, -1) != count) {
        // Nothing kept for this screen: the side panes as wide as their rows need, the middle one (the tab
        // strips a trader works in) given the rest of the screen.
        const std::size_t middle = minimums.size() / 2;
        // For three panes on a screen 1920 wide, 1920 - 16 leaves 1904; side panes of 250 and 300
        // then leave 1354 for the middle. On a narrow screen the middle pane still gets its
        // minimum, so the sum may exceed the screen.
        int rest = screenWidth - kSplitterAllowance * (count - 1);
        for (std::size_t i = 0; i < minimums.size(); ++i) {
            if (i == middle)
                continue;
            if (i < firstRun.size())
                widths[i] = std::max(minimums[i], firstRun[i]);
            rest -= widths[i];
        }
        widths[middle] = std::max(minimums[middle], rest);
        return widths;
    }
    for (std::size_t i = 0; i < minimums.size(); ++i) {
        // A single missing width falls back to an equal share, 640 for three panes on 1920, and is
        // then raised to the minimum if needed.
        const int stored = ReadProfileInt(section, WidthKey(i), screenWidth / count);
        widths[i] = stored >= minimums[i] ? stored : minimums[i];
    }
    return widths;
}

void WritePaneWidths(const std::vector<int>& widths, int screenWidth)
{
    const QString section = PaneSizeSection(screenWidth);
    CProfileWriter& writer = GetProfileWriter();
    // ReadPaneWidths trusts the widths only if this count matches, so it is written with them each
    // time.
    writer.WriteProfileInt(section, kCountKey, static_cast<int>(widths.size()));
    for (std::size_t i = 0; i < widths.size(); ++i)
        writer.WriteProfileInt(section, WidthKey(i), widths[i]);
}
