#pragma once

#include "toolkit/AcceptedDrops.h"
#include "toolkit/FECurDlg.h"
#include "toolkit/FECurWnd.h"

#include "platform/ui/GdiTypes.h"

#include <QString>

class Window;

// What the shell knows of a page, pane row or dialog whose part of the workstation is not built yet: enough
// for the tabs, the new-window menu, the help and drops to behave as they will when the real window comes.
struct StandInSpec {
    const char16_t* className = u"";  // the real window's class, e.g. u"CQuoteRetrievalWnd"
    int subsystem = 0;                // the part of the workstation that brings it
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

// The one line a stand-in shows: "<caption> — not built yet: <class> (subsystem N)".
QString StandInText(const QString& caption, const StandInSpec& spec);

// The box shown in place of a modal dialog that is not built yet.
void ShowStandInBox(Window* owner, const QString& caption, const StandInSpec& spec);

// A toolkit window standing in for a window not built yet: it paints its one line centred and answers the
// toolkit's questions from its spec. Records dropped on it are counted and otherwise ignored.
class CStandInWnd : public CFECurWnd {
public:
    explicit CStandInWnd(const StandInSpec& spec, int flags = 0);
    ~CStandInWnd() override;

    const StandInSpec& GetSpec() const { return m_spec; }
    QString GetText() const;
    int GetDroppedCount() const { return m_drops.count; }
    const StandInDrops& GetDrops() const { return m_drops; }

    BOOL PaintWindow() override;
    void GetMinSize(SIZE* size) override;
    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    const AcceptedDrop* GetAcceptedDrops() override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    QString QuerySettingsKey() override;

protected:
    int OnCreate(CREATESTRUCT* cs) override;

private:
    StandInSpec m_spec;
    StandInDrops m_drops;
};

// A toolkit dialog standing in for a dialog page not built yet (the entry pages of the lower strip): a child
// dialog with its one line centred.
class CStandInDlg : public CFECurDlg {
public:
    // The template every stand-in dialog is created from.
    static constexpr UINT kTemplateId = 29901;
    static constexpr int kTextId = 29902;

    explicit CStandInDlg(const StandInSpec& spec, int flags = 0);

    // A child of parent, captioned with the page's name.
    BOOL Create(Window* parent, const QString& caption);

    const StandInSpec& GetSpec() const { return m_spec; }
    QString GetText() const;
    int GetDroppedCount() const { return m_drops.count; }
    const StandInDrops& GetDrops() const { return m_drops; }

    void GetMinSize(SIZE* size) override;
    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    const AcceptedDrop* GetAcceptedDrops() override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    QString QuerySettingsKey() override;

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    StandInSpec m_spec;
    QString m_caption;
    StandInDrops m_drops;
};
