/*
 * Runs the instrument and trade moment parts of a filter dialog whose edited copy the derived
 * class supplies through Instrument() and TradeMoment(). The constructor ties controls and keys to
 * handlers, OnInitDialog builds the pickers and fills the lists, and DoDataExchange then moves
 * values between controls and copy. Handlers that change the copy call ReadControls first, so
 * entries not yet read are not lost when the controls are written back. An exchange touches only
 * the list or pickers of the mode in force, so the radio buttons decide which fields are read.
 */
#include "trades/TradeFilterDlgBase.h"

#include "trades/resources/TradesFilterSymbols.h"

#include "toolkit/ShellServices.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/WinDefs.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ItemGroup.h"

#include <QDateTime>

namespace {

constexpr UINT kInstrumentGroupsTitle = 222;  // "Advanced Instrument Filter"
// The columns the group editor splits and describes the items by.
constexpr int kGroupColumn = 10;
constexpr int kGroupDescriptionColumn = 1;

// The trade moment's pickers beside "From:" and "To:" (dialog units).
constexpr RECT kMomentFromRect{36, 105, 120, 117};
constexpr RECT kMomentToRect{141, 105, 225, 117};

// Moves one day between a picker and the copy, the direction set by m_bSaveAndValidate. A picker
// without a window is skipped and the day keeps its value.
void ExchangePickerDay(DataExchange* dx, CDTPicker& picker, QDate& day)
{
    if (!picker.GetSafeHwnd())
        return;
    DateTimeCtrl& ctrl = picker.GetDateTimeCtrl();
    if (dx->m_bSaveAndValidate) {
        QDateTime value;
        // A picker at "none" does not report GDT_VALID and yields a null QDate, which is how an
        // open end is held.
        day = ctrl.GetTime(value) == GDT_VALID ? value.date() : QDate();
        return;
    }
    if (!day.isValid()) {
        // A null time puts the picker at "none", the counterpart of the null day read above.
        ctrl.SetTime(nullptr);
        return;
    }
    ctrl.SetTime(QDateTime(day, QTime(0, 0)));
}

}  // namespace

CTradeFilterDlgBase::CTradeFilterDlgBase(UINT templateId, StreamRegistry& registry, Window* parent, bool keyKeepsMode)
    : CLocalizedDialog(templateId, parent),
      m_registry(registry),
      m_nTemplate(templateId),
      m_bKeyKeepsMode(keyKeepsMode),
      m_listings(registry),
      m_instrumentCombo(g_pIssuesWideDataObject, 0, 1),
      m_listingCombo(&m_listings, 0, 1)
{
    m_listings.Open(1);
    // The arguments after the combo are the first and last radio of the group and the one to
    // check; the two pickers further down share one radio.
    MapComboFocus(IDC_FLT_INSTRUMENT, IDC_FLT_INSTR_ALL, IDC_FLT_INSTR_GROUP, IDC_FLT_INSTR_ONE);
    MapComboFocus(IDC_FLT_LISTING, IDC_FLT_INSTR_ALL, IDC_FLT_INSTR_GROUP, IDC_FLT_INSTR_LIST);
    MapComboFocus(IDC_FLT_ISSUEGROUP, IDC_FLT_INSTR_ALL, IDC_FLT_INSTR_GROUP, IDC_FLT_INSTR_GROUP);
    MapPickerFocus(IDC_FLT_MOMENT_FROM, IDC_FLT_MOMENT_ALL, IDC_FLT_MOMENT_INTERVAL, IDC_FLT_MOMENT_INTERVAL);
    MapPickerFocus(IDC_FLT_MOMENT_TO, IDC_FLT_MOMENT_ALL, IDC_FLT_MOMENT_INTERVAL, IDC_FLT_MOMENT_INTERVAL);
    MapControl(CBN_SELENDOK, IDC_FLT_ISSUEGROUP, [this] { OnInstrumentGroupChosen(); });
    MapControl(BN_CLICKED, IDC_FLT_INSTR_GROUPS, [this] { OnInstrumentGroups(); });
    MapControl(BN_CLICKED, IDC_FLT_SELECT_ALL, [this] { OnSetAll(1); });
    MapControl(BN_CLICKED, IDC_FLT_CLEAR_ALL, [this] { OnSetAll(0); });
    MapCommand(ID_FAVORITES_INSTR, [this] { OnFavouritesButton(); });
    MapCommandRange(ID_FAVORITE_INSTR0, ID_FAVORITE_INSTR9, [this](UINT id) { OnFavouriteKey(id); });
}

