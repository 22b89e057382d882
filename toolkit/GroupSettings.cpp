#include "toolkit/GroupSettings.h"

#include "toolkit/ByteEscaping.h"
#include "toolkit/ObjectArchive.h"
#include "toolkit/ProfileWriter.h"

#include "platform/os/Profile.h"
#include "tables/ItemGroup.h"

#include <algorithm>
#include <string>

namespace {

QString ArchivedCountKey(const QString& prefix)
{
    return prefix + QStringLiteral("_N");
}

QString ArchivedEntryKey(const QString& prefix, std::size_t index)
{
    return prefix + QString::number(index);
}

// The indexes below the count to read. A count of the section's size or less reads each index; a larger
// one (a hand-edited "2000000000") only those whose keys the section holds, so that reading stays
// bounded by the file.
std::vector<std::size_t> ArchivedEntryIndexes(const QString& prefix, std::size_t count, const std::string& profile)
{
    const std::vector<std::string> keys = GetPrivateProfileKeyNames(kAlertsSection, profile);
    std::vector<std::size_t> indexes;
    if (count <= keys.size()) {
        for (std::size_t i = 0; i < count; ++i)
            indexes.push_back(i);
        return indexes;
    }
    for (const std::string& key : keys) {
        const QString name = QString::fromStdString(key);
        if (!name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        bool number = false;
        const QString digits = name.mid(prefix.size());
        const qulonglong index = digits.toULongLong(&number);
        // Only the key an index is written as: no sign, blank or leading zero.
        if (number && index < count && digits == QString::number(index))
            indexes.push_back(std::size_t(index));
    }
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

}  // namespace

QString ArchivedEntryText(const std::vector<std::uint8_t>& bytes)
{
    QString text = EscapeBytesToText(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.isEmpty())
        return text;
    // The settings file trims blanks around a value and strips a pair of quotes around it; "\20" and
    // "\22" read back as the same bytes.
    const auto escape = [](QChar c) { return QStringLiteral("\\%1").arg(c.unicode(), 2, 16, QLatin1Char('0')); };
    const bool quoted = text.size() > 1 && text.front() == u'"' && text.back() == u'"';
    if (text.back() == u' ' || quoted)
        text = text.left(text.size() - 1) + escape(text.back());
    if (text.front() == u' ')
        text = escape(text.front()) + text.mid(1);
    return text;
}

void LoadArchivedEntries(const QString& prefix, const std::function<bool(ObjectArchiveReader&)>& readEntry)
{
    const std::string profile = GetProfileWriter().Path().toStdString();
    const int count = GetPrivateProfileInt(kAlertsSection, ArchivedCountKey(prefix).toStdString(), 0, profile);
    if (count < 1)
        return;
    std::vector<std::size_t> indexes = ArchivedEntryIndexes(prefix, std::size_t(count), profile);
    std::vector<std::uint8_t> bytes;
    for (const std::size_t i : indexes) {
        const QString text = GetProfileLongString(QLatin1String(kAlertsSection), ArchivedEntryKey(prefix, i));
        if (text.isEmpty())
            continue;
        UnescapeTextToBytes(bytes, text);
        ObjectArchiveReader archive(bytes);
        // A failed entry is dropped by the caller's rule; nothing of it reaches the list.
        readEntry(archive);
    }
}

bool SaveArchivedEntries(const QString& prefix, std::size_t count,
                         const std::function<void(std::size_t, ObjectArchiveWriter&)>& writeEntry)
{
    CProfileWriter& writer = GetProfileWriter();
    const QString section = QLatin1String(kAlertsSection);
    bool written = true;
    {
        ProfileWriteBatch batch;
        written = writer.WriteProfileString(section, ArchivedCountKey(prefix), QString::number(count));
        ObjectArchiveWriter archive;
        for (std::size_t i = 0; i < count; ++i) {
            archive.Clear();
            writeEntry(i, archive);
            written = writer.WriteProfileString(section, ArchivedEntryKey(prefix, i), ArchivedEntryText(archive.Bytes())) &&
                      written;
        }
    }
    return written && !writer.IsFailed();
}

void LoadGroups(const QString& prefix, std::vector<CItemGroup>& groups)
{
    groups.clear();
    LoadArchivedEntries(prefix, [&groups](ObjectArchiveReader& archive) {
        CItemGroup group;
        if (!ReadItemGroup(archive, group))
            return false;
        groups.push_back(std::move(group));
        return true;
    });
}

bool SaveGroups(const QString& prefix, const std::vector<CItemGroup>& groups)
{
    return SaveArchivedEntries(prefix, groups.size(),
                               [&groups](std::size_t i, ObjectArchiveWriter& archive) { WriteItemGroup(archive, groups[i]); });
}
