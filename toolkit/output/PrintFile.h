#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <exception>
#include <string>

// A file that could not be opened or written: its name and the system's reason.
class CFileException : public std::exception {
public:
    CFileException(QString fileName, QString reason);
    const char* what() const noexcept override { return m_what.c_str(); }

    QString m_strFileName;
    QString m_strReason;

private:
    std::string m_what;
};

// The print file named by [Print] "Filename", opened for appending: created when missing, never
// truncated, and held so that no other print writes into it meanwhile (another holder makes the open
// fail). A file that is empty when opened gets the UTF-16LE byte-order mark first. Everything written
// is UTF-16LE text. Any failure to open or write throws CFileException; what was written before stays.
// The bytes are buffered: Close writes the rest and reports a failure, the destructor only tries.
class CPrintFile {
public:
    CPrintFile();
    ~CPrintFile();
    CPrintFile(const CPrintFile&) = delete;
    CPrintFile& operator=(const CPrintFile&) = delete;

    void Write(const void* data, std::size_t length);
    // The text as UTF-16LE, two bytes a character.
    void Write(const QString& text);
    void Close();

    QString GetFilePath() const { return m_path; }

private:
    void Flush();
    [[noreturn]] void Fail(int error) const;

    QString m_path;
    int m_fd = -1;
    QByteArray m_buffer;
};
