/*
 * Runs the file, font, colour and print dialogs, each in two ways: DoModal puts the starting value
 * in a ModalRequest and asks the modal hook, and shows the Qt dialog only when the hook gives no
 * answer. Either way the choice ends in the object's members, which the getters read afterwards.
 * File paths from both ways pass through Accept, which may ask or complain through message box
 * requests of its own. Print choices pass through Take, which also changes the program-wide
 * printer set-up, so the next PrintDialog starts from them.
 */
#include "platform/ui/CommonDialogs.h"

#include "platform/ui/GdiObjects.h"
#include "platform/ui/ModalHook.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>

namespace {

// A yes/no question on the way to a file: the hook answers it; with hooks installed but none
// answering, the answer is No (nothing is replaced or created without a yes).
bool AskYesNo(QWidget* parent, const QString& caption, const QString& text)
{
    ModalRequest request(ModalKind::MessageBox);
    request.caption = caption;
    request.text = text;
    request.type = MB_YESNO | MB_ICONWARNING;
    if (const ModalAnswer answer = AskModalHook(request))
        return *answer == IDYES;
    // Without this test an unanswered question would open a real box while hooks are installed.
    if (IsModalHookInstalled())
        return false;
    // No is the default button, so pressing Enter replaces or creates nothing.
    return QMessageBox::warning(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

// Tells the user why a choice is refused. The hook's answer has no influence on the caller; with
// hooks installed no real box opens, answered or not.
void ComplainInDialog(QWidget* parent, const QString& caption, const QString& text)
{
    ModalRequest request(ModalKind::MessageBox);
    request.caption = caption;
    request.text = text;
    request.type = MB_OK | MB_ICONWARNING;
    if (AskModalHook(request) || IsModalHookInstalled())
        return;
    QMessageBox::warning(parent, caption, text);
}

// Converts pixels to points by 72 / dpi: 16 pixels at 96 dpi become 12 points. pixelSize() is -1
// for a font sized in points, and setPointSizeF needs a positive size, hence the lower limit of 1.
QFont ToDialogFont(const LOGFONT& lf)
{
    const int dpi = DeviceDpiY(nullptr);
    QFont font = LogFontToQFont(lf, dpi);
    // The dialog speaks points.
    font.setPointSizeF(std::max(1, font.pixelSize()) * 72.0 / dpi);
    return font;
}

// The keys must match those MapToSetup reads, since a hook edits this map and hands it back.
QVariantMap SetupToMap(const PrinterSetup& setup)
{
    return QVariantMap{{QStringLiteral("printer"), setup.printerName},
                       {QStringLiteral("outputFile"), setup.outputFileName},
                       {QStringLiteral("copies"), setup.copies},
                       {QStringLiteral("collate"), setup.collate},
                       {QStringLiteral("landscape"), setup.landscape}};
}

// The set-up passed in supplies the defaults: a reply holding only "copies" leaves printer, output
// file, collation and orientation as they were.
PrinterSetup MapToSetup(const QVariantMap& map, PrinterSetup setup)
{
    setup.printerName = map.value(QStringLiteral("printer"), setup.printerName).toString();
    setup.outputFileName = map.value(QStringLiteral("outputFile"), setup.outputFileName).toString();
    // A count that is zero, negative or not a number becomes 1.
    setup.copies = std::max(1, map.value(QStringLiteral("copies"), setup.copies).toInt());
    setup.collate = map.value(QStringLiteral("collate"), setup.collate).toBool();
    setup.landscape = map.value(QStringLiteral("landscape"), setup.landscape).toBool();
    return setup;
}

}  // namespace

// ---- file ---------------------------------------------------------------------------------------

FileDialog::FileDialog(bool openFileDialog, const QString& defaultExt, const QString& fileName, DWORD flags,
                       const QString& filter, QWidget* parent)
    : m_open(openFileDialog),
      m_defaultExt(defaultExt.startsWith(QLatin1Char('.')) ? defaultExt.mid(1) : defaultExt),
      m_fileName(fileName),
      m_flags(flags),
      m_filter(filter),
      m_parent(parent)
{
}

// Splits at '|' and takes the parts in pairs. "Text Files (*.txt;*.csv)|*.txt; *.csv|All Files
// (*.*)|*.*||" gives six parts, the last two empty; dropping those leaves two pairs, which become
// "Text Files (*.txt *.csv)" and "All Files (*)". A last description without patterns is left out.
QStringList FileDialog::ToNameFilters(const QString& filter)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    while (!parts.isEmpty() && parts.back().isEmpty())
        parts.pop_back();
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // The description often shows its patterns already; Qt reads them from the last brackets.
        if (description.endsWith(QLatin1Char(')'))) {
            // A description that is nothing but brackets starts at 0 and is kept, so the filter
            // still has a text to show.
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open > 0)
                description = description.left(open).trimmed();
        }
        QStringList patterns;
        for (QString pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            // Windows takes "*.*" as every file; as a Qt wildcard it would miss names without a
            // dot.
            if (pattern == QStringLiteral("*.*"))
                pattern = QStringLiteral("*");
            if (!pattern.isEmpty())
                patterns << pattern;
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // Both values go in with one call, so a "%2" inside the description stays plain text.
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

// Looks at the first accepted path only; empty until DoModal has answered IDOK.
QString FileDialog::GetFileName() const
{
    return QFileInfo(GetPathName()).fileName();
}

// The last dot decides: "a.tar.gz" gives "gz". No dot gives an empty extension.
QString FileDialog::GetFileExt() const
{
    const QString name = GetFileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// Cuts at the same dot as GetFileExt: "a.tar.gz" gives "a.tar", and ".profile" gives an empty
// title.
QString FileDialog::GetFileTitle() const
{
    const QString name = GetFileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// A dot anywhere in the file name counts as an extension: with "txt" as default, "report" becomes
// "report.txt" but "report.v2" stays. Dots in directory names do not count.
QString FileDialog::WithDefaultExt(const QString& path) const
{
    if (m_defaultExt.isEmpty() || path.isEmpty())
        return path;
    if (QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + m_defaultExt;
}

// Checks the chosen paths one by one and stores them only when the last has passed, so one refusal
// rejects the whole choice and leaves m_paths untouched. DoModal then shows the Qt dialog again,
// or answers IDCANCEL when the paths came from a hook.
bool FileDialog::Accept(QStringList paths)
{
    const QString caption = m_title.isEmpty() ? (m_open ? QStringLiteral("Open") : QStringLiteral("Save As")) : m_title;
    paths.removeAll(QString());
    if (paths.isEmpty())
        return false;
    if (!(m_flags & OFN_ALLOWMULTISELECT))
        paths = paths.mid(0, 1);
    for (QString& path : paths) {
        // The extension is added first, so that the checks below see the final name. Relative
        // paths are taken from the process's current directory.
        path = QDir::cleanPath(QDir::current().absoluteFilePath(WithDefaultExt(path)));
        const QFileInfo info(path);
        const QString name = QDir::toNativeSeparators(path);
        // Either flag demands an existing directory, when saving too; the file itself is only
        // looked for when opening.
        if ((m_flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !info.absoluteDir().exists()) {
            ComplainInDialog(m_parent, caption, QStringLiteral("%1\nPath does not exist.").arg(name));
            return false;
        }
        if (m_open && !info.exists()) {
            if (m_flags & OFN_FILEMUSTEXIST) {
                ComplainInDialog(m_parent, caption, QStringLiteral("%1\nFile not found.").arg(name));
                return false;
            }
            // Reached only without OFN_FILEMUSTEXIST, which has already refused the missing file.
            // With neither flag a missing file is accepted silently.
            if ((m_flags & OFN_CREATEPROMPT) &&
                !AskYesNo(m_parent, caption, QStringLiteral("%1\nThis file does not exist.\nDo you want to create it?").arg(name)))
                return false;
        }
        // Comes before the replace question, so nobody is asked about a file that would be refused
        // anyway.
        if (info.exists() && (m_flags & OFN_NOREADONLYRETURN) && !info.isWritable()) {
            ComplainInDialog(m_parent, caption, QStringLiteral("%1\nThis file is set to read-only.").arg(name));
            return false;
        }
        if (!m_open && info.exists() && (m_flags & OFN_OVERWRITEPROMPT) &&
            !AskYesNo(m_parent, caption, QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(name)))
            return false;
    }
    m_paths = paths;
    return true;
}

int FileDialog::DoModal()
{
    // Paths of an earlier run must not show through the getters after a cancel.
    m_paths.clear();
    ModalRequest request(ModalKind::CommonDialog);
    request.name = m_open ? QStringLiteral("FileOpen") : QStringLiteral("FileSave");
    request.caption = m_title;
    request.text = m_filter;
    request.type = m_flags;
    request.reply = m_fileName;
    if (const ModalAnswer answer = AskModalHook(request)) {
        if (*answer != IDOK)
            return IDCANCEL;
        // The reply may be a list or a single string; an empty one ends as IDCANCEL in Accept.
        QStringList paths = request.reply.toStringList();
        if (paths.isEmpty() && request.reply.canConvert<QString>())
            paths << request.reply.toString();
        return Accept(paths) ? IDOK : IDCANCEL;
    }

    QString start = m_fileName;
    // An absolute file name brings its own directory, so the initial directory applies to a
    // relative one only.
    if (!m_initialDir.isEmpty() && QFileInfo(m_fileName).isRelative())
        start = QDir(m_initialDir).filePath(m_fileName);
    QFileDialog dialog(m_parent, m_title, start);
    dialog.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // AnyFile lets a name that does not exist yet through to Accept, which can then offer to
    // create it. Multiple selection takes precedence over the other modes.
    if (m_open)
        dialog.setFileMode((m_flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                           : (m_flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = ToNameFilters(m_filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!m_defaultExt.isEmpty())
        dialog.setDefaultSuffix(m_defaultExt);
    // The checks that follow (replace, create, read-only) are ours, as for a hook's answer.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!m_fileName.isEmpty())
        dialog.selectFile(start);
    // A choice refused by Accept brings the same dialog back; only cancelling leaves the loop
    // without a file.
    while (dialog.exec() == QDialog::Accepted) {
        // indexOf counts from 0 and the Windows index from 1: the second filter gives 1 + 1 = 2.
        // An unknown filter gives -1 + 1 = 0, which is raised to 1.
        m_filterIndex = std::max<int>(1, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1);
        if (Accept(dialog.selectedFiles()))
            return IDOK;
    }
    return IDCANCEL;
}

// ---- font ---------------------------------------------------------------------------------------

FontDialog::FontDialog(const LOGFONT* initial, DWORD flags, QWidget* parent) : m_flags(flags), m_parent(parent)
{
    // Without a starting font the dialog begins with the application's default font.
    if (initial)
        m_lf = *initial;
    else
        m_lf = QFontToLogFont(QFont(), DeviceDpiY(nullptr));
}

int FontDialog::GetSize() const
{
    // The size the dialog reported is preferred, because going through whole pixels can lose part
    // of it.
    if (m_pointSize10 > 0)
        return m_pointSize10;
    // A height chosen in whole pixels: the whole or half point that gives it, when one does.
    const int dpi = DeviceDpiY(nullptr);
    const int exact = HeightToPointSize10(m_lf.lfHeight, dpi);
    // Whole points are tried before half points. An exact size of 97 tenths tries (97 + 5) / 10 *
    // 10 = 100, then (97 + 2) / 5 * 5 = 95, and takes the first that maps back to the same height;
    // otherwise 97 is returned. Heights that are not negative skip the search.
    for (const int step : {10, 5}) {
        const int candidate = (exact + step / 2) / step * step;
        if (m_lf.lfHeight < 0 && PointSize10ToHeight(candidate, dpi) == m_lf.lfHeight)
            return candidate;
    }
    return exact;
}

void FontDialog::GetCurrentFont(LOGFONT* lf) const
{
    if (lf)
        *lf = m_lf;
}

int FontDialog::DoModal()
{
    ModalRequest request(ModalKind::CommonDialog);
    request.name = QStringLiteral("Font");
    request.type = m_flags;
    request.reply = QVariant::fromValue(m_lf);
    if (const ModalAnswer answer = AskModalHook(request)) {
        if (*answer != IDOK)
            return IDCANCEL;
        // Cleared so that a size from an earlier run cannot override the new height in GetSize.
        // Only a QFont sized in points sets it again; one sized in pixels reports -1.
        m_pointSize10 = 0;
        if (request.reply.metaType() == QMetaType::fromType<LOGFONT>()) {
            m_lf = request.reply.value<LOGFONT>();
        } else if (request.reply.metaType() == QMetaType::fromType<QFont>()) {
            const QFont font = request.reply.value<QFont>();
            m_lf = QFontToLogFont(font, DeviceDpiY(nullptr));
            if (font.pointSizeF() > 0)
                m_pointSize10 = qRound(font.pointSizeF() * 10);
        }
        return IDOK;
    }

    QFontDialog::FontDialogOptions options;
    if (m_flags & CF_SCALABLEONLY)
        options |= QFontDialog::ScalableFonts;
    if (m_flags & CF_FIXEDPITCHONLY)
        options |= QFontDialog::MonospacedFonts;
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, ToDialogFont(m_lf), m_parent, QString(), options);
    if (!ok)
        return IDCANCEL;
    // A QFont carries no Windows character set, so the earlier one is put back. Underline and
    // strike-out also go back without CF_EFFECTS, since the Qt dialog offers them regardless of
    // the flags.
    const LOGFONT before = m_lf;
    m_lf = QFontToLogFont(chosen, DeviceDpiY(nullptr));
    m_pointSize10 = chosen.pointSizeF() > 0 ? qRound(chosen.pointSizeF() * 10) : 0;
    m_lf.lfCharSet = before.lfCharSet;
    if (!(m_flags & CF_EFFECTS)) {
        m_lf.lfUnderline = before.lfUnderline;
        m_lf.lfStrikeOut = before.lfStrikeOut;
    }
    return IDOK;
}

// ---- colour -------------------------------------------------------------------------------------

ColorDialog::ColorDialog(COLORREF initial, DWORD flags, QWidget* parent)
    : m_color((flags & CC_RGBINIT) ? (initial & 0x00FFFFFF) : 0), m_flags(flags), m_parent(parent)
{
}

int ColorDialog::DoModal()
{
    ModalRequest request(ModalKind::CommonDialog);
    request.name = QStringLiteral("Color");
    request.type = m_flags;
    QVariantList custom;
    if (m_custom)
        for (const COLORREF c : *m_custom)
            custom << QVariant::fromValue(static_cast<uint>(c));
    request.reply = QVariantMap{{QStringLiteral("color"), QVariant::fromValue(static_cast<uint>(m_color))},
                                {QStringLiteral("custom"), custom}};
    if (const ModalAnswer answer = AskModalHook(request)) {
        if (*answer != IDOK)
            return IDCANCEL;
        // Three forms are taken: a map with the custom colours, a QColor, or a plain number. The
        // masks keep the low three bytes, the red, green and blue of a COLORREF.
        const QVariant& reply = request.reply;
        if (reply.metaType() == QMetaType::fromType<QVariantMap>()) {
            const QVariantMap map = reply.toMap();
            m_color = map.value(QStringLiteral("color")).toUInt() & 0x00FFFFFF;
            const QVariantList list = map.value(QStringLiteral("custom")).toList();
            // A shorter list changes only the first entries of the caller's array; surplus colours
            // are ignored.
            if (m_custom)
                for (std::size_t i = 0; i < m_custom->size() && i < static_cast<std::size_t>(list.size()); ++i)
                    (*m_custom)[i] = list[static_cast<qsizetype>(i)].toUInt() & 0x00FFFFFF;
        } else if (reply.metaType() == QMetaType::fromType<QColor>()) {
            m_color = ToColorRef(reply.value<QColor>());
        } else {
            m_color = reply.toUInt() & 0x00FFFFFF;
        }
        return IDOK;
    }

    // Qt keeps its custom colours for the whole process, so the caller's are loaded before the
    // dialog opens. They are copied back only after OK; a cancel leaves the caller's array as it
    // was. The array is not owned and must still exist when DoModal runs.
    if (m_custom)
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, ToQColor((*m_custom)[static_cast<std::size_t>(i)]));
    const QColor chosen = QColorDialog::getColor(ToQColor(m_color), m_parent);
    // Qt reports a cancel as an invalid colour.
    if (!chosen.isValid())
        return IDCANCEL;
    m_color = ToColorRef(chosen);
    if (m_custom)
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
            (*m_custom)[static_cast<std::size_t>(i)] = ToColorRef(QColorDialog::customColor(i));
    return IDOK;
}

// ---- print --------------------------------------------------------------------------------------

PrintDialog::PrintDialog(bool printSetupOnly, DWORD flags, QWidget* parent)
    : m_setupOnly(printSetupOnly || (flags & PD_PRINTSETUP)), m_flags(flags), m_parent(parent), m_setup(AppPrinterSetup())
{
}

// This dialog keeps the whole choice, while the shared set-up, changed through the reference,
// takes all of these fields but the output file name.
void PrintDialog::Take(const PrinterSetup& chosen)
{
    m_setup = chosen;
    PrinterSetup& app = AppPrinterSetup();
    app.printerName = chosen.printerName;
    app.copies = chosen.copies;
    app.collate = chosen.collate;
    app.landscape = chosen.landscape;
}

int PrintDialog::DoModal()
{
    ModalRequest request(ModalKind::CommonDialog);
    request.name = m_setupOnly ? QStringLiteral("PrintSetup") : QStringLiteral("Print");
    request.type = m_flags;
    request.reply = SetupToMap(m_setup);
    if (const ModalAnswer answer = AskModalHook(request)) {
        if (*answer != IDOK)
            return IDCANCEL;
        // The current set-up fills in whatever the hook's map lacks. Page range and flags stay as
        // they were on this way.
        Take(MapToSetup(request.reply.toMap(), m_setup));
        return IDOK;
    }

    // The leading :: is needed: inside the class the plain name finds the member without
    // parameters.
    auto dc = ::CreatePrinterDC(m_setup);
    // The dialogs need a QPrinter to work on, so a default set-up steps in when the chosen one
    // gives no DC.
    if (!dc)
        dc = std::make_unique<PrinterDc>(PrinterSetup{});
    QPrinter* printer = dc->Printer();
    if (!m_setup.outputFileName.isEmpty())
        printer->setOutputFileName(m_setup.outputFileName);
    int result = QDialog::Rejected;
    if (m_setupOnly) {
        QPageSetupDialog dialog(printer, m_parent);
        result = dialog.exec();
    } else {
        QPrintDialog dialog(printer, m_parent);
        QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
        if (!(m_flags & PD_NOSELECTION))
            options |= QAbstractPrintDialog::PrintSelection;
        if (!(m_flags & PD_NOPAGENUMS))
            options |= QAbstractPrintDialog::PrintPageRange;
        // With no printer installed, printing to a file stays on offer even if the flags hide it,
        // as it is the only choice left.
        if (!(m_flags & (PD_HIDEPRINTTOFILE | PD_DISABLEPRINTTOFILE)) || !HasPrinters())
            options |= QAbstractPrintDialog::PrintToFile;
        options |= QAbstractPrintDialog::PrintCollateCopies;
        dialog.setOptions(options);
        result = dialog.exec();
        if (result == QDialog::Accepted) {
            // Both bits are cleared first, so a range from an earlier run does not linger; with
            // neither set, PrintAll is true.
            m_flags &= ~(PD_SELECTION | PD_PAGENUMS);
            if (dialog.printRange() == QAbstractPrintDialog::Selection)
                m_flags |= PD_SELECTION;
            else if (dialog.printRange() == QAbstractPrintDialog::PageRange)
                m_flags |= PD_PAGENUMS;
            m_fromPage = dialog.fromPage();
            m_toPage = dialog.toPage();
        }
    }
    if (result != QDialog::Accepted)
        return IDCANCEL;
    // Starts from the current set-up, so a field not read back from the printer keeps its value.
    PrinterSetup chosen = m_setup;
    // PDF output goes to a file, so no printer name is kept for it.
    chosen.printerName = printer->outputFormat() == QPrinter::PdfFormat ? QString() : printer->printerName();
    chosen.outputFileName = printer->outputFileName();
    chosen.copies = std::max(1, printer->copyCount());
    chosen.collate = printer->collateCopies();
    chosen.landscape = printer->pageLayout().orientation() == QPageLayout::Landscape;
    Take(chosen);
    return IDOK;
}

// Makes a new DC from this dialog's own set-up, output file included, and hands it to the caller.
// Before DoModal, or after a cancel, that is the set-up the dialog had already.
std::unique_ptr<PrinterDc> PrintDialog::CreatePrinterDC() const
{
    return ::CreatePrinterDC(m_setup);
}