// CheckRadioButton clears the whole id range from firstRadio to lastRadio before it checks one, so
// the radios of a group need consecutive ids. Checking the radio on focus also makes the next
// ReadControls read this combo.
void CTradeFilterDlgBase::MapComboFocus(UINT combo, int firstRadio, int lastRadio, int radio)
{
    MapControl(CBN_SETFOCUS, combo, [this, firstRadio, lastRadio, radio] {
        CheckRadioButton(firstRadio, lastRadio, radio);
    });
}

void CTradeFilterDlgBase::MapPickerFocus(UINT picker, int firstRadio, int lastRadio, int radio)
{
    MapNotify(NM_SETFOCUS, picker, [this, firstRadio, lastRadio, radio](NMHDR*, LRESULT*) {
        CheckRadioButton(firstRadio, lastRadio, radio);
    });
}

bool CTradeFilterDlgBase::CreatePicker(CDTPicker& picker, UINT id, RECT dialogUnits)
{
    // Converts the rectangle to pixels in place. It was passed by value, so the caller's constants
    // stay in dialog units.
    MapDialogRect(&dialogUnits);
    if (!picker.Create(QString(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, dialogUnits, this, id))
        return false;
    picker.GetDateTimeCtrl().SetFormat(FilterDateFormat());
    return true;
}

BOOL CTradeFilterDlgBase::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(m_nTemplate, this);
    if (!CreatePicker(m_fromPicker, IDC_FLT_MOMENT_FROM, kMomentFromRect) ||
        !CreatePicker(m_toPicker, IDC_FLT_MOMENT_TO, kMomentToRect))
        return FALSE;
    m_accel.LoadAccelerators(IDR_ENTRY_KEYS);
    // The combos are attached to their controls before they are filled or selected, since both act
    // on the control's list.
    m_instrumentCombo.SubclassDlgItem(IDC_FLT_INSTRUMENT, this);
    m_listingCombo.SubclassDlgItem(IDC_FLT_LISTING, this);
    m_listingCombo.Refill();
    m_issueGroupCombo.SubclassDlgItem(IDC_FLT_ISSUEGROUP, this);
    m_favourites.LoadFromImage(FavouritesHeartPicture());
    for (int id : {ID_FAVORITES_INSTR, ID_FAVORITES_CUST})
        if (Window* button = GetDlgItem(id))
            button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&m_favourites));
    m_issueGroupCombo.Refill(g_IssueGroup);

    // The name of the mode shown, also one its list lacks (yet).
    const CInstrumentSection& instrument = Instrument();
    const auto show = [](ComboBox& combo, const QString& name) {
        if (name.isEmpty())
            return;
        // Adding the missing name first lets the selection below find it; an empty name leaves the
        // combo without a choice.
        if (FindComboKey(name, combo) < 0)
            combo.AddString(name);
        SelectComboKey(name, combo);
    };
    switch (instrument.m_nMode) {
    case 1: show(m_instrumentCombo, instrument.m_strStr); break;
    case 2: show(m_listingCombo, instrument.m_strListingStr); break;
    // Unlike the other two modes, a group name absent from g_IssueGroup is not added to the list.
    case 3: SelectComboKey(instrument.m_strGroupStr, m_issueGroupCombo); break;
    default: break;
    }
    return TRUE;
}

void CTradeFilterDlgBase::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    CInstrumentSection& instrument = Instrument();
    // The radio goes first because the switch depends on it: on saving, m_nMode already holds the
    // new mode, and only that mode's name is read. The names of the other modes keep their earlier
    // values.
    DDX_Radio(dx, IDC_FLT_INSTR_ALL, instrument.m_nMode);
    switch (instrument.m_nMode) {
    case 1: DDX_DataKeyCombo(dx, IDC_FLT_INSTRUMENT, instrument.m_strStr); break;
    case 2: DDX_DataKeyCombo(dx, IDC_FLT_LISTING, instrument.m_strListingStr); break;
    case 3: DDX_CBString(dx, IDC_FLT_ISSUEGROUP, instrument.m_strGroupStr); break;
    default: break;
    }
    ExchangeMoment(dx, IDC_FLT_MOMENT_ALL, m_fromPicker, m_toPicker, TradeMoment());
}

