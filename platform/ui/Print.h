#pragma once

#include "platform/ui/Dc.h"

#include <QString>

#include <memory>

class QPrinter;

// Printing: a printer DC (PrinterDc) runs a document of pages as the Windows calls do
// (StartDoc, StartPage, EndPage, EndDoc, AbortDoc) over QPrinter; the windows measure and draw on
// it with the Dc calls, in printer pixels (GetDeviceCaps LOGPIXELSY, HORZRES, VERTRES).
//
// Where the pages go: the printer named in the set-up, else the desktop's default printer; when
// the desktop has no printer at all, a PDF file. The PDF file is the set-up's output file name
// when one is given, else "<document name>.pdf" in the user's documents folder (or home), made
// unique with " (2)", " (3)", ... so that an earlier print is never overwritten. Characters that
// cannot stand in a file name are replaced by '_'.
//
// UI thread only.
inline constexpr int SP_ERROR = -1;

struct DOCINFO {
    QString lpszDocName;
    QString lpszOutput;  // a file to print into instead of the printer; empty: none
};

// The printer set-up of the program (the print set-up dialog changes it; print dialogs start from
// it).
struct PrinterSetup {
    QString printerName;     // empty: the desktop's default printer
    QString outputFileName;  // a PDF file to print into; empty: a printer, or the default PDF file
    int copies = 1;
    bool collate = true;
    bool landscape = false;
};
PrinterSetup& AppPrinterSetup();

// True when the desktop offers at least one printer.
bool HasPrinters();

class PrinterDc : public Dc {
public:
    explicit PrinterDc(const PrinterSetup& setup = AppPrinterSetup());
    ~PrinterDc() override;

    // A positive job number, or SP_ERROR (a document already running, an output that cannot be
    // opened).
    int StartDoc(const DOCINFO& info);
    int StartDoc(const QString& docName) { return StartDoc(DOCINFO{docName, {}}); }
    int StartPage();
    int EndPage();
    int EndDoc();
    // Ends the document without finishing it; a PDF file begun for it is removed.
    int AbortDoc();

    int GetDeviceCaps(int index) const override;

    bool IsPrintingToFile() const;
    // The file the document goes to (set once StartDoc has run); empty for a printer.
    QString OutputFileName() const { return m_outputFile; }
    int PagesEnded() const { return m_pagesEnded; }
    QPrinter* Printer() const { return m_printer.get(); }

private:
    void Finish();

    std::unique_ptr<QPrinter> m_printer;
    PrinterSetup m_setup;
    QString m_outputFile;
    bool m_inDoc = false;
    bool m_pageOpen = false;
    int m_pagesStarted = 0;
    int m_pagesEnded = 0;
};

// A printer DC for the set-up; null when none can be made (a named printer that the desktop does
// not have).
std::unique_ptr<PrinterDc> CreatePrinterDC(const PrinterSetup& setup = AppPrinterSetup());

// The PDF file a document of that name goes to when no output file is set up.
QString DefaultPdfFileName(const QString& docName);
