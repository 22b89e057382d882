/*
 * Holds the working and the default colour folders and moves the working ones to and from a
 * profile file. Folder and colour lookups by id rely on the lists being sorted by id, while
 * lookups by name walk the lists in order. In the file a colour is found by its folder and colour
 * names joined by a colon, not by its ids, so renaming either one detaches the stored value.
 * SaveAll goes through the profile writer colour by colour; SaveColorScheme writes to a path the
 * caller names, one batch for each folder.
 */
#include "toolkit/ColorTable.h"

#include "toolkit/ProfileWriter.h"

#include "platform/os/Profile.h"

#include <string>
#include <vector>

namespace {

QString ColorTableSection() { return QString::fromLatin1(kColorTableSection); }

int ColorId(const CColorTable::CColor& colour) { return colour.m_nId; }
int FolderId(const CColorTable::CColorsFolder& folder) { return folder.m_nId; }

}  // namespace

// ---- CColor ----

std::unique_ptr<CColorTable::CColor> CColorTable::CColor::Clone() const { return std::make_unique<CColor>(*this); }

// An empty file name means the profile writer's own path; when that is empty too, the colour stays
// as it is. The present value is passed as the fallback, so a key that is absent does not reset
// the colour.
void CColorTable::CColor::Load(const QString& folderName, const QString& file)
{
    const QString path = file.isEmpty() ? GetProfileWriter().Path() : file;
    if (path.isEmpty())
        return;
    // The value is kept as the signed decimal it was written as; its bits are the COLORREF.
    const int value = GetPrivateProfileInt(std::string_view(kColorTableSection),
                                           ColorKey(folderName, m_strName).toStdString(),
                                           static_cast<int>(m_crValue), path.toStdString());
    m_crValue = static_cast<COLORREF>(value);
}

void CColorTable::CColor::Save(const QString& folderName) const
{
    // Every write replaces the whole file: a value the profile holds already is left as it is.
    const QString key = ColorKey(folderName, m_strName);
    // Grey, 0x00808080, is written as 8421504; a value with its top bit set would come out
    // negative, and Load casts it back to the same bits.
    const QString text = QString::number(static_cast<int>(m_crValue));
    if (ReadProfileString(ColorTableSection(), key) == text)
        return;
    GetProfileWriter().WriteProfileString(ColorTableSection(), key, text);
}

// ---- CColorsFolder ----

std::unique_ptr<CColorTable::CColorsFolder> CColorTable::CColorsFolder::Clone() const
{
    return std::make_unique<CColorsFolder>(*this);
}

void CColorTable::CColorsFolder::Load(const QString& file)
{
    for (std::size_t i = 0; i < m_Colors.Size(); ++i)
        m_Colors[i].Load(m_strName, file);
}

void CColorTable::CColorsFolder::Save() const
{
    for (std::size_t i = 0; i < m_Colors.Size(); ++i)
        m_Colors[i].Save(m_strName);
}

// FindSorted depends on the order by id, so SortColors has to run after colours are added or their
// ids change.
CColorTable::CColor* CColorTable::CColorsFolder::FindColor(int id) const { return m_Colors.FindSorted(ColorId, id); }

CColorTable::CColor* CColorTable::CColorsFolder::FindColorByName(const QString& name) const
{
    for (std::size_t i = 0; i < m_Colors.Size(); ++i)
        if (m_Colors[i].m_strName == name)
            return m_Colors.Get(i);
    return nullptr;
}

void CColorTable::CColorsFolder::SortColors() { m_Colors.SortBy(ColorId); }

// ---- CColorTable ----

void CColorTable::LoadAll(const QString& file)
{
    for (std::size_t i = 0; i < m_CurrentFolders.Size(); ++i)
        m_CurrentFolders[i].Load(file);
}

void CColorTable::SaveAll()
{
    for (std::size_t i = 0; i < m_CurrentFolders.Size(); ++i)
        m_CurrentFolders[i].Save();
}

CColorTable::CColorsFolder* CColorTable::FindColorsFolder(int id) const
{
    return m_CurrentFolders.FindSorted(FolderId, id);
}

// Each miss gives grey, so a caller cannot tell an absent colour from one that is really grey.
COLORREF CColorTable::GetColor(int folder, int colour) const
{
    if (folder == kNoColorFolder || colour == kNoColor)
        return kGreyColor;
    const CColorsFolder* found = FindColorsFolder(folder);
    if (!found)
        return kGreyColor;
    const CColor* value = found->FindColor(colour);
    return value ? value->m_crValue : kGreyColor;
}

// When several folders hold the name, the earliest folder in the list wins, and the returned id
// does not say which folder that was.
int CColorTable::FindColorId(const QString& name) const
{
    for (std::size_t i = 0; i < m_CurrentFolders.Size(); ++i)
        if (const CColor* colour = m_CurrentFolders[i].FindColorByName(name))
            return colour->m_nId;
    return kNoColor;
}

// ---- free functions ----

QString ColorKey(const QString& folderName, const QString& colorName) { return folderName + u':' + colorName; }

// In a "key=value" profile line an equals sign would end the key early and a line break would cut
// the line in two.
bool IsStorableColorName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (c == u'=' || c == u',' || c == u'\r' || c == u'\n' || c == QChar(0))
            return false;
    return true;
}

int FindFolderIdByName(const QString& name, const CColorTable& table)
{
    for (std::size_t i = 0; i < table.m_CurrentFolders.Size(); ++i)
        if (table.m_CurrentFolders[i].m_strName == name)
            return table.m_CurrentFolders[i].m_nId;
    return kNoColorFolder;
}

// Changes one working folder only. An id missing from either list leaves the table untouched; a
// missing folder is not added.
void RestoreDefaultFolder(CColorTable& table, int folderId)
{
    const CColorTable::CColorsFolder* defaults = table.m_DefaultFolders.FindSorted(FolderId, folderId);
    if (!defaults)
        return;
    for (std::size_t i = 0; i < table.m_CurrentFolders.Size(); ++i) {
        if (table.m_CurrentFolders[i].m_nId == folderId) {
            // The replacement has the same id and takes the same slot, so the order FindSorted
            // needs is kept.
            table.m_CurrentFolders.Replace(i, *defaults);
            return;
        }
    }
}

// Collects the folder's colours first and hands them over in one call. Unlike CColor::Save it does
// not compare with what the file holds.
bool WriteFolderColors(const CColorTable::CColorsFolder& folder, const QString& path)
{
    std::vector<PrivateProfileWrite> writes;
    writes.reserve(folder.m_Colors.Size());
    for (std::size_t i = 0; i < folder.m_Colors.Size(); ++i) {
        const CColorTable::CColor& colour = folder.m_Colors[i];
        writes.push_back({kColorTableSection, ColorKey(folder.m_strName, colour.m_strName).toStdString(),
                          std::to_string(static_cast<int>(colour.m_crValue))});
    }
    return WritePrivateProfileStrings(writes, path.toStdString());
}

// Stops at the first folder that fails; the folders written before it are not rolled back.
bool SaveColorScheme(const QString& path, const CColorTable& table)
{
    for (std::size_t i = 0; i < table.m_CurrentFolders.Size(); ++i)
        if (!WriteFolderColors(table.m_CurrentFolders[i], path))
            return false;
    return true;
}
