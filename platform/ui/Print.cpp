/*
 * Runs print jobs over QPrinter as a small state machine: StartDoc chooses the output and begins
 * the painter, StartPage and EndPage must alternate, and EndDoc or AbortDoc closes through Finish.
 * Calls out of order answer SP_ERROR and change nothing. Between documents the DC stays attached
 * to the printer, so it can be measured without a running job.
 */
#include "platform/ui/Print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Shared by every PrinterDc; only a successful StartDoc takes a number.
int g_nextJob = 1;

QString SafeFileStem(const QString& docName)
{
    QString stem;
    for (const QChar c : docName.trimmed()) {
        const bool bad = c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c);
        stem += bad ? QLatin1Char('_') : c;
    }
    // Dots go after the replacement: "../x" first becomes ".._x", then "_x"; a name of nothing but
    // dots ends up as "Document".
    while (stem.startsWith(QLatin1Char('.')))
        stem.remove(0, 1);  // no hidden files, no ".."
    return stem.isEmpty() ? QStringLiteral("Document") : stem;
}

}  // namespace

// One instance for the program; a PrinterDc copies the set-up it is given, so later changes do not
// reach a DC already made.
PrinterSetup& AppPrinterSetup()
{
    static PrinterSetup setup;
    return setup;
}

bool HasPrinters()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

QString DefaultPdfFileName(const QString& docName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString stem = SafeFileStem(docName);
    QString path = QDir(folder).filePath(stem + QStringLiteral(".pdf"));
    // With "Report.pdf" and "Report (2).pdf" present, the result is "Report (3).pdf".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1 (%2).pdf").arg(stem).arg(n));
    return path;
}

PrinterDc::PrinterDc(const PrinterSetup& setup) : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)), m_setup(setup)
{
    // An output file takes precedence over a named printer.
    if (!setup.printerName.isEmpty() && setup.outputFileName.isEmpty())
        m_printer->setPrinterName(setup.printerName);
    if (!setup.outputFileName.isEmpty() || !HasPrinters())
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setCopyCount(std::max(1, setup.copies));
    m_printer->setCollateCopies(setup.collate);
    m_printer->setPageOrientation(setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    SetDevice(m_printer.get());
}

PrinterDc::~PrinterDc()
{
    // The painter has to end before m_printer, which it draws on, is destroyed.
    if (m_inDoc)
        AbortDoc();
}

bool PrinterDc::IsPrintingToFile() const
{
    return m_printer->outputFormat() == QPrinter::PdfFormat || !m_printer->outputFileName().isEmpty();
}

int PrinterDc::StartDoc(const DOCINFO& info)
{
    if (m_inDoc)
        return SP_ERROR;
    m_printer->setDocName(info.lpszDocName);
    m_outputFile.clear();
    // The file is chosen in this order: the one in info, the set-up's, then a default name; the
    // last two only when the printer writes PDF.
    if (!info.lpszOutput.isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_outputFile = info.lpszOutput;
    } else if (m_printer->outputFormat() == QPrinter::PdfFormat) {
        m_outputFile = m_setup.outputFileName.isEmpty() ? DefaultPdfFileName(info.lpszDocName) : m_setup.outputFileName;
    }
    m_printer->setOutputFileName(m_outputFile);
    if (!BeginPainter(m_printer.get())) {
        m_outputFile.clear();
        SetDevice(m_printer.get());
        return SP_ERROR;
    }
    m_inDoc = true;
    m_pageOpen = false;
    // The counts outlast the end of a document and restart here, so PagesEnded can still be read
    // after EndDoc.
    m_pagesStarted = 0;
    m_pagesEnded = 0;
    return g_nextJob++;
}

int PrinterDc::StartPage()
{
    if (!m_inDoc || m_pageOpen)
        return SP_ERROR;
    // The painter began on the first page; every later page is a new one.
    if (m_pagesStarted > 0 && !m_printer->newPage())
        return SP_ERROR;
    ++m_pagesStarted;
    m_pageOpen = true;
    return 1;
}

int PrinterDc::EndPage()
{
    if (!m_inDoc || !m_pageOpen)
        return SP_ERROR;
    // Nothing is fed here; StartPage asks for the next sheet, so the last page leaves no blank one
    // behind it.
    m_pageOpen = false;
    ++m_pagesEnded;
    return 1;
}

int PrinterDc::EndDoc()
{
    if (!m_inDoc)
        return SP_ERROR;
    if (m_pageOpen)
        EndPage();
    if (m_pagesStarted == 0)
        return AbortDoc();  // nothing printed: no blank sheet, no empty file
    Finish();
    return 1;
}

int PrinterDc::AbortDoc()
{
    if (!m_inDoc)
        return SP_ERROR;
    // Finish keeps m_outputFile, so the file can still be removed once the painter has ended.
    m_printer->abort();
    Finish();
    if (!m_outputFile.isEmpty())
        QFile::remove(m_outputFile);
    return 1;
}

void PrinterDc::Finish()
{
    EndPainter();
    SetDevice(m_printer.get());
    m_inDoc = false;
    m_pageOpen = false;
}

int PrinterDc::GetDeviceCaps(int index) const
{
    const int dpi = m_printer->resolution();
    const QPageLayout layout = m_printer->pageLayout();
    const QRect paper = layout.fullRectPixels(dpi);
    const QRect page = layout.paintRectPixels(dpi);
    switch (index) {
    case HORZRES: return page.width();
    case VERTRES: return page.height();
    case PHYSICALWIDTH: return paper.width();
    case PHYSICALHEIGHT: return paper.height();
    // The margin between the paper's left edge and the printable area: a quarter inch at 600 dpi
    // gives 150.
    case PHYSICALOFFSETX: return page.left() - paper.left();
    case PHYSICALOFFSETY: return page.top() - paper.top();
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case HORZSIZE: return qRound(layout.paintRect(QPageLayout::Millimeter).width());
    case VERTSIZE: return qRound(layout.paintRect(QPageLayout::Millimeter).height());
    case TECHNOLOGY: return DT_RASPRINTER;
    default: return Dc::GetDeviceCaps(index);
    }
}

std::unique_ptr<PrinterDc> CreatePrinterDC(const PrinterSetup& setup)
{
    // The name matters only without an output file, as in the constructor.
    if (!setup.printerName.isEmpty() && setup.outputFileName.isEmpty() &&
        !QPrinterInfo::availablePrinterNames().contains(setup.printerName))
        return nullptr;
    return std::make_unique<PrinterDc>(setup);
}