void CTradeFilterDlgBase::ExchangeMoment(DataExchange* dx, int firstRadio, CDTPicker& from, CDTPicker& to,
                                         CMomentSection& moment)
{
    DDX_Radio(dx, firstRadio, moment.m_nMode);
    // Outside mode 2 the days in the copy are neither shown nor overwritten.
    if (moment.m_nMode != 2)
        return;
    ExchangePickerDay(dx, from, moment.m_from);
    ExchangePickerDay(dx, to, moment.m_to);
}

BOOL CTradeFilterDlgBase::PreTranslateMessage(MSG* msg)
{
    // The entry keys are tried before the base class sees the message, so that its own key
    // handling cannot take them first.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && TranslateAccelerator(this, m_accel, msg))
        return TRUE;
    return CLocalizedDialog::PreTranslateMessage(msg);
}

void CTradeFilterDlgBase::OnInstrumentGroupChosen()
{
    if (!ReadControls())
        return;
    // Expansion works on the copy, so the newly chosen group name has to be read into it
    // beforehand.
    Instrument().ExpandGroup();
}

void CTradeFilterDlgBase::OnInstrumentGroups()
{
    RunGroupEditor(g_pIssuesWideDataObject, g_IssueGroup, kInstrumentGroupsTitle, m_issueGroupCombo);
}

void CTradeFilterDlgBase::RunGroupEditor(CFEDataObject* table, std::vector<CItemGroup>& groups, UINT title,
                                         CGroupNameCombo& combo)
{
    GroupManagerRequest request;
    request.parent = this;
    request.table = table;
    request.groupColumn = kGroupColumn;
    request.descriptionColumn = kGroupDescriptionColumn;
    // The editor gets the caller's own vector, not a copy, so a true result means the combo's
    // names may be out of date.
    request.groups = &groups;
    LoadLocalizedString(title, request.label);
    if (GetShellServices().RunGroupManager(request))
        combo.Refill(groups);
}

void CTradeFilterDlgBase::RestoreFocus(Window* focus)
{
    if (focus && focus->GetSafeHwnd())
        focus->SetFocus();
}

void CTradeFilterDlgBase::OnFavouritesButton()
{
    // Taken before the shell's dialog opens, because that dialog moves the focus.
    Window* focus = GetFocus();
    if (!ReadControls())
        return;
    // The mode changes only after the current controls were read, and before the favourites open.
    // The later ReadControls then reads the instrument combo, where the chosen name is put. If the
    // user picks nothing, mode 1 stays.
    Instrument().m_nMode = 1;
    UpdateData(FALSE);
    QString chosen;
    if (GetShellServices().RunFavorites(1, this, &chosen)) {
        SelectComboKey(chosen, m_instrumentCombo);
        ReadControls();
    }
    RestoreFocus(focus);
}

void CTradeFilterDlgBase::OnFavouriteKey(UINT command)
{
    const QString name = GetShellServices().GetFavouriteInstrument(command);
    // With m_bKeyKeepsMode set, a key pressed in listing mode leaves the listing in force and only
    // stores the favourite's name in m_strStr.
    if (!m_bKeyKeepsMode)
        CheckRadioButton(IDC_FLT_INSTR_ALL, IDC_FLT_INSTR_GROUP, IDC_FLT_INSTR_ONE);
    SelectComboKey(name, m_instrumentCombo);
    if (!ReadControls())
        return;
    // In another mode the list is not read: the favourite still waits there for "Instr:".
    if (Instrument().m_nMode != 1)
        Instrument().m_strStr = name;
}

void CTradeFilterDlgBase::OnSetAll(int value)
{
    // The other choices made so far stay.
    if (!ReadControls())
        return;
    SetAllFlags(value);
    // Rewrites the controls from the copy, which is why the read above must succeed first.
    UpdateData(FALSE);
}
