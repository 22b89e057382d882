/*
 * Keeps colours in folders, finds them by folder id and colour id, and moves their values to and
 * from profile files. Each value is stored under the key "folder:colour". GetColor answers from an
 * index of the current folders that is rebuilt once the global version of the owning lists has
 * moved on; ids outside the index go through binary searches, which need folders and colours
 * sorted by id. Saving the current folders goes through the profile writer, whereas
 * SaveColorScheme writes straight to a file of the caller's choice.
 */
#include "toolkit/colours/ColorTable.h"

#include "toolkit/ProfileWriter.h"

#include "platform/os/Profile.h"

#include <array>
#include <string>
#include <vector>

namespace {

QString ColorTableSection() { return QString::fromLatin1(kColorTableSection); }

int ColorId(const CColorTable::CColor& colour) { return colour.m_nId; }
int FolderId(const CColorTable::CColorsFolder& folder) { return folder.m_nId; }

}  // namespace

// ---- CColor ----

std::unique_ptr<CColorTable::CColor> CColorTable::CColor::Clone() const { return std::make_unique<CColor>(*this); }

// An empty file name means the user's own profile. The present value is passed as the default, so
// a key that is absent changes nothing.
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
    // The same signed form that Load reads: 0x00FFEFD5 becomes "16773077".
    const QString text = QString::number(static_cast<int>(m_crValue));
    if (ReadProfileString(ColorTableSection(), key) == text)
        return;
    GetProfileWriter().WriteProfileString(ColorTableSection(), key, text);
}

// ---- CColorsFolder ----

