/*
 * Keeps the order-check rules in a table that is filled from a text file and written back to it.
 * Load reads the bytes, has ParseFile turn them into rules and inserts these under the registry
 * lock, leaving out amount limits on groups of mixed price currencies. Save formats the rows,
 * replaces the file and then calls Release. The loaded flag ties the steps together: it holds from
 * a successful Load until the next Load or Release, and callers ask it before they trust the rows
 * to stand for the file.
 */
#include "orders/OrderCheckDSource.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/localisation/TextSplitting.h"

#include "platform/os/CodePage.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinDefs.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/CurRate.h"
#include "tables/IssuesWideItem.h"
#include "tables/ItemGroup.h"
#include "tables/TableServices.h"

#include <QDir>
#include <QHash>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr UINT kStrOrderCheckGroupIgnored = 583;
constexpr UINT kStrHeterogeneousGroup = 458;
// The same number as GetColorFolder returns. The two must change together, since DrawCell compares
// the row's text colour with a colour taken from this folder.
constexpr int kOrderCheckFolder = 71;
constexpr int kOrderCheckHighlightText = 6;

const QString kOrderCheckFileName = QStringLiteral("OrderCheck.txt");
QString g_orderCheckFilePath;

std::string OrderCheckLocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString OrderCheckSystemError(int error, const QString& path)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                                        QString::fromStdString(std::generic_category().message(error)));
}

// The whole file, or the error that stopped the reading (ENOENT: there is none).
int ReadOrderCheckFile(const QString& path, std::string& bytes)
{
    const int fd = ::open(OrderCheckLocalPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // The error is copied before close, which may overwrite errno. Bytes read so far stay
            // in the caller's string, so they count only when the result is 0.
            const int error = errno;
            ::close(fd);
            return error;
        }
        if (n == 0)
            break;
        // Appended by length, not as a C string: NUL bytes must reach ParseFile, which gives them
        // a meaning.
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return 0;
}

// The whole text to a new file beside the old one, then over it; the old file is untouched on failure.
int WriteOrderCheckFile(const QString& path, const std::string& bytes)
{
    const std::string target = OrderCheckLocalPath(path);
    // The same directory means the same file system, which rename needs to put the new file in the
    // old one's place in one step.
    const std::string temporary = target + ".new";
    mode_t mode = 0644;
    struct stat old {};
    // The replacement asks for the permission bits of the file it replaces, so a file kept at 0600
    // does not become readable to others; 0644 serves when there is none yet.
    if (::stat(target.c_str(), &old) == 0)
        mode = old.st_mode & 07777;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return errno;
    std::size_t written = 0;
    int error = 0;
    while (written < bytes.size()) {
        // One call may take less than it is offered: if 4096 of 5000 bytes go out, the next call
        // starts at 4096 and offers 904. A result of zero is turned into EIO, or the loop could
        // spin without progress.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename, so that a crash cannot leave the real name on
    // contents that never reached the disk. The close runs even after an error, to free the
    // descriptor, but does not replace the first error.
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error)
        ::unlink(temporary.c_str());
    return error;
}

// Either amount limit is enough. The amounts of a freshly made rule are the base of the
// comparison, so a limit nobody has set does not count.
bool HasAmountLimit(const COrderCheckItem& rule)
{
    const COrderCheckItem none;
    return CompareBcd(rule.AmountWarning, kOrderCheckAmountFormat, none.AmountWarning, kOrderCheckAmountFormat) > 0 ||
           CompareBcd(rule.AmountReject, kOrderCheckAmountFormat, none.AmountReject, kOrderCheckAmountFormat) > 0;
}

// Compares each member with the first and stops at the first difference. A currency that is not
// found stays empty and is compared like any other, so an unknown member beside one priced in USD
// makes the group mixed.
bool MembersShareOnePriceCurrency(const CItemGroup& group)
{
    QString first;
    for (std::size_t i = 0; i < group.members.size(); ++i) {
        QString currency;
        if (g_pIssuesWideDataObject)
            g_pIssuesWideDataObject->FindPriceCurrency(group.members[i], currency);
        if (i == 0)
            first = currency;
        else if (currency != first)
            return false;
    }
    return true;
}

}  // namespace

