#pragma once

#include "toolkit/AcceptedDrops.h"
#include "toolkit/dialogs/FECurDlg.h"
#include "toolkit/FECurWnd.h"

#include "platform/ui/GdiTypes.h"

#include <QString>

#include <utility>

class Window;

// What the shell knows of a page, pane row or dialog whose part of the workstation is not built yet: enough
// for the tabs, the new-window menu, the help and drops to behave as they will when the real window comes,
// and for the trader to read what is missing.
struct StandInPage {
    const char16_t* missing = u"";  // what is not built yet, in the workstation's words; empty: the caption
    int helpContext = 0;
    UINT newWindowCommand = 0xFFFF;   // 0xFFFF: none
    const char16_t* newWindowText = u"";
    const AcceptedDrop* drops = kNoDrops;
    SIZE minSize{160, 40};
    const char16_t* settingsKey = u"";  // empty: keeps no settings
    UINT newWindowTextId = 0;           // non-zero: the new-window text is this string, localised
};

// What the last records dropped on a stand-in were, so that the shell's hand-overs can be seen.
struct StandInDrops {
    int count = 0;
    QString table;  // the table name of the last record set; empty for none
    int rows = 0;   // its number of rows
    void Take(const CDataDriver* records);
};

// The one line a stand-in shows: "Market View is not built yet" (what is missing, else the caption).
QString StandInText(const QString& caption, const StandInPage& standIn);

// The box shown in place of a modal dialog that is not built yet.
void ShowStandInBox(Window* owner, const QString& caption, const StandInPage& standIn);

// What a stand-in window and a stand-in dialog share (Base: the toolkit class each extends): the answers to
// the toolkit's questions, taken from its StandInPage, and the records dropped on it, counted and otherwise ignored.
template <class Base>
class TStandIn : public Base {
public:
    const StandInPage& GetStandIn() const { return m_standIn; }
    int GetDroppedCount() const { return m_drops.count; }
    const StandInDrops& GetDrops() const { return m_drops; }

    void GetMinSize(SIZE* size) override;
    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    const AcceptedDrop* GetAcceptedDrops() override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    QString QuerySettingsKey() override;

protected:
    // baseArgs: what Base is made with.
    template <class... Args>
    explicit TStandIn(const StandInPage& standIn, Args&&... baseArgs)
        : Base(std::forward<Args>(baseArgs)...), m_standIn(standIn)
    {
        this->m_nHelpContext = standIn.helpContext;
    }

    StandInPage m_standIn;

private:
    StandInDrops m_drops;
};

extern template class TStandIn<CFECurWnd>;
extern template class TStandIn<CFECurDlg>;

// A toolkit window standing in for a window not built yet: it paints its one line centred.
class CStandInWnd : public TStandIn<CFECurWnd> {
public:
    static constexpr int kTextMargin = 12;

    explicit CStandInWnd(const StandInPage& standIn, int flags = 0);
    ~CStandInWnd() override;

    QString GetText() const;
    // The width the line needs in the window's font, with its margins: what shows it whole.
    int GetTextWidth() const;

    BOOL PaintWindow() override;

protected:
    int OnCreate(CREATESTRUCT* cs) override;
};

// A toolkit dialog standing in for a dialog page not built yet (the entry pages of the lower strip): a child
// dialog with its one line centred.
class CStandInDlg : public TStandIn<CFECurDlg> {
public:
    // The template every stand-in dialog is created from.
    static constexpr UINT kTemplateId = 29901;
    static constexpr int kTextId = 29902;

    explicit CStandInDlg(const StandInPage& standIn, int flags = 0);

    // A child of parent, captioned with the page's name.
    BOOL Create(Window* parent, const QString& caption);

    QString GetText() const;

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    QString m_caption;
};
