#pragma once

#include "toolkit/dialogs/OpPropPage.h"

#include "platform/ui/Font.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Static.h"

#include <QString>

#include <map>
#include <vector>

// The options sheet's Fonts page (5816): every window kind of the font registry by its caption, a sample
// of the chosen kind's font, "&Font..." to choose another and "&Restore Defaults" for the default list
// font. Choices wait until the sheet applies them; Apply gives each chosen font to the kind's window when it
// still exists. The page writes no settings: each window keeps its font in [Font] itself.
class CFontPage : public COpPropPage {
public:
    CFontPage();

    BOOL OnApply() override;

    // The sample's text for a font on a device of that resolution: "Tahoma, Bold Italic, 10".
    static QString SampleText(const LOGFONT& font, int dpiY);
    // What the sample shows now.
    const LOGFONT& GetCurrentFont() const { return m_current; }
    QString GetSampleText() const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;

private:
    // The sample area: paints the page's current font.
    class CSample : public Static {
    public:
        explicit CSample(CFontPage& page) : m_page(page) {}

    protected:
        void OnPaint() override;

    private:
        CFontPage& m_page;
    };

    // The internal name of the selected line; empty without one.
    QString SelectedName() const;
    void OnSelChange();
    void OnChooseFont();
    void OnRestoreDefaults();
    void Choose(const LOGFONT& font);

    std::map<QString, LOGFONT> m_pending;
    LOGFONT m_current;
    std::vector<QString> m_names;  // by the list lines' item data
    ListBox m_list;
    CSample m_sample;
};
