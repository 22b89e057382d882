/*
 * Writes the engine's alert log to disk. AlertLogFilePath derives the name from the messaging
 * configuration, AlertLogBytes renders all entries in memory under the log's gate, and
 * WriteAlertLogFile puts those bytes in a fresh file before it shifts the older generations. The
 * gate is released before any file is touched, so a slow disk does not hold up the log.
 */
#include "alerts/AlertLogFile.h"

#include "alerts/AlertLogDataObject.h"
#include "alerts/AlertsList.h"

#include "link/XHandle.h"

#include "platform/comm/Larnix.h"
#include "platform/os/Profile.h"

#include <QFile>

#include <bit>
#include <iterator>
#include <cstdio>
#include <exception>

namespace {

// The Note column, number 8, is left out, so this is one less than kAlertLogColumns.
constexpr int kAlertLogFileFields = 8;

void AppendUtf16Le(QByteArray& bytes, const QString& text)
{
    if constexpr (std::endian::native == std::endian::little) {
        // QString counts 16-bit units, so the byte length is twice its size.
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    } else {
        for (const QChar c : text) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF));
            bytes.append(static_cast<char>(c.unicode() >> 8));
        }
    }
}

// "dd/mm/yy hh:mm:ss", as FormatMomentDateTime writes it, by hand: a long run writes it for every alert.
void AppendMoment(QByteArray& bytes, const Moment& moment)
{
    const unsigned parts[] = {moment.day, moment.month, static_cast<unsigned>(moment.year % 100), moment.hour,
                              moment.minute, moment.second};
    const char separators[] = {'/', '/', ' ', ':', ':'};
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        if (parts[i] > 99) {
            // Out of the two digits: as the moment texts write it.
            AppendUtf16Le(bytes, QString::asprintf("%02u", parts[i]));
        } else {
            // 7 becomes the bytes '0', 0, '7', 0; the length is passed because the zeros would end
            // a C string.
            const char digits[] = {static_cast<char>('0' + parts[i] / 10), '\0', static_cast<char>('0' + parts[i] % 10), '\0'};
            bytes.append(digits, 4);
        }
        if (i < std::size(separators)) {
            const char separator[] = {separators[i], '\0'};
            bytes.append(separator, 2);
        }
    }
}

// F + suffix as the file system names it.
std::string LocalName(const QString& path, const char* suffix)
{
    return QFile::encodeName(path).toStdString() + suffix;
}

bool WriteWhole(const std::string& name, const QByteArray& bytes)
{
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file)
        return false;
    // An empty log skips fwrite and still counts as written, leaving an empty file.
    const bool written = bytes.isEmpty() || std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), file) ==
                                                static_cast<std::size_t>(bytes.size());
    // Closing flushes what is still buffered, so a full disk may show only here; the file is
    // closed after a short write as well.
    const bool closed = std::fclose(file) == 0;
    if (written && closed)
        return true;
    std::remove(name.c_str());
    return false;
}

}  // namespace

QString AlertLogFilePath(const char* iniPath)
{
    if (!iniPath || !*iniPath)
        return {};
    const std::string file = GetPrivateProfileString("LARNIX", "LOGFILE", "", iniPath);
    if (file.empty() || QString::fromStdString(file).compare(QStringLiteral("nul"), Qt::CaseInsensitive) == 0)
        return {};
    return QString::fromStdString(file) + QStringLiteral(".alerts");
}

QByteArray AlertLogBytes(CAlertsListImpl& engine)
{
    static const QString kSeparator = QStringLiteral("; ");
    static const QString kLineEnd = QStringLiteral("\r\n");
    QByteArray bytes;
    CAlertsDataLock log(engine.Log());
    const auto& records = engine.Log().records;
    // A log line is some 90 characters; one allocation serves most runs.
    bytes.reserve(static_cast<qsizetype>(records.size()) * 200);
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const CAlertRecord& alert = **it;
        AppendMoment(bytes, alert.m_moment);
        AppendUtf16Le(bytes, kSeparator);
        // Field 0 was written by AppendMoment; the icon field is empty and leaves only its
        // separator.
        for (int field = 1; field < kAlertLogFileFields; ++field) {
            AppendUtf16Le(bytes, AlertLogText(alert, field));
            AppendUtf16Le(bytes, kSeparator);
        }
        AppendUtf16Le(bytes, kLineEnd);
    }
    return bytes;
}

bool WriteAlertLogFile(CAlertsListImpl& engine, const QString& path) noexcept
{
    if (path.isEmpty())
        return false;
    // An exception leaving a noexcept function ends the program, so a gate that stays locked or a
    // failed allocation is turned into a log line here.
    try {
        const QByteArray bytes = AlertLogBytes(engine);
        const std::string file = LocalName(path, "");
        const std::string fresh = LocalName(path, ".new");
        if (!WriteWhole(fresh, bytes)) {
            LarnixPrint("Alert log not written to %s\n", fresh.c_str());
            return false;
        }
        // The generations move only once the new log is complete; a missing one is no error.
        std::remove(LocalName(path, ".2").c_str());
        // Oldest first: F.2 has just been removed, F.1 takes its place, then F becomes F.1. In
        // another order a generation would be overwritten or block the rename.
        std::rename(LocalName(path, ".1").c_str(), LocalName(path, ".2").c_str());
        std::rename(file.c_str(), LocalName(path, ".1").c_str());
        // If this step fails, the complete log remains under F.new, while the older logs have
        // already moved.
        if (std::rename(fresh.c_str(), file.c_str()) != 0) {
            LarnixPrint("Alert log left in %s\n", fresh.c_str());
            return false;
        }
        return true;
    } catch (const XHandle& error) {
        LarnixPrint("Alert log not written: %s\n", error.Text());
    } catch (const std::exception& error) {
        LarnixPrint("Alert log not written: %s\n", error.what());
    }
    return false;
}
