#pragma once
// Throw-away GOST keys for tests: made with the openssl command line and its GOST engine, and the
// key file of the certificate mode built around the certificate.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace gost_test {

struct ProcessRun {
    int exitCode = -1;
    QString output;
};

inline ProcessRun Openssl(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    ProcessRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline void Put32(QByteArray& bytes, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A version-3 key file around the DER certificate.
inline QByteArray KeyFile(const QByteArray& der, const char* keyId)
{
    QByteArray bytes;
    bytes.append("3.0");                          // 0
    bytes.append('1');                            // 1
    Put32(bytes, 0);                              // 2: total size, patched below
    bytes.append('K');                            // 3
    bytes.append(QByteArray(keyId, 6));           // 4: key id
    bytes.append(QByteArray("Alfa Securities").leftJustified(32, ' '));  // 5
    bytes.append("ALFA01");                       // 6
    bytes.append(QByteArray("alfa-demo").leftJustified(32, ' '));        // 7
    bytes.append("GOST");                         // 8
    bytes.append("20261201").append("20271201").append("20261214");     // 9..11
    Put32(bytes, static_cast<std::uint32_t>(der.size()));               // 12
    bytes.append(der);                            // 13
    Put32(bytes, 3);                              // 14
    bytes.append("end");                          // 15
    const auto total = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<char>((total >> (8 * i)) & 0xFF);
    return bytes;
}

// name.key (PKCS#8 PEM), name.pem and name.der in the folder: a self-signed GOST certificate.
// False when openssl or its GOST engine is not available.
inline bool MakeGostKey(const QString& folder, const QString& name)
{
    const QString base = folder + QLatin1Char('/') + name;
    const ProcessRun key = Openssl({"genpkey", "-engine", "gost", "-algorithm", "gost2001", "-pkeyopt", "paramset:A",
                                    "-out", base + ".key"});
    if (key.exitCode != 0)
        return false;
    const ProcessRun certificate = Openssl({"req", "-engine", "gost", "-new", "-x509", "-key", base + ".key",
                                            "-md_gost94", "-subj", "/CN=Vantor test signer", "-days", "1", "-out",
                                            base + ".pem"});
    const ProcessRun der =
        Openssl({"x509", "-engine", "gost", "-in", base + ".pem", "-outform", "DER", "-out", base + ".der"});
    return certificate.exitCode == 0 && der.exitCode == 0;
}

} // namespace gost_test
