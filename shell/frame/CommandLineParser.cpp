/*
 * Strips and dispatches the parameters one at a time, and separately searches the joined
 * command-line text for the automatic-test switch.
 */
#include "shell/frame/CommandLineParser.h"

#include "toolkit/localisation/LanguageFile.h"

CCommandLineParser::CCommandLineParser(ExportFunction exportLanguageFile) : m_export(std::move(exportLanguageFile))
{
    // Calling an empty std::function throws, so an omitted export is replaced here and ParseParam
    // can call it unchecked.
    if (!m_export)
        m_export = [] { DumpLanguageFile(); };
}

void CCommandLineParser::ParseCommandLine(const QStringList& parameters)
{
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        QString param = parameters[i];
        const bool flag = param.startsWith(u'-') || param.startsWith(u'/');
        if (flag)
            param.remove(0, 1);
        ParseParam(param, flag, i + 1 == parameters.size());
    }
}

void CCommandLineParser::ParseParam(const QString& param, bool, bool)
{
    if (param.compare(QLatin1String("res"), Qt::CaseInsensitive) != 0)
        return;
    m_export();
    m_bResourceExport = true;
}

qsizetype FindCharOf(const QString& text, const QString& set)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (set.contains(text[i]))
            return i + 1;
    }
    return -1;
}

bool IsAutoTestCommandLine(const QString& commandLine)
{
    const QString switches = QStringLiteral("-/");
    // Each pass moves past one switch character, so the loop ends. In "-a -AutoTest" the first
    // pass leaves "a -AutoTest", which does not match; the next finds the second '-', moves to
    // position 4 and matches "AutoTest".
    for (qsizetype from = 0;;) {
        const qsizetype at = FindCharOf(commandLine.mid(from), switches);
        if (at < 0)
            return false;
        from += at;
        if (commandLine.mid(from).compare(QLatin1String("AutoTest"), Qt::CaseInsensitive) == 0)
            return true;
    }
}

QString CommandLineText(const QStringList& arguments)
{
    return arguments.mid(1).join(u' ');
}
