/*
 * Turns the user's firm's limits into text lines and back. An export formats the rows of the Limit
 * table and writes them in one go. An import runs in stages: the file is read whole,
 * CheckLimitsFile parses it into entries using names taken once from the tables, and only a file
 * without a bad line goes on to be sent. Sending fills the sorted list sentNames, and the last
 * stage clears the limits of firms that are not in it. Parser and formatter share one field order
 * and must change together.
 */
#include "assets/LimitsFile.h"

#include "assets/LimitTransaction.h"
#include "assets/LimitsErrDlg.h"

#include "toolkit/localisation/Localization.h"

#include "link/Bcd.h"
#include "link/Link.h"
#include "link/MomentText.h"
#include "platform/os/CodePage.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "tables/Firm.h"
#include "tables/ItemGroup.h"

#include <QFile>

#include <algorithm>
#include <array>

namespace {

constexpr UINT kLimitsCantOpenText = 217;
constexpr UINT kLimitsImportQuestionText = 479;
constexpr UINT kLimitsImportCaptionText = 480;
constexpr UINT kLimitsCantWriteText = 486;
constexpr UINT kLimitsHeaderFirmText = 487;
constexpr UINT kLimitsHeaderCreatedText = 488;
constexpr UINT kLimitsHeaderFormatText = 489;
constexpr UINT kLimitsCantReadText = 490;
constexpr UINT kLimitsImportSucceededText = 491;

constexpr qsizetype kLimitsMaxPathLength = 260;
// Counts the sign and the point too: "9999999999999.99" has 16 characters and passes the length
// test, while one more digit fails it.
constexpr std::size_t kLimitsMaxAmountLength = 16;
// The name, the total, shares and their flags, bonds, repo and its flags, so a line needs at least
// six commas.
constexpr std::size_t kLimitsFieldCount = 7;

QString LimitsFromCodePage(std::string_view bytes) { return QString::fromStdU16String(CodePageToUtf16(bytes)); }
std::string LimitsToCodePage(const QString& text) { return Utf16ToCodePage(text.toStdU16String()); }

// "U", or an amount: an optional "-", digits with at most one point and two decimals, not negative.
bool ParseLimitAmount(std::string_view text, std::uint8_t& unlimited, std::uint8_t* volume)
{
    // Zeroed first, so that "U" and a text that is too long both leave a defined volume behind.
    SetBcdZero(volume, kLimitVolumeFormat);
    if (text.size() > kLimitsMaxAmountLength)
        return false;
    if (text == "U") {
        unlimited = 1;
        return true;
    }
    unlimited = 0;
    // The sign is only skipped for counting. It stays in the text that is converted, so "-5" gets
    // through this loop and is refused by the comparison with zero further down.
    std::size_t i = text.starts_with('-') ? 1 : 0;
    std::size_t digits = 0;
    std::size_t decimals = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // A second point fails this test and ends in the refusal below. For "1.250" the loop
        // counts four digits and three decimals, which is one decimal too many.
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            ++digits;
            decimals += point ? 1 : 0;
        } else {
            return false;
        }
    }
    // ",," or "-." is no amount, and a third decimal would be rounded away unseen.
    if (digits == 0 || decimals > 2)
        return false;
    // The view points into a longer line and has no terminating zero, which the conversion needs,
    // hence the copy.
    const std::string terminated(text);
    if (BcdFromTextA(volume, kLimitVolumeFormat, terminated.c_str()) != kResultOk)
        return false;
    std::uint8_t zero[13];
    SetBcdZero(zero, kLimitVolumeFormat);
    const int sign = CompareBcd(volume, kLimitVolumeFormat, zero, kLimitVolumeFormat);
    if (sign < 0)
        return false;
    if (sign == 0)
        SetBcdZero(volume, kLimitVolumeFormat);  // "-0" is a plain zero
    return true;
}

