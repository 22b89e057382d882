#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/RichEditCtrl.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CmdUI;
class PrinterDc;
class QObject;

// Appends every line of the view, whole, to the print file ([Print] Filename); false when it cannot be written.
bool PrintViewToFile(const RichEditCtrl& view);

// Prints one document in the print font: body draws its pages (a failed page call throws
// std::runtime_error) and returns how many it printed. The number of pages, 0 after a failure (the
// error line logged, the document aborted).
int PrintTextDocument(PrinterDc& dc, const QString& title, const char* errorLine,
                      const std::function<int(PrinterDc& dc, int lineHeight)>& body);
// A page call's result as the printed document's body needs it: a failure throws.
void CheckPrintStep(int result);

// The read-only text view of the News window: the body of the focused news in the font of [Font]
// NewsEdit, with the instruments its keywords name marked in bold at their first occurrence. A click on
// a mark drags that instrument ("Issue", "ONLY_ISSUE", one "issue_name" row) to an order or quote
// window. It copies, prints ([Print] Hardcopy) and appends to the print file ([Print] File), with the
// list menu (6126) as its context menu; cut, paste and delete of that menu do nothing here.
class CNewsEdit : public RichEditCtrl {
public:
    // An instrument the keywords name, and where it was found in the text (-1 when it was not).
    struct Mark {
        QString name;
        long start = -1;
        long end = -1;
    };

    CNewsEdit();
    ~CNewsEdit() override;

    BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id);

    // The font and the news text colour as the text's default format, then the font itself.
    void ApplyFont();
    // Marks every known instrument of the keywords (one name a line; a last line without a line feed
    // is not read) at its first whole-word, case-sensitive occurrence in the text.
    void MarkInstrumentNames(const QString& keywords);
    // Drags the instrument of the mark under the client point (its end position included); false when
    // the point is on no mark.
    bool DragInstrumentAt(POINT point);

    // Prints the text on pages of the printer's size, continuing on further pages; the number of
    // pages, 0 after a failure ("News printing error" logged, the document aborted).
    int PrintTextTo(PrinterDc& dc);
    // Appends every line of the text to the print file; false when the file could not be written.
    bool PrintToFile();

    const std::vector<Mark>& GetMarks() const { return m_marks; }
    const LOGFONT& GetLogFont() const { return m_logFont; }
    // Set by the News window when it made the view with a horizontal bar; the view does not read it.
    bool m_bHorzScroll = false;

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnSetFocus(Window* oldWindow) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnContextMenu(Window* window, POINT point) override;
    BOOL OnHelpInfo(HELPINFO* info) override;

private:
    void MakeFont();
    void OnCopy();
    void OnUpdateCopy(CmdUI* ui);
    void OnPrint();
    void OnUpdatePrint(CmdUI* ui);
    void OnFontCommand();
    void PrintText();
    LRESULT OnSetHelpContext(WPARAM wParam, LPARAM lParam);

    std::vector<Mark> m_marks;
    LOGFONT m_logFont{};
    Font m_font;
    int m_nHelpContext = -1;
    std::unique_ptr<QObject> m_viewportFilter;
};