std::unique_ptr<CColorTable::CColorsFolder> CColorTable::CColorsFolder::Clone() const
{
    // Copies a plain folder; a derived folder has to override this, or its clone loses the derived
    // part.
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

// A binary search: after colours are added out of id order, SortColors must run before this is
// used.
CColorTable::CColor* CColorTable::CColorsFolder::FindColor(int id) const { return m_Colors.FindSorted(ColorId, id); }

CColorTable::CColor* CColorTable::CColorsFolder::FindColorByName(const QString& name) const
{
    // Colours are ordered by id, not by name, so this goes through them one by one; the match is
    // case-sensitive.
    for (std::size_t i = 0; i < m_Colors.Size(); ++i)
        if (m_Colors[i].m_strName == name)
            return m_Colors.Get(i);
    return nullptr;
}

void CColorTable::CColorsFolder::SortColors() { m_Colors.SortBy(ColorId); }

// ---- CColorTable ----

struct CColorTable::ColorIndex {
    // Covers ids 0 to 127. Folder ids in the index are distinct, so slots run to 127 at most and
    // fit the int8_t of folderSlot.
    static constexpr int kIds = 128;
    std::uint64_t version = 0;
    std::array<std::int8_t, kIds> folderSlot{};  // -1: no folder of that id
    // One row per folder slot, indexed by colour id, null where there is no colour. The pointers
    // lead into the live folders and hold only while the version is unchanged.
    std::vector<std::array<const CColor*, kIds>> colours;
};

CColorTable::CColorTable() = default;
CColorTable::~CColorTable() = default;

const CColorTable::ColorIndex& CColorTable::Index() const
{
    // The relaxed read orders nothing between threads, so lookups and changes to the lists belong
    // on one thread. A changed colour value needs no rebuild, because the index holds pointers and
    // not values.
    const std::uint64_t version = g_owningListsVersion.load(std::memory_order_relaxed);
    if (m_pIndex && m_pIndex->version == version)
        return *m_pIndex;
    if (!m_pIndex)
        m_pIndex = std::make_unique<ColorIndex>();
    ColorIndex& index = *m_pIndex;
    index.version = version;
    index.folderSlot.fill(-1);
    index.colours.clear();
    for (std::size_t f = 0; f < m_CurrentFolders.Size(); ++f) {
        const CColorsFolder& folder = m_CurrentFolders[f];
        // The first of equal ids, as the binary search finds it.
        if (folder.m_nId < 0 || folder.m_nId >= ColorIndex::kIds || index.folderSlot[folder.m_nId] >= 0)
            continue;
        // Taken before the row is appended, so the size is the new row's position: 0 for the first
        // folder.
        index.folderSlot[folder.m_nId] = static_cast<std::int8_t>(index.colours.size());
        std::array<const CColor*, ColorIndex::kIds>& colours = index.colours.emplace_back();
        colours.fill(nullptr);
        for (std::size_t c = 0; c < folder.m_Colors.Size(); ++c) {
            const CColor& colour = folder.m_Colors[c];
            if (colour.m_nId >= 0 && colour.m_nId < ColorIndex::kIds && !colours[colour.m_nId])
                colours[colour.m_nId] = &colour;
        }
    }
    return index;
}

void CColorTable::LoadAll(const QString& file)
{
    for (std::size_t i = 0; i < m_CurrentFolders.Size(); ++i)
        m_CurrentFolders[i].Load(file);
}

void CColorTable::SaveAll()
{
    // Every folder's colours reach the file in one replacement of it.
    ProfileWriteBatch batch;
    for (std::size_t i = 0; i < m_CurrentFolders.Size(); ++i)
        m_CurrentFolders[i].Save();
}

CColorTable::CColorsFolder* CColorTable::FindColorsFolder(int id) const
{
    return m_CurrentFolders.FindSorted(FolderId, id);
}

COLORREF CColorTable::GetColor(int folder, int colour) const
{
    if (folder == kNoColorFolder || colour == kNoColor)
        return kGreyColor;
    // Ids outside the index take the slower search below. Currency colours can get there: they are
    // numbered from 20 by a counter that is never reset, so the 109th one added in a run has id
    // 128.
    if (folder >= 0 && folder < ColorIndex::kIds && colour >= 0 && colour < ColorIndex::kIds) {
        const ColorIndex& index = Index();
        const int slot = index.folderSlot[folder];
        const CColor* value = slot >= 0 ? index.colours[static_cast<std::size_t>(slot)][colour] : nullptr;
        return value ? value->m_crValue : kGreyColor;
    }
    const CColorsFolder* found = FindColorsFolder(folder);
    if (!found)
        return kGreyColor;
    const CColor* value = found->FindColor(colour);
    return value ? value->m_crValue : kGreyColor;
}

int CColorTable::FindColorId(const QString& name) const
{
    // A name may occur in several folders; the first folder in list order wins, and the caller
    // gets the colour's id without its folder.
    for (std::size_t i = 0; i < m_CurrentFolders.Size(); ++i)
        if (const CColor* colour = m_CurrentFolders[i].FindColorByName(name))
            return colour->m_nId;
    return kNoColor;
}

// ---- free functions ----

QString ColorKey(const QString& folderName, const QString& colorName) { return folderName + u':' + colorName; }

bool IsStorableColorName(const QString& name)
{
    if (name.isEmpty())
        return false;
    // These characters would break the stored text: "=" ends a key, a line break ends the entry,
    // and a comma splits a name in "CurrencyList", where "A,B" would come back as "A" and "B".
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

void RestoreDefaultFolder(CColorTable& table, int folderId)
{
    const CColorTable::CColorsFolder* defaults = table.m_DefaultFolders.FindSorted(FolderId, folderId);
    if (!defaults)
        return;
    // A plain walk, since Replace needs the position and not a pointer. The whole folder is
    // exchanged in memory, so colours the default folder lacks disappear; nothing is written to
    // the profile here.
    for (std::size_t i = 0; i < table.m_CurrentFolders.Size(); ++i) {
        if (table.m_CurrentFolders[i].m_nId == folderId) {
            table.m_CurrentFolders.Replace(i, *defaults);
            return;
        }
    }
}

bool WriteFolderColors(const CColorTable::CColorsFolder& folder, const QString& path)
{
    // Collected first so that the folder goes out in one call. Unlike CColor::Save, this writes
    // every colour without comparing it with what the file holds.
    std::vector<PrivateProfileWrite> writes;
    writes.reserve(folder.m_Colors.Size());
    for (std::size_t i = 0; i < folder.m_Colors.Size(); ++i) {
        const CColorTable::CColor& colour = folder.m_Colors[i];
        writes.push_back({kColorTableSection, ColorKey(folder.m_strName, colour.m_strName).toStdString(),
                          std::to_string(static_cast<int>(colour.m_crValue))});
    }
    return WritePrivateProfileStrings(writes, path.toStdString());
}

bool SaveColorScheme(const QString& path, const CColorTable& table)
{
    // Stops at the first folder that fails; folders written before it stay in the file.
    for (std::size_t i = 0; i < table.m_CurrentFolders.Size(); ++i)
        if (!WriteFolderColors(table.m_CurrentFolders[i], path))
            return false;
    return true;
}
