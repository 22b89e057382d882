#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/GdiTypes.h"
#include "platform/ui/Print.h"
#include "platform/ui/WinDefs.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class QWidget;

// The common dialogs: open and save file, font, colour, print and print set-up, with the
// Windows flags and results (DoModal answers IDOK or IDCANCEL).
//
// Tests answer them through the modal hook (ModalHook.h): each asks it first with a request of
// kind CommonDialog, named "FileOpen", "FileSave", "Font", "Color", "Print" or "PrintSetup", whose
// reply holds the dialog's starting value and whose type holds its flags (file dialogs: the
// caption is the title, the text the filter); a hook that answers IDOK leaves the chosen value in
// the reply:
//   FileOpen, FileSave  QString path (or QStringList with OFN_ALLOWMULTISELECT)
//   Font                LOGFONT (QVariant::fromValue), or a QFont
//   Color               QVariantMap {"color": uint COLORREF, "custom": 16 uint COLORREF}, or a
//                       uint / QColor for the colour alone
//   Print, PrintSetup   QVariantMap {"printer", "outputFile", "copies", "collate", "landscape"}
// A hook-chosen value goes through the same checks as a person's choice: the default extension
// is added, a missing file refused where it must exist, and replacing an existing file asked
// with a message box (MB_YESNO) that the hook answers too; unanswered, the answer is No.
//
// The file dialogs never change the process's current directory (OFN_NOCHANGEDIR is how they
// always behave).

// Open and save file.
inline constexpr DWORD OFN_READONLY = 0x1;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
inline constexpr DWORD OFN_HIDEREADONLY = 0x4;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x8;
inline constexpr DWORD OFN_SHOWHELP = 0x10;
inline constexpr DWORD OFN_NOVALIDATE = 0x100;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x200;
inline constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x400;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x2000;
inline constexpr DWORD OFN_SHAREAWARE = 0x4000;
inline constexpr DWORD OFN_NOREADONLYRETURN = 0x8000;
inline constexpr DWORD OFN_NOTESTFILECREATE = 0x10000;
inline constexpr DWORD OFN_EXPLORER = 0x80000;
inline constexpr DWORD OFN_ENABLESIZING = 0x800000;

// Font.
inline constexpr DWORD CF_SCREENFONTS = 0x1;
inline constexpr DWORD CF_PRINTERFONTS = 0x2;
inline constexpr DWORD CF_BOTH = 0x3;
inline constexpr DWORD CF_SHOWHELP = 0x4;
inline constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x40;
inline constexpr DWORD CF_EFFECTS = 0x100;
inline constexpr DWORD CF_NOVECTORFONTS = 0x800;
inline constexpr DWORD CF_LIMITSIZE = 0x2000;
inline constexpr DWORD CF_FIXEDPITCHONLY = 0x4000;
inline constexpr DWORD CF_FORCEFONTEXIST = 0x10000;
inline constexpr DWORD CF_SCALABLEONLY = 0x20000;
inline constexpr DWORD CF_TTONLY = 0x40000;

// Colour.
inline constexpr DWORD CC_RGBINIT = 0x1;
inline constexpr DWORD CC_FULLOPEN = 0x2;
inline constexpr DWORD CC_PREVENTFULLOPEN = 0x4;
inline constexpr DWORD CC_SHOWHELP = 0x8;
inline constexpr DWORD CC_SOLIDCOLOR = 0x80;
inline constexpr DWORD CC_ANYCOLOR = 0x100;

// Print.
inline constexpr DWORD PD_ALLPAGES = 0x0;
inline constexpr DWORD PD_SELECTION = 0x1;
inline constexpr DWORD PD_PAGENUMS = 0x2;
inline constexpr DWORD PD_NOSELECTION = 0x4;
inline constexpr DWORD PD_NOPAGENUMS = 0x8;
inline constexpr DWORD PD_COLLATE = 0x10;
inline constexpr DWORD PD_PRINTTOFILE = 0x20;
inline constexpr DWORD PD_PRINTSETUP = 0x40;
inline constexpr DWORD PD_NOWARNING = 0x80;
inline constexpr DWORD PD_RETURNDC = 0x100;
inline constexpr DWORD PD_RETURNIC = 0x200;
inline constexpr DWORD PD_RETURNDEFAULT = 0x400;
inline constexpr DWORD PD_SHOWHELP = 0x800;
inline constexpr DWORD PD_USEDEVMODECOPIES = 0x40000;
inline constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x40000;
inline constexpr DWORD PD_DISABLEPRINTTOFILE = 0x80000;
inline constexpr DWORD PD_HIDEPRINTTOFILE = 0x100000;
inline constexpr DWORD PD_NONETWORKBUTTON = 0x200000;

