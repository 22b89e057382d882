#pragma once
// A run folder as scripts/prepare-run-dir.sh prepares it, for tests that start the workstation in it.
#include <QProcess>
#include <QString>
#include <QStringList>

// `more`: the script's further arguments (a data set, --activity N, ...). False when it failed.
inline bool PrepareRunFolder(const QString& dir, const QStringList& more = {})
{
    QProcess prepare;
    prepare.start(QStringLiteral(PREPARE_RUN_DIR_SCRIPT), QStringList{dir} + more);
    return prepare.waitForFinished(30000) && prepare.exitStatus() == QProcess::NormalExit && prepare.exitCode() == 0;
}
