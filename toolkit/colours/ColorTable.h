#pragma once

#include "toolkit/lists/OwningList.h"

#include <QString>

#include <cstdint>
#include <memory>

using COLORREF = std::uint32_t;

// The section of the user's profile and of scheme files that holds the colours.
inline constexpr const char* kColorTableSection = "ColorTable";
// Reserved ids: no folder, no colour. Either makes a look-up answer grey.
inline constexpr int kNoColorFolder = 9;
inline constexpr int kNoColor = 1;
inline constexpr COLORREF kGreyColor = 0x00808080;

// A colour scheme: folders of named colours, one folder per window kind, each folder's colours and the
// folders themselves held in ascending id order so that a look-up is two binary searches. The current
// folders are what the windows paint with; the default folders are the built-in set, changed only by
// being cloned from. Values persist in section "ColorTable" of the profile, one key per colour
// ("<folder>:<colour>", the value as a signed decimal).
//
// User-interface thread only: the scheme has no lock. It does not tell windows that colours changed;
// whoever changes them sends WM_FE_SETTINGSCHANGED.
class CColorTable {
public:
    class CColor {
    public:
        CColor(const QString& name, int id, COLORREF value) : m_strName(name), m_nId(id), m_crValue(value) {}
        virtual ~CColor() = default;
        virtual std::unique_ptr<CColor> Clone() const;
        // The value stored under the colour's key in file (the profile when empty); a key that is
        // absent leaves the value as it is.
        virtual void Load(const QString& folderName, const QString& file = {});
        // Writes the value through the profile writer (unless the profile holds it already).
        virtual void Save(const QString& folderName) const;

        QString m_strName;
        std::int32_t m_nId = kNoColor;
        COLORREF m_crValue = 0;
    };

    class CColorsFolder {
    public:
        CColorsFolder() = default;
        CColorsFolder(int id, const QString& name, const QString& displayName)
            : m_strName(name), m_strDisplayName(displayName), m_nId(id)
        {
        }
        virtual ~CColorsFolder() = default;
        // A deep copy: every colour cloned.
        virtual std::unique_ptr<CColorsFolder> Clone() const;
        virtual void Load(const QString& file = {});
        virtual void Save() const;

        // The colour with the id (binary search; the colours are kept sorted), or none.
        CColor* FindColor(int id) const;
        // The first colour named exactly so, or none.
        CColor* FindColorByName(const QString& name) const;
        void SortColors();

        TOwningList<CColor> m_Colors;
        QString m_strName;
        QString m_strDisplayName;
        std::int32_t m_nId = kNoColorFolder;
    };

    using FolderList = TOwningList<CColorsFolder>;

    CColorTable();
    CColorTable(const CColorTable&) = delete;
    CColorTable& operator=(const CColorTable&) = delete;
    virtual ~CColorTable();

    // Fills the list with a fresh default set, sorted by folder id.
    virtual void CreateFolders(FolderList& list) = 0;
    // Every current folder's values from file (the profile when empty).
    virtual void LoadAll(const QString& file = {});
    // Every current folder's values to the profile, through the profile writer.
    virtual void SaveAll();

    // The current folder with the id, or none.
    CColorsFolder* FindColorsFolder(int id) const;
    // The current value of a colour; grey for folder 9, colour 1, or a folder or colour that is absent.
    COLORREF GetColor(int folder, int colour) const;
    // The id of the first colour named exactly so (case included), the folders in id order; 1 when none.
    int FindColorId(const QString& name) const;

    FolderList m_CurrentFolders;
    FolderList m_DefaultFolders;

private:
    // Where GetColor finds a colour in one step: the current folders and colours whose ids are below
    // 128, by id; rebuilt when any owning list has changed since (ids of listed elements are fixed).
    struct ColorIndex;
    const ColorIndex& Index() const;
    mutable std::unique_ptr<ColorIndex> m_pIndex;
};

// The settings key of a colour: the folder name, ":" and the colour name.
QString ColorKey(const QString& folderName, const QString& colorName);
// Whether a colour name can be stored: not empty, and nothing in it that would break its settings key
// or the "CurrencyList" value ('=', ',', a line break or NUL).
bool IsStorableColorName(const QString& name);
// The id of the first current folder of the table whose internal name is exactly the text; 9 when none.
int FindFolderIdByName(const QString& name, const CColorTable& table);
// Replaces the current folder of that id by a clone of the default folder of the same id; nothing when
// either list lacks it.
void RestoreDefaultFolder(CColorTable& table, int folderId);
// Writes every colour of the folder into section "ColorTable" of the file, directly (not through the
// profile writer), in one replacement of the file. False when the file could not be written.
bool WriteFolderColors(const CColorTable::CColorsFolder& folder, const QString& path);
// Every current folder of the table into a scheme file ("CurrencyList" is not written). False at the
// first folder that could not be written, so that the caller can tell the user.
bool SaveColorScheme(const QString& path, const CColorTable& table);