// The first `count` characters, each "+" (set) or "-" (clear); further characters are ignored.
template <std::size_t N>
bool ParseLimitFlags(std::string_view text, const std::array<std::uint8_t*, N>& flags)
{
    if (text.size() < N)
        return false;
    // "+-+" sets 1, 0, 1. A bad character stops the loop with the earlier flags already written,
    // so the targets mean nothing after false.
    for (std::size_t i = 0; i < N; ++i) {
        if (text[i] != '+' && text[i] != '-')
            return false;
        *flags[i] = text[i] == '+' ? 1 : 0;
    }
    return true;
}

void AppendLimitAmount(std::string& out, std::uint8_t unlimited, const std::uint8_t* volume)
{
    out += ',';
    // The volume of an unlimited amount is not written, so reading the line back gives a zero
    // volume beside the unlimited flag.
    if (unlimited) {
        out += 'U';
        return;
    }
    char text[BcdTextCapacity(kLimitVolumeFormat, 2)];
    BcdToTextA(text, volume, kLimitVolumeFormat, 2, true);
    out += text;
}

void AppendLimitFlags(std::string& out, std::initializer_list<std::uint8_t> flags)
{
    out += ',';
    for (std::uint8_t flag : flags)
        out += flag ? '+' : '-';
}

void AppendLimitsFileLine(std::string& out, std::string_view line)
{
    out += line;
    out += "\r\n";
}

// A limits-file line that did not parse, in limits.err.
void LogCantParseLine(const std::string& line)
{
    AppendLimitsErr((u"Can't parse line <" + CodePageToUtf16(line) + u">").c_str());
}

// Sends a limit at most once per firm and import. sentNames must stay sorted, because both this
// search and the clearing pass of ImportLimits use binary search. The name is inserted before the
// send, so a firm whose send fails is neither tried again by a later line nor cleared at the end.
// A repeated firm returns true because skipping it is no failure.
bool SendNamedLimit(const QString& firm, const CLimitData& value, std::vector<QString>& sentNames)
{
    const auto at = std::lower_bound(sentNames.begin(), sentNames.end(), firm);
    if (at != sentNames.end() && *at == firm)
        return true;  // the first line for a firm wins
    sentNames.insert(at, firm);
    return SendLimitChange(value, firm);
}

bool UsableLimitsPath(const QString& path) { return !path.isEmpty() && path.size() <= kLimitsMaxPathLength; }

}  // namespace

// If two firms fold to the same key, emplace keeps the first. Without the firms table the map
// stays empty and each firm line fails to parse.
LimitsFileNames LimitsFileNames::FromTables()
{
    LimitsFileNames names;
    if (g_pParticipantsDataObject)
        for (const CParticipantItem& firm : g_pParticipantsDataObject->Rows())
            names.firms.emplace(firm.name.toCaseFolded(), firm.name);
    for (const CItemGroup& group : g_FirmGroup)
        names.groups.emplace(group.name, group.members);
    return names;
}

bool ParseLimitsLine(std::string_view line, LimitsLineKind kind, const LimitsFileNames& names, QString& name,
                     CLimitData& value)
{
    std::array<std::string_view, kLimitsFieldCount> fields;
    std::size_t start = 0;
    // Cuts the first six fields at their commas; the seventh takes the whole rest, further commas
    // included. A line ending in "+-,x" therefore still parses, since ParseLimitFlags looks only
    // at the two characters it needs.
    for (std::size_t k = 0; k + 1 < kLimitsFieldCount; ++k) {
        const std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos)
            return false;
        fields[k] = line.substr(start, comma - start);
        start = comma + 1;
    }
    fields[kLimitsFieldCount - 1] = line.substr(start);

    const QString written = LimitsFromCodePage(fields[0]);
    if (kind == LimitsLineKind::Firm) {
        const auto firm = names.firms.find(written.toCaseFolded());
        if (written.isEmpty() || firm == names.firms.end())
            return false;
        name = firm->second;
    } else {
        if (!names.groups.contains(written))
            return false;
        name = written;
    }
    // Starts from an empty value so nothing is left from the caller's last line. The chain below
    // stops at the first bad field, so after false the value may be half filled and the name
    // already set.
    value = CLimitData();
    CLimitData& v = value;
    return ParseLimitAmount(fields[1], v.total_unlimited, v.total_vol) &&
           ParseLimitAmount(fields[2], v.shs_unlimited, v.shs_vol) &&
           ParseLimitFlags(fields[3], std::array{&v.shs_bid, &v.shs_ask, &v.shs_dvp}) &&
           ParseLimitAmount(fields[4], v.bon_unlimited, v.bon_vol) &&
           ParseLimitAmount(fields[5], v.repo_unlimited, v.repo_vol) &&
           ParseLimitFlags(fields[6], std::array{&v.repo_bid, &v.repo_ask});
}

