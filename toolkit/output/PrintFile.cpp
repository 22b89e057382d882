/*
 * Appends text to the print file through a POSIX descriptor. The constructor opens and locks the
 * file and queues the byte-order mark when it is empty. Both Write overloads gather bytes in
 * m_buffer, which Flush passes to the descriptor at 64 KB and on Close. System errors are carried
 * to the caller by Fail, so a caller that must know whether the last bytes arrived calls Close
 * before the object goes.
 */
#include "toolkit/output/PrintFile.h"

#include "toolkit/output/PrintSettings.h"

#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

CFileException::CFileException(QString fileName, QString reason)
    : m_strFileName(std::move(fileName)), m_strReason(std::move(reason)),
      m_what((m_strFileName + QStringLiteral(": ") + m_strReason).toStdString())
{
}

CPrintFile::CPrintFile() : m_path(ReadPrintFileName())
{
    if (m_path.isEmpty())
        throw CFileException(m_path, QStringLiteral("no print file is set"));
    const QByteArray name = m_path.toLocal8Bit();
    m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0)
        Fail(errno);
    // The lock belongs to this open of the file, so a second CPrintFile in the same process is
    // refused too, at once instead of waiting.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept first because close may overwrite errno. The descriptor is closed here since a
        // constructor that throws gets no destructor call.
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        Fail(error);
    }
    struct stat status {};
    if (::fstat(m_fd, &status) != 0) {
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        Fail(error);
    }
    if (status.st_size == 0)
        Write(QString(QChar(0xFEFF)));
}

CPrintFile::~CPrintFile()
{
    if (m_fd < 0)
        return;
    try {
        Flush();
    } catch (const CFileException&) {
        // The caller that wanted to know closed the file itself.
    }
    ::close(m_fd);
}

void CPrintFile::Write(const void* data, std::size_t length)
{
    if (m_fd < 0)
        throw CFileException(m_path, QStringLiteral("the file is closed"));
    m_buffer.append(static_cast<const char*>(data), static_cast<qsizetype>(length));
    if (m_buffer.size() >= kBufferSize)
        Flush();
}

void CPrintFile::Write(const QString& text)
{
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        Write(text.utf16(), static_cast<std::size_t>(text.size()) * 2);
    } else {
        QByteArray bytes(text.size() * 2, Qt::Uninitialized);
        qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
        Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
}

void CPrintFile::Close()
{
    if (m_fd < 0)
        return;
    Flush();
    const int fd = m_fd;
    // Given up before close is checked, so the destructor does not close the number again.
    m_fd = -1;
    if (::close(fd) != 0)
        Fail(errno);
}

void CPrintFile::Flush()
{
    const char* at = m_buffer.constData();
    qsizetype left = m_buffer.size();
    // write may take fewer bytes than offered; the loop goes on with the rest.
    while (left > 0) {
        const ssize_t written = ::write(m_fd, at, static_cast<std::size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            // Emptied before the throw, or the destructor would send the same bytes again.
            m_buffer.clear();
            Fail(error);
        }
        at += written;
        left -= written;
    }
    m_buffer.clear();
}

void CPrintFile::Fail(int error) const
{
    throw CFileException(m_path, SystemReason(error));
}
