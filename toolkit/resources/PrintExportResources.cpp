/*
 * Describes the print settings page and the progress dialog as template values, then registers
 * both during start-up along with the progress bar's symbol. The two differ mainly in their window
 * styles: the page is a child that lives inside a sheet, while the progress dialog is a window of
 * its own.
 */
#include "toolkit/resources/PrintExportSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/resources/TemplateItems.h"
#include "toolkit/resources/ToolkitResourceItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

namespace {


// The options sheet's Print page (6139): the printer with its font above the print file with its
// field separator.
DialogTemplate PrintPageTemplate()
{
    DialogTemplate d;
    d.id = IDD_PRINTPAGE;
    d.symbol = QStringLiteral("IDD_PRINTPAGE");
    d.caption = QStringLiteral("Print");
    // WS_CHILD with DS_CONTROL lets the page sit inside the sheet and take part in its tab order.
    // A property sheet takes a page's caption as its tab label, which is why a child has a caption
    // here.
    d.style = WS_CHILD | WS_CAPTION | DS_CONTROL | DS_SETFONT;
    d.rect = RECT{0, 0, 250, 130};
    // WS_GROUP on the two check boxes splits the page into a printer group and a file group, with
    // the controls of each indented from 7 to 19. Buttons are 14 units high and fields 12, so a
    // button starts one unit higher to share the centre line: 22 to 36 against 23 to 35.
    d.items = {
        Item(IDC_HARDCOPY, "IDC_HARDCOPY", "BUTTON", "&Hardcopy", kTab | WS_GROUP | BS_AUTOCHECKBOX,
             RECT{7, 7, 120, 17}),
        Item(IDC_FONTNAME, "IDC_FONTNAME", "STATIC", "", kChild | SS_LEFT | SS_SUNKEN, RECT{19, 23, 150, 35}),
        Item(IDC_FONTSIZE, "IDC_FONTSIZE", "STATIC", "", kChild | SS_CENTER | SS_SUNKEN, RECT{154, 23, 184, 35}),
        Item(IDC_FONT, "IDC_FONT", "BUTTON", "F&ont", kTab | BS_PUSHBUTTON, RECT{190, 22, 243, 36}),
        Item(IDC_FILE, "IDC_FILE", "BUTTON", "&File", kTab | WS_GROUP | BS_AUTOCHECKBOX, RECT{7, 50, 120, 60}),
        Item(IDC_FILENAME, "IDC_FILENAME", "EDIT", "", kTab | WS_BORDER | ES_AUTOHSCROLL, RECT{19, 66, 184, 78}),
        Item(IDC_BROWSE, "IDC_BROWSE", "BUTTON", "&Browse", kTab | BS_PUSHBUTTON, RECT{190, 65, 243, 79}),
        Item(IDC_STATIC_PRINT_SEPARAT, "IDC_STATIC_PRINT_SEPARAT", "STATIC", "Field separator:", kChild | SS_LEFT,
             RECT{19, 89, 90, 97}),
        Item(IDC_SEPARATOR, "IDC_SEPARATOR", "EDIT", "", kTab | WS_BORDER, RECT{92, 87, 110, 99}),
    };
    return d;
}

// The waiting dialog (6140): a bar and a button to give up.
DialogTemplate ProgressTemplate()
{
    DialogTemplate d;
    d.id = IDD_PROGRESS_DIALOG;
    d.symbol = QStringLiteral("IDD_PROGRESS_DIALOG");
    d.caption = QStringLiteral("Waiting ...");
    // Without WS_SYSMENU the title bar has no close box, which leaves the button as the visible
    // way out. DS_CENTER places the window, so the rectangle below matters for its size.
    d.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    d.rect = RECT{0, 0, 200, 52};
    d.items = {
        Item(IDC_PROGRESS, "IDC_PROGRESS", "msctls_progress32", "", kChild | WS_BORDER | PBS_SMOOTH,
             RECT{7, 9, 193, 21}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "&Close", kTab | BS_DEFPUSHBUTTON, RECT{75, 31, 125, 45}),
    };
    return d;
}

const ResourceRegistrar kPrintExportResources([] {
    VANTOR_PRINT_EXPORT_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(PrintPageTemplate());
    Resources::AddDialog(ProgressTemplate());
});

}  // namespace