LimitsFileCheck CheckLimitsFile(std::string_view bytes, const LimitsFileNames& names)
{
    LimitsFileCheck check;
    // One more than the number of LFs is the most lines there can be, so the vector does not grow
    // while parsing.
    check.entries.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    std::size_t start = 0;
    while (start < bytes.size()) {
        // LF ends a line, with or without CR before it; what follows the last line end is no line.
        std::size_t end = bytes.find('\n', start);
        // Without a further LF the line runs to the end of the bytes. "A\r\nB" gives "A" after the
        // CR is cut, then "B" from offset 3.
        std::string_view line = bytes.substr(start, end == std::string_view::npos ? end : end - start);
        start = end == std::string_view::npos ? bytes.size() : end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // Tested after the CR is cut, so a lone CR LF counts as empty too. Entries found so far
        // stay in the result, but ImportLimits looks at readError first and drops them.
        if (line.empty()) {
            check.readError = true;
            return check;
        }
        if (line.front() == '\'')
            continue;
        LimitsFileEntry entry;
        if (line.front() == '#') {
            entry.kind = LimitsLineKind::Group;
            line.remove_prefix(1);
        }
        // A bad line does not end the check, so the log can name the other bad lines of the file
        // as well.
        if (!ParseLimitsLine(line, entry.kind, names, entry.name, entry.value)) {
            check.failedLines.emplace_back(line);
            continue;
        }
        // The lookup cannot fail here, because ParseLimitsLine accepts a group line only when its
        // name is a key of this map.
        if (entry.kind == LimitsLineKind::Group)
            entry.members = names.groups.at(entry.name);
        check.entries.push_back(std::move(entry));
    }
    return check;
}

// The order of these calls is the field order ParseLimitsLine expects. Shares flags of bid 1, ask
// 0 and dvp 1 come out as "+-+".
std::string FormatLimitsLine(const CLimitItem& item)
{
    std::string line = LimitsToCodePage(item.contra_firm);
    AppendLimitAmount(line, item.total_unlimited, item.total_vol);
    AppendLimitAmount(line, item.shs_unlimited, item.shs_vol);
    AppendLimitFlags(line, {item.shs_bid, item.shs_ask, item.shs_dvp});
    AppendLimitAmount(line, item.bon_unlimited, item.bon_vol);
    AppendLimitAmount(line, item.repo_unlimited, item.repo_vol);
    AppendLimitFlags(line, {item.repo_bid, item.repo_ask});
    return line;
}

std::string FormatLimitsFile(const std::vector<CLimitItem>& rows, const QString& myFirm, std::time_t now)
{
    std::string file;
    const QString created = FormatDateTimeText(QStringLiteral("%A, %B %d, %Y, %H:%M"), now);
    AppendLimitsFileLine(file, LimitsToCodePage(MakeLocalizedString(kLimitsHeaderFirmText) + u' ' + myFirm));
    AppendLimitsFileLine(file, LimitsToCodePage(MakeLocalizedString(kLimitsHeaderCreatedText) + u' ' + created));
    AppendLimitsFileLine(file, LimitsToCodePage(MakeLocalizedString(kLimitsHeaderFormatText)));
    for (const CLimitItem& row : rows)
        if (row.my_firm == myFirm)
            AppendLimitsFileLine(file, FormatLimitsLine(row));
    return file;
}