void ResolveOrderCheckFilePath() { g_orderCheckFilePath = QDir::current().absoluteFilePath(kOrderCheckFileName); }
void SetOrderCheckFilePath(const QString& path) { g_orderCheckFilePath = path; }
QString GetOrderCheckFilePath() { return g_orderCheckFilePath.isEmpty() ? kOrderCheckFileName : g_orderCheckFilePath; }

bool HasOnePriceCurrency(const CItemGroup& group)
{
    // Every check reads the rules again and asks this of each group with an amount limit: the answer is
    // kept while the group and the instruments' price currencies stay as they were.
    struct Memo {
        std::vector<QString> members;
        const CIssuesWideDataObject* table = nullptr;
        std::uint64_t version = 0;
        bool one = true;
    };
    static QHash<QString, Memo> memos;
    const std::uint64_t version = ConversionInputsVersion();
    Memo& memo = memos[group.name];
    // A new entry can match only at version 0 with no table and no members, and its preset answer
    // is then right for an empty group. The members are compared as well as the name, so a group
    // changed under the same name is worked out again.
    if (memo.version == version && memo.table == g_pIssuesWideDataObject && memo.members == group.members)
        return memo.one;
    memo.members = group.members;
    memo.table = g_pIssuesWideDataObject;
    memo.version = version;
    memo.one = MembersShareOnePriceCurrency(group);
    return memo.one;
}

COrderCheckDSource::COrderCheckDSource(FileErrors errors, StreamRegistry& registry)
    : TDynamicDataSource<COrderCheckItem>("XXX", "", "", registry), m_errors(errors)
{
    m_bTraceOpen = false;
    // Called from a constructor, this runs this class's own Load even if a derived class overrides
    // it. The table is therefore either loaded or holds its error as soon as it exists.
    Load();
}

std::vector<COrderCheckItem> COrderCheckDSource::ParseFile(const std::string& bytes, std::vector<QString>* lines)
{
    // Read as 32-byte pieces, each up to its first NUL byte, as the file has always been read.
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); at += 32) {
        const std::string_view piece(bytes.data() + at, std::min<std::size_t>(32, bytes.size() - at));
        text.append(piece.substr(0, piece.find('\0')));
    }
    // The pieces are joined before the conversion, so their 32-byte borders cannot cut a character
    // in two.
    const std::u16string wide = CodePageToUtf16(text);
    QString all = QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
    all.remove(u'\n');
    std::vector<QString> pieces;
    SplitString(pieces, all, QStringLiteral("\r"));
    std::vector<COrderCheckItem> rules;
    // The index counts skipped lines too: if the second of three lines is blank, the rules get ids
    // 0 and 2. The optional lines grow only along with the rules, so both lists share one index.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        COrderCheckItem rule;
        if (!COrderCheckItem::ParseLine(pieces[i], static_cast<int>(i), rule))
            continue;
        rules.push_back(rule);
        if (lines)
            lines->push_back(pieces[i]);
    }
    return rules;
}

