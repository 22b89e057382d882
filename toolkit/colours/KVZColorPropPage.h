#pragma once

#include "toolkit/colours/ColorTable.h"
#include "toolkit/dialogs/OpPropPage.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/ListBox.h"

#include <QString>

#include <array>
#include <map>

// The options sheet's "Colors" page (6124): the window kinds of the application's colour scheme and the
// colours of the chosen kind; a colour changed with the colour dialog, a kind reset to its defaults, the
// whole scheme switched to the built-in one ("<Vantor Default>") or to a scheme file of the profile's
// directory, the scheme saved to a file or a file deleted. Changes are made in the live table at once;
// Apply tells every window and writes the table to the profile. The page keeps a copy of the table's
// folders from when it was made: Cancel puts them back (and tells the windows when something changed).
class CKVZColorPropPage : public COpPropPage {
public:
    explicit CKVZColorPropPage(CColorTable* table = nullptr);  // null: the application's table

    BOOL OnApply() override;
    void OnReset() override;
    // Replaces the table's current folders by a freshly built default set.
    virtual void LoadDefaultScheme(CColorTable& table);

    static constexpr const char16_t* kDefaultScheme = u"<Vantor Default>";
    // Not empty, not "<Current>" nor "<Vantor Default>", and not the profile itself ("USER.ini", any case).
    static bool IsUserScheme(const QString& name);
    // The profile's directory, with its separator; "./" when the path has none.
    static QString ProfileDirectory();
    // The colour dialog's custom colours, shared by every use of the page in the process.
    static std::array<COLORREF, 16>& CustomColors();

    // The selected window kind's internal name (empty: none) and colour index (-1: none).
    QString m_strFolder;
    int m_nColor = -1;
    int m_bColorsModified = 0;

    // The sample's colour now: the selected colour, else the button face.
    COLORREF SampleColor() const;

protected:
    BOOL OnInitDialog() override;
    const Brush* OnCtlColor(Dc* dc, Window* control, UINT ctlColor) override;

private:
    CColorTable::CColorsFolder* SelectedFolder() const;
    void ReadSelection();
    void FillWindowList();
    void FillColorList();
    void FillSchemeList();
    void RepaintSample();
    void Changed();
    void OnWindowSelChange();
    void OnItemSelChange();
    void OnColor();
    void OnResetKind();
    void OnSchemeSelChange();
    void OnSaveAs();
    void OnDelete();

    CColorTable* m_pTable;
    CColorTable::FolderList m_saved;
    bool m_bChangedSinceOpen = false;
    std::map<int, QString> m_folderNames;  // by the window list's item data
    ListBox m_windows;
    ListBox m_colors;
    ComboBox m_schemes;
    Brush m_sampleBrush;
};