void ExportLimits(const QString& path, std::time_t now)
{
    if (!UsableLimitsPath(path))
        return;
    // Without a Limit table the export still writes a file, holding just the header lines.
    const std::vector<CLimitItem> rows =
        g_pAdminLimitDataObject ? g_pAdminLimitDataObject->Rows() : std::vector<CLimitItem>();
    const std::string bytes = FormatLimitsFile(rows, GetLoginFirstName(), now);
    QFile file(path);
    // QFile buffers what is written, so a full disk may show only at the flush; leaving it out
    // could pass off a short file as complete.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.flush()) {
        QString text = MakeLocalizedString(kLimitsCantWriteText);
        text.replace(QLatin1String("%s"), path);
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    }
}

void ImportLimits(const QString& path, std::vector<QString>& sentNames)
{
    if (!UsableLimitsPath(path))
        return;
    // Log and name list are emptied before the file is opened and the question asked, so
    // cancelling leaves both empty.
    DeleteLimitsErr();
    sentNames.clear();
    const QString myFirm = GetLoginFirstName();
    // The firms that have a limit now, copied before the first send, because the table may change
    // while replies and row updates arrive.
    std::vector<QString> existing;
    if (g_pAdminLimitDataObject)
        for (const CLimitItem& row : g_pAdminLimitDataObject->Rows())
            if (row.my_firm == myFirm)
                existing.push_back(row.contra_firm);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LocalizedMessageBox(kLimitsCantOpenText, MB_OK | MB_ICONWARNING);
        return;
    }
    if (ShowMessageBox(nullptr, MakeLocalizedString(kLimitsImportQuestionText), MakeLocalizedString(kLimitsImportCaptionText),
                       MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;

    WaitCursor wait;
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading breaks off. A shortened file must not go
    // further, since firms missing from its end would have their limits cleared.
    if (file.error() != QFileDevice::NoError) {
        LocalizedMessageBox(kLimitsCantReadText, MB_OK | MB_ICONWARNING);
        return;
    }
    const LimitsFileCheck check =
        CheckLimitsFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        LimitsFileNames::FromTables());
    if (check.readError) {
        LocalizedMessageBox(kLimitsCantReadText, MB_OK | MB_ICONWARNING);
        return;
    }
    // One bad line stops the import before anything is sent. If the rest went out, a firm with a
    // misspelt name would count as not named and lose its limit in the clearing pass.
    if (!check.failedLines.empty()) {
        for (const std::string& line : check.failedLines)
            LogCantParseLine(line);
        CLimitsErrDlg().DoModal();
        return;
    }

    bool failed = false;
    for (const LimitsFileEntry& entry : check.entries) {
        if (entry.kind == LimitsLineKind::Group) {
            // SendLimitChange applies the participant rule to each member and logs its refusals.
            for (const QString& member : entry.members)
                failed |= !SendNamedLimit(member, entry.value, sentNames);
            continue;
        }
        // A firm line the participant rule forbids is skipped without a word.
        if (!CheckParticipantLimitRule(QStringLiteral("BQ"), entry.name, entry.value) ||
            !CheckParticipantLimitRule(QStringLiteral("BQB"), entry.name, entry.value))
            continue;
        // The send stands on the right of the assignment and so runs even after an earlier
        // failure; one refusal does not hold up the other firms.
        failed |= !SendNamedLimit(entry.name, entry.value, sentNames);
    }

    std::sort(existing.begin(), existing.end());
    for (const QString& firm : existing) {
        if (std::binary_search(sentNames.begin(), sentNames.end(), firm))
            continue;
        // True when both firms list the same kind. This also covers a firm line skipped above: it
        // is not in sentNames, but the rule refuses only where both firms list the kind, so its
        // present limit stays.
        bool keep = false;
        for (const QString& kind : {QStringLiteral("BQ"), QStringLiteral("BQB")})
            keep |= FirmHasProperty(kind, myFirm) && FirmHasProperty(kind, firm);
        if (!keep)
            failed |= !SendLimitChange(CLimitData(), firm);
    }

    if (failed)
        CLimitsErrDlg().DoModal();
    else
        LocalizedMessageBox(kLimitsImportSucceededText, MB_OK | MB_ICONINFORMATION);
}