void COrderCheckDSource::Load()
{
    // The boxes wait until the registry lock is released: the lock is every table's, and a box shown
    // under it would stop every live list until the trader closed it.
    struct Box {
        QString text;
        QString caption;
        UINT type = MB_OK;
    };
    std::vector<Box> boxes;
    {
        TableLock lock(Lock());
        OnStreamBegin();
        m_bLoaded = false;
        m_loadError.clear();
        OnStreamReset();
        const QString path = GetOrderCheckFilePath();
        std::string bytes;
        const int error = ReadOrderCheckFile(path, bytes);
        // A missing file takes the other branch with no bytes, which ends in an empty table marked
        // as loaded. Any other error returns to the caller with the flag still false.
        if (error && error != ENOENT) {
            // Not loaded: nothing is written over a file that could not be read, and a check refuses.
            m_loadError = OrderCheckSystemError(error, path);
            if (m_errors == FileErrors::Show)
                boxes.push_back({m_loadError, QString(), MB_OK});
        } else {
            std::vector<QString> lines;
            const std::vector<COrderCheckItem> rules = ParseFile(bytes, &lines);
            for (std::size_t i = 0; i < rules.size(); ++i) {
                const COrderCheckItem& rule = rules[i];
                // An amount limit over a group priced in several currencies cannot be applied: the trader
                // is told that this limit of his is not in force.
                const CItemGroup* group = FindIssueGroup(rule.name);
                // A name that is no group passes untested. For a mixed group the whole line is
                // left out, its price and quantity limits included, and Save will not write it
                // either. This box is queued in both FileErrors modes.
                if (group && HasAmountLimit(rule) && !HasOnePriceCurrency(*group)) {
                    QString text = MakeLocalizedString(kStrOrderCheckGroupIgnored);
                    text.replace(QLatin1String("XXX"), lines[i]);
                    boxes.push_back({text, MakeLocalizedString(kStrHeterogeneousGroup), MB_OK | MB_ICONWARNING});
                    continue;
                }
                InsertItem(rule);
            }
            OnSynchronized();
            OnReplEnd();
            m_bLoaded = true;
        }
    }
    for (const Box& box : boxes)
        ShowMessageBox(nullptr, box.text, box.caption, box.type);
}

// Does not look at the loaded flag, so the caller must: saving after a failed Load would replace
// the unread file with an empty one. The rows are released only once the new file is in place, so
// a failed attempt can be repeated.
bool COrderCheckDSource::Save(QString* error)
{
    std::string text;
    for (const COrderCheckItem& rule : Rows())
        text += rule.FormatLine();
    const QString path = GetOrderCheckFilePath();
    if (const int failure = WriteOrderCheckFile(path, text)) {
        if (error)
            *error = OrderCheckSystemError(failure, path);
        return false;
    }
    Release();
    return true;
}

void COrderCheckDSource::Release()
{
    TableLock lock(Lock());
    OnStreamBegin();
    m_bSynchronized = 0;
    m_bLoaded = false;
}

// Ids come from line positions and may have gaps, so the count of rows would not do: ids 0, 1 and
// 3 give 4, where the count would give 3, an id already taken.
int COrderCheckDSource::NextRuleId() const
{
    TableLock lock(Lock());
    int largest = 0;
    for (const COrderCheckItem& rule : m_rows)
        largest = std::max(largest, rule.id);
    return m_rows.empty() ? 1 : largest + 1;
}

void COrderCheckDSource::GetCellText(int column, QString& text) const
{
    TableLock lock(Lock());
    m_current.GetColumnText(column, text);
}

// Works on the current row, not on the row number passed in. The result says whether this class
// draws the column itself, so column 0 answers true even without a device context.
bool COrderCheckDSource::DrawCell(int, Dc* dc, const QRect& rect, int column)
{
    if (column != 0)
        return false;
    if (!dc)
        return true;
    // The list draws a highlighted row's text in the folder's highlight colour: the box takes it too.
    const COLORREF highlight = GetTableServices().GetAppColor(kOrderCheckFolder, kOrderCheckHighlightText);
    const COLORREF colour = dc->GetTextColor() == highlight ? highlight : RGB(0, 0, 0);
    // The largest square that leaves two pixels on each side of the shorter dimension, centred in
    // the cell: 20 by 16 gives a side of 12, set 4 from the left and 2 from the top. A tiny cell
    // gives 0, not a negative side.
    const int side = std::max(0, std::min(rect.width() - 4, rect.height() - 4));
    const int left = rect.left() + (rect.width() - side) / 2;
    const int top = rect.top() + (rect.height() - side) / 2;
    const int right = left + side;
    const int bottom = top + side;
    const Pen old = dc->SelectObject(Pen(PS_SOLID, 1, colour));
    dc->MoveTo(left, top);
    dc->LineTo(right, top);
    dc->LineTo(right, bottom);
    dc->LineTo(left, bottom);
    dc->LineTo(left, top);
    if (m_current.enabled) {
        const int middleX = left + side / 2;
        const int middleY = top + side / 2;
        dc->MoveTo(left + 2, middleY);
        dc->LineTo(middleX, bottom - 2);
        dc->LineTo(right - 1, top + 1);
    }
    dc->SelectObject(old);
    return true;
}