// The open or save file dialog (CFileDialog). The filter is the Windows one: pairs of a
// description and ';'-separated patterns, each followed by '|', ending with "||":
// "Text Files (*.txt;*.csv)|*.txt; *.csv|All Files (*.*)|*.*||".
class FileDialog {
public:
    FileDialog(bool openFileDialog, const QString& defaultExt = {}, const QString& fileName = {},
               DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const QString& filter = {},
               QWidget* parent = nullptr);

    int DoModal();

    QString GetPathName() const { return m_paths.value(0); }
    QStringList GetPathNames() const { return m_paths; }
    QString GetFileName() const;   // name and extension
    QString GetFileExt() const;    // extension without the dot
    QString GetFileTitle() const;  // name without the extension
    int GetFilterIndex() const { return m_filterIndex; }  // 1-based, as chosen

    DWORD Flags() const { return m_flags; }
    void SetFlags(DWORD flags) { m_flags = flags; }
    void SetTitle(const QString& title) { m_title = title; }
    void SetInitialDir(const QString& dir) { m_initialDir = dir; }

    // The Windows filter as Qt name filters ("Text Files (*.txt *.csv)"); "*.*" matches every file.
    static QStringList ToNameFilters(const QString& filter);

private:
    bool Accept(QStringList paths);
    QString WithDefaultExt(const QString& path) const;

    bool m_open;
    QString m_defaultExt;
    QString m_fileName;
    DWORD m_flags;
    QString m_filter;
    QWidget* m_parent;
    QString m_title;
    QString m_initialDir;
    QStringList m_paths;
    int m_filterIndex = 1;
};

// The font dialog (CFontDialog). The LOGFONT it answers has a negative pixel height for the
// screen; GetSize gives the size in tenths of a point.
class FontDialog {
public:
    explicit FontDialog(const LOGFONT* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                        QWidget* parent = nullptr);

    int DoModal();

    void GetCurrentFont(LOGFONT* lf) const;
    const LOGFONT& LogFont() const { return m_lf; }
    QString GetFaceName() const { return FaceName(m_lf); }
    int GetSize() const;
    int GetWeight() const { return m_lf.lfWeight; }
    bool IsBold() const { return m_lf.lfWeight >= FW_BOLD; }
    bool IsItalic() const { return m_lf.lfItalic != 0; }
    bool IsUnderline() const { return m_lf.lfUnderline != 0; }
    bool IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color) { m_color = color; }

private:
    LOGFONT m_lf;
    DWORD m_flags;
    QWidget* m_parent;
    COLORREF m_color = 0;
    int m_pointSize10 = 0;  // as chosen; 0: from the height
};

// The colour dialog (CColorDialog) with the 16 custom colours of its caller: read when it opens,
// written back on OK.
class ColorDialog {
public:
    explicit ColorDialog(COLORREF initial = 0, DWORD flags = 0, QWidget* parent = nullptr);

    int DoModal();

    COLORREF GetColor() const { return m_color; }
    void SetCustomColors(std::array<COLORREF, 16>* custom) { m_custom = custom; }

private:
    COLORREF m_color;
    DWORD m_flags;
    QWidget* m_parent;
    std::array<COLORREF, 16>* m_custom = nullptr;
};

// The print dialog (CPrintDialog), or the print set-up dialog with printSetupOnly. It starts from
// the program's printer set-up; OK makes the chosen printer, copies and orientation the
// program's set-up (a print-to-file name stays with this dialog only).
class PrintDialog {
public:
    explicit PrintDialog(bool printSetupOnly,
                         DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                       PD_NOSELECTION,
                         QWidget* parent = nullptr);

    int DoModal();

    // The printer DC of the choice; null when none can be made.
    std::unique_ptr<PrinterDc> CreatePrinterDC() const;
    const PrinterSetup& Setup() const { return m_setup; }
    QString GetDeviceName() const { return m_setup.printerName; }
    int GetCopies() const { return m_setup.copies; }
    bool PrintCollate() const { return m_setup.collate; }
    bool PrintAll() const { return !(m_flags & (PD_SELECTION | PD_PAGENUMS)); }
    bool PrintRange() const { return (m_flags & PD_PAGENUMS) != 0; }
    bool PrintSelection() const { return (m_flags & PD_SELECTION) != 0; }
    int GetFromPage() const { return m_fromPage; }
    int GetToPage() const { return m_toPage; }
    DWORD Flags() const { return m_flags; }

private:
    void Take(const PrinterSetup& chosen);

    bool m_setupOnly;
    DWORD m_flags;
    QWidget* m_parent;
    PrinterSetup m_setup;
    int m_fromPage = 0;
    int m_toPage = 0;
};
