/*
 * Decides from the configuration whether the program brings up its own exchange, and owns that
 * peer until Stop. Start returns true both when the sandbox runs and when another transport makes
 * it unnecessary; Peer() tells the two apart.
 */
#include "app/EmbeddedExchange.h"

#include "platform/os/Profile.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

std::string EmbeddedExchange::DefaultDataSet()
{
    return VANTOR_DEFAULT_DATA_SET;
}

bool EmbeddedExchange::Start(const std::string& libraryIni, std::string* reason)
{
    const std::string transport = GetPrivateProfileString("LARNIX", "Transport", "inproc", libraryIni);
    if (QString::fromStdString(transport).compare(QLatin1String("inproc"), Qt::CaseInsensitive) != 0)
        return true;
    std::string dataSet = GetPrivateProfileString("SANDBOX", "DataSet", "", libraryIni);
    if (dataSet.empty())
        dataSet = DefaultDataSet();
    // A relative data set is resolved against the configuration's folder, not the working
    // directory; an absolute path stays as it is.
    const QDir base = QFileInfo(QString::fromStdString(libraryIni)).absoluteDir();
    m_dataSet = QDir::cleanPath(base.absoluteFilePath(QString::fromStdString(dataSet))).toStdString();
    m_peer = std::make_unique<SandboxPeer>(SandboxPeer::ReadAddresses(libraryIni));
    // [SANDBOX] Activity and Seed here override the data set's own.
    m_peer->SetSettingsFile(libraryIni);
    std::string error;
    if (m_peer->Start(m_dataSet, &error))
        return true;
    // Peer() must read null after a failed start.
    m_peer.reset();
    if (reason)
        *reason = "The sandbox exchange could not start with the data set " + m_dataSet + " ([SANDBOX] DataSet of " +
                  libraryIni + "): " + error;
    return false;
}

void EmbeddedExchange::Stop()
{
    if (m_peer)
        m_peer->Stop();
    m_peer.reset();
}
