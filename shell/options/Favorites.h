#pragma once

#include "toolkit/localisation/LocalizedDialog.h"

#include <QString>

#include <array>

// The ten favourite customers and ten favourite instruments of the entry dialogs' Ctrl and Alt keys, kept
// in [FavouriteCustomers] and [FavouriteInstruments] under "Button0" .. "Button9". Those keys are written
// with the built-in text of the button word; a value stored under its translated text (an older profile of
// a translated program) is still read when the built-in key is missing.

// Entry n of the section; empty when missing.
QString GetFavouriteEntry(const QString& section, int n);
// The entry of an Alt+digit command (6053 .. 6062) or a Ctrl+digit command (6063 .. 6072).
QString GetFavouriteInstrument(UINT commandId);
QString GetFavouriteCustomer(UINT commandId);

// "Favorites" (5846): a picker of one favourite, in which the user also assigns and clears them. A click
// on a button picks its entry, or assigns one when it is empty; the right button offers assign and clear.
// The entries are written when the dialog goes, however it closes. Modal only.
class CFavoritesDlg : public CLocalizedDialog {
public:
    static constexpr int kCustomers = 0;
    static constexpr int kInstruments = 1;

    explicit CFavoritesDlg(int kind, Window* parent = nullptr);

    // The picked entry after IDOK.
    const QString& GetSelection() const { return m_strResult; }
    const QString& GetEntry(int n) const { return m_entries[static_cast<std::size_t>(n)]; }

    BOOL OnInitDialog() override;

protected:
    void OnContextMenu(Window* window, POINT point) override;
    void OnDestroy() override;

private:
    void OnButton(int n);
    void Assign(int n);
    void Clear(int n);
    void ShowEntry(int n);
    QString Section() const;

    int m_nKind;
    int m_nEdited = -1;
    std::array<QString, 10> m_entries;
    QString m_strResult;
};
