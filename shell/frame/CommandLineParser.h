#pragma once
// The workstation's command line: the parameters one by one (one leading '-' or '/' taken off each,
// as the class library does before it hands a parameter on), and the automatic-test switch found in
// the command-line text.
//
// Only "res" is acted on here (in any letter case, with or without the switch character): it writes
// the language file from the program's resources, once for every "res" given, and sets the export
// flag. Every other parameter is ignored; the class library's file and print parameters do not exist.
#include <QString>
#include <QStringList>

#include <functional>

class CCommandLineParser {
public:
    // The export itself; the default writes the language file (DumpLanguageFile). Tests count it.
    using ExportFunction = std::function<void()>;
    explicit CCommandLineParser(ExportFunction exportLanguageFile = {});
    virtual ~CCommandLineParser() = default;

    // Each parameter, its one leading switch character removed, goes to ParseParam.
    void ParseCommandLine(const QStringList& parameters);
    // flag: the parameter began with '-' or '/'; last: it is the last one.
    virtual void ParseParam(const QString& param, bool flag, bool last);

    bool m_bResourceExport = false;

private:
    ExportFunction m_export;
};

// The position just after the first character of the text that is one of the set; -1 when there is
// none or the text is empty.
qsizetype FindCharOf(const QString& text, const QString& set);

// The automatic-test switch: a '-' or '/' directly followed by "AutoTest" (any letter case) that
// ends the command-line text (the text after the program's name).
bool IsAutoTestCommandLine(const QString& commandLine);

// The command-line text after the program's name: the arguments joined by single blanks.
QString CommandLineText(const QStringList& arguments);
