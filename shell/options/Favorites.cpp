/*
 * Looks up favourite customers and instruments in the profile and runs the dialog that picks and
 * edits them. The dialog reads its ten entries into m_entries when constructed; picking, assigning
 * and clearing work on that array, and OnDestroy writes it back. The two command lookups read the
 * profile directly, so they see an edit once the dialog's window has been destroyed.
 */
#include "shell/options/Favorites.h"

#include "assets/AssignDlgs.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"

#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"

namespace {

constexpr UINT kButtonWord = 248;
constexpr UINT kCustomersCaption = 249;
constexpr UINT kInstrumentsCaption = 250;
constexpr UINT kAssignCustomerItem = 251;
constexpr UINT kAssignInstrumentItem = 252;
constexpr UINT kClearItem = 253;
constexpr UINT kAssignCustomerCaption = 254;
constexpr UINT kAssignInstrumentCaption = 255;

const QString kCustomersSection = QStringLiteral("FavouriteCustomers");
const QString kInstrumentsSection = QStringLiteral("FavouriteInstruments");

// A value no profile line holds: tells a missing key from an empty one.
const QString kMissing = QStringLiteral("\x01");

// The key as written: the built-in word, whatever the language.
QString StoredKey(int n)
{
    return Resources::LoadString(kButtonWord) + QString::number(n);
}

}  // namespace

// Tries the built-in key, then the translated one. With n = 3 and a translated word "Taste",
// "Button3" is read first and "Taste3" only if that is missing. A built-in key that exists but is
// empty counts as found, so an older value does not show through.
QString GetFavouriteEntry(const QString& section, int n)
{
    const QString value = ReadProfileString(section, StoredKey(n), kMissing);
    if (value != kMissing)
        return value;
    const QString translated = MakeLocalizedString(kButtonWord) + QString::number(n);
    if (translated == StoredKey(n))
        return {};
    const QString older = ReadProfileString(section, translated, kMissing);
    return older == kMissing ? QString() : older;
}

// The entry number is the distance from the first command of the range: the third command reads
// entry 2. The range is not checked here, so the caller passes a command that belongs to it.
QString GetFavouriteInstrument(UINT commandId)
{
    return GetFavouriteEntry(kInstrumentsSection, static_cast<int>(commandId) - static_cast<int>(ID_FAVORITE_INSTR0));
}

QString GetFavouriteCustomer(UINT commandId)
{
    return GetFavouriteEntry(kCustomersSection, static_cast<int>(commandId) - static_cast<int>(ID_FAVORITE_CUST0));
}

CFavoritesDlg::CFavoritesDlg(int kind, Window* parent) : CLocalizedDialog(IDD_FAVORITES, parent), m_nKind(kind)
{
    // Section() depends on m_nKind, which the initialiser list has set by now. GetEntry therefore
    // answers before the window exists.
    for (int n = 0; n < 10; ++n)
        m_entries[static_cast<std::size_t>(n)] = GetFavouriteEntry(Section(), n);
    MapCommandRange(IDC_FAVORITE0, IDC_FAVORITE9, [this](UINT id) { OnButton(static_cast<int>(id - IDC_FAVORITE0)); });
    // A menu command does not say which button it was meant for, so both handlers use m_nEdited,
    // set before the menu opens. Its initial -1 is turned away by Assign and Clear.
    MapCommand(ID_FAVORITE_ASSIGN, [this] { Assign(m_nEdited); });
    MapCommand(ID_FAVORITE_CLEAR, [this] { Clear(m_nEdited); });
}

QString CFavoritesDlg::Section() const
{
    return m_nKind == kCustomers ? kCustomersSection : kInstrumentsSection;
}

BOOL CFavoritesDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_FAVORITES, this);
    SetWindowText(MakeLocalizedString(m_nKind == kCustomers ? kCustomersCaption : kInstrumentsCaption));
    for (int n = 0; n < 10; ++n)
        ShowEntry(n);
    return TRUE;
}

void CFavoritesDlg::ShowEntry(int n)
{
    SetDlgItemText(IDC_FAVORITE0 + n, m_entries[static_cast<std::size_t>(n)]);
}

void CFavoritesDlg::OnButton(int n)
{
    // A filled entry ends the dialog with that entry as the result. An empty one opens the picker
    // and leaves the dialog up, so the newly assigned entry takes another click to be picked.
    m_strResult = m_entries[static_cast<std::size_t>(n)];
    if (!m_strResult.isEmpty()) {
        EndDialog(IDOK);
        return;
    }
    m_nEdited = n;
    Assign(n);
}

void CFavoritesDlg::OnContextMenu(Window* window, POINT point)
{
    const int id = window ? window->GetDlgCtrlID() : 0;
    if (id < static_cast<int>(IDC_FAVORITE0) || id > static_cast<int>(IDC_FAVORITE9))
        return;
    // Set before the menu is tracked, because the chosen command reads it. The button with id
    // IDC_FAVORITE0 + 4 gives entry 4.
    m_nEdited = id - static_cast<int>(IDC_FAVORITE0);
    Menu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_FAVORITE_ASSIGN,
                    MakeLocalizedString(m_nKind == kCustomers ? kAssignCustomerItem : kAssignInstrumentItem));
    menu.AppendMenu(MF_STRING, ID_FAVORITE_CLEAR, MakeLocalizedString(kClearItem));
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CFavoritesDlg::Assign(int n)
{
    if (n < 0 || n > 9)
        return;
    const QString caption =
        MakeLocalizedString(m_nKind == kCustomers ? kAssignCustomerCaption : kAssignInstrumentCaption) +
        QStringLiteral(" #%1").arg(n);
    QString chosen;
    if (m_nKind == kInstruments) {
        CAssignInstrDlg picker(caption, this);
        // Cancelling the picker leaves the entry as it was.
        if (picker.DoModal() != IDOK)
            return;
        chosen = picker.GetResult();
    } else {
        CAssignCustomerDlg picker(caption, this);
        if (picker.DoModal() != IDOK)
            return;
        chosen = picker.GetResult();
    }
    m_entries[static_cast<std::size_t>(n)] = chosen;
    ShowEntry(n);
}

void CFavoritesDlg::Clear(int n)
{
    if (n < 0 || n > 9)
        return;
    m_entries[static_cast<std::size_t>(n)].clear();
    ShowEntry(n);
}

void CFavoritesDlg::OnDestroy()
{
    CLocalizedDialog::OnDestroy();
    CProfileWriter& writer = GetProfileWriter();
    // All ten are written, changed or not, under the built-in key. An entry that was found under
    // the translated word thus moves to the key that is read first.
    for (int n = 0; n < 10; ++n)
        writer.WriteProfileString(Section(), StoredKey(n), m_entries[static_cast<std::size_t>(n)]);
}
