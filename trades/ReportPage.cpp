/*
 * Shared ground of the report pages: it moves values between controls and members, routes
 * favourites, offers keystrokes to the accelerators and vets dropped records. A favourite arrives
 * either from a chooser opened by its button or straight from a numbered command, and both ways
 * end in the same selection step. What differs per page, such as the instrument combo and what
 * follows a selection, is reached through calls like InstrumentCombo and
 * OnFavouriteInstrumentSelected. SetUpFavourites needs the window, as it looks up the buttons.
 */
#include "trades/ReportPage.h"

#include "trades/TradePageHelpers.h"

#include "toolkit/ShellServices.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/controls/GroupNameCombo.h"
#include "toolkit/dialogs/ControlRect.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"

#include "tables/DataDriver.h"

#include <cstring>

namespace {

// The favourite buttons; the same ids on every page that has them.
constexpr int kFavouriteInstrumentButton = 5662;
constexpr int kFavouriteCustomerButton = 5665;

}  // namespace

CReportPage::CReportPage(UINT templateId, int cornerId)
    : CFECurDlg(FE_DROPTARGET, templateId), m_templateId(templateId), m_cornerId(cornerId)
{
}

BOOL CReportPage::Create(Window* parent, const QString&) { return CFECurDlg::Create(m_templateId, parent); }

BOOL CReportPage::CanAcceptData(const RecordDataObject* data, DWORD keyState, int x, int y)
{
    if (!CFECurDlg::CanAcceptData(data, keyState, x, y))
        return FALSE;
    // The base class has its say first; only then are the records opened, and AcceptsRecords
    // decides by their content.
    return TakeRecordSet(data, [this](CDataDriver* records) { return AcceptsRecords(*records) ? 1 : 0; }) != 0;
}

void CReportPage::GetMinSize(SIZE* size)
{
    // The corner control's right and bottom edges give the size: one ending at 400, 300 yields 400
    // by 300. Without that control it is 0 by 0.
    RECT r{};
    *size = ControlClientRect(*this, m_cornerId, r) ? SIZE{r.right, r.bottom} : SIZE{0, 0};
}

// --- the guarded exchange

bool CReportPage::PullControls()
{
    if (!GetSafeHwnd())
        return false;
    GuardDown guard(*this);
    return UpdateData(TRUE) != FALSE;
}

void CReportPage::PushControls()
{
    if (!GetSafeHwnd())
        return;
    GuardDown guard(*this);
    UpdateData(FALSE);
}

bool CReportPage::BeginChange()
{
    // At zero the change is not to be handled: the controls stay unread and the caller should
    // stop.
    if (!m_nUpdate)
        return false;
    PullControls();
    return true;
}

// --- favourites

void CReportPage::MapFavouriteCommands()
{
    MapCommand(kFavouriteInstrumentButton, [this] { OnFavouriteInstruments(); });
    MapCommand(kFavouriteCustomerButton, [this] { OnFavouriteCustomers(); });
    MapCommandRange(ID_FAVORITE_INSTR0, ID_FAVORITE_INSTR9, [this](UINT id) { OnFavouriteInstrument(id); });
    MapCommandRange(ID_FAVORITE_CUST0, ID_FAVORITE_CUST9, [this](UINT id) { OnFavouriteCustomer(id); });
}

void CReportPage::SetUpFavourites()
{
    m_heart.LoadFromImage(FavouritesHeartPicture());
    // The message carries the address of m_heart, so the picture is kept in a member rather than a
    // local.
    for (const int id : {kFavouriteInstrumentButton, kFavouriteCustomerButton})
        if (Window* button = GetDlgItem(id))
            button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&m_heart));
    m_accel.LoadAccelerators(IDR_ENTRY_KEYS);
}

void CReportPage::OnFavouriteInstruments()
{
    QString chosen;
    if (TradeChooseFavourite(*this, 1, kFavouriteInstrumentButton, chosen))
        SelectFavouriteInstrument(chosen);
}

void CReportPage::OnFavouriteCustomers()
{
    QString chosen;
    if (TradeChooseFavourite(*this, 0, kFavouriteCustomerButton, chosen))
        TakeFavouriteCustomer(chosen);
}

void CReportPage::OnFavouriteInstrument(UINT id)
{
    // The command can come from a key as well, so the button's state is checked here too.
    if (!TradeControlEnabled(*this, kFavouriteInstrumentButton))
        return;
    SelectFavouriteInstrument(GetShellServices().GetFavouriteInstrument(id));
    PullControls();
}

void CReportPage::OnFavouriteCustomer(UINT id)
{
    if (TradeControlEnabled(*this, kFavouriteCustomerButton))
        TakeFavouriteCustomer(GetShellServices().GetFavouriteCustomer(id));
}

bool CReportPage::SelectFavouriteInstrument(const QString& name)
{
    // An empty name or one the combo lacks (negative index) leaves the page's follow-up uncalled.
    if (name.isEmpty() || SelectComboKey(name, InstrumentCombo()) < 0)
        return false;
    OnFavouriteInstrumentSelected();
    return true;
}

// --- messages

BOOL CReportPage::PreTranslateMessage(MSG* msg)
{
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && TranslateAccelerator(this, m_accel, msg))
        return TRUE;
    return CFECurDlg::PreTranslateMessage(msg);
}

// Overwrites the free and blocked amounts only if the watcher follows this very row and the item
// it returns has the same id; otherwise the asset keeps its own.
void TakeWatchedAmounts(CAssetMyFirmItem& asset, const CAssetSnoopy& watcher)
{
    CAssetItem watched;
    if (watcher.GetObjectId() != static_cast<int>(asset.id) || !watcher.GetObject(watched) || watched.id != asset.id)
        return;
    std::memcpy(asset.free, watched.free, sizeof asset.free);
    std::memcpy(asset.blocked, watched.blocked, sizeof asset.blocked);
}
