/*
 * Lets the user pick, browse for and try a rule's sound and edit its note. The combo is filled
 * from the given sound names before the base initialisation, and data exchange carries the chosen
 * text to the rule's copy. Playing reads only the combo, while browsing writes the path to the
 * rule at once and marks the page as modified.
 */
#include "alerts/AlertPageSound.h"

#include "alerts/AlertSound.h"
#include "alerts/resources/AlertBoxImages.h"
#include "alerts/resources/AlertSoundSymbols.h"

#include "toolkit/localisation/Localization.h"

#include "platform/ui/BitmapResources.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"

#include <QPixmap>

namespace {

constexpr UINT kSoundFilterText = 197;

QString NoSound() { return QString::fromUtf16(CAlertPageSound::kNoSound); }

}  // namespace

CAlertPageSound::CAlertPageSound(CAlertRecord* rule, const std::set<QString>* soundNames)
    : PropertyPage(IDD_ALERT_SOUND), m_pRule(rule), m_pSoundNames(soundNames)
{
    RegisterAlertSoundResources();
    MapControl(BN_CLICKED, IDC_ALERT_SOUND_PLAY, [this] { OnPlay(); });
    MapControl(BN_CLICKED, IDC_ALERT_SOUND_BROWSE, [this] { OnBrowse(); });
    MapControl(CBN_SELCHANGE, IDC_ALERT_SOUND_FILE, [this] { SetModified(TRUE); });
}

BOOL CAlertPageSound::OnInitDialog()
{
    m_cbSound.SubclassDlgItem(IDC_ALERT_SOUND_FILE, this);
    if (m_pSoundNames)
        for (const QString& name : *m_pSoundNames)
            m_cbSound.AddString(name.isEmpty() ? NoSound() : name);
    PropertyPage::OnInitDialog();
    LocalizePropertyPage(IDD_ALERT_SOUND, this);
    Bitmap play;
    // QPixmap::fromImage makes a pixmap of its own, so the local bitmap may go when this method
    // returns.
    if (m_btnPlay.SubclassDlgItem(IDC_ALERT_SOUND_PLAY, this) && LoadMappedBitmapResource(play, IDB_ALERT_PLAY_SOUND))
        m_btnPlay.SetBitmap(QPixmap::fromImage(play.Image()));
    return TRUE;
}

void CAlertPageSound::DoDataExchange(DataExchange* dx)
{
    PropertyPage::DoDataExchange(dx);
    if (!m_pRule)
        return;
    // The exchange matches a combo entry by its whole text, so an empty sound borrows the entry's
    // text for the call and is cleared again below. This holds in both directions: an empty sound
    // shows as " (None)" and is saved as empty.
    if (!dx->m_bSaveAndValidate && m_pRule->m_strSound.isEmpty())
        m_pRule->m_strSound = NoSound();
    DDX_CBStringExact(dx, IDC_ALERT_SOUND_FILE, m_pRule->m_strSound);
    if (m_pRule->m_strSound == NoSound())
        m_pRule->m_strSound.clear();
    DDX_Text(dx, IDC_ALERT_NOTE, m_pRule->m_strNote);
}

void CAlertPageSound::OnPlay()
{
    // What the combo shows now, not what the rule holds.
    const int selected = m_cbSound.GetCurSel();
    const QString file = selected < 0 ? QString() : m_cbSound.GetLBText(selected);
    if (file.isEmpty() || file == NoSound())
        return;
    PlayAlertSound(file);
}

void CAlertPageSound::OnBrowse()
{
    QString filter;
    LoadLocalizedString(kSoundFilterText, filter);
    FileDialog dialog(true, QString(), QString(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, GetWidget());
    if (dialog.DoModal() != IDOK || !m_pRule)
        return;
    m_pRule->m_strSound = dialog.GetPathName();
    // A path already listed is selected, not added twice. For a new one the index comes from
    // AddString, as the entry need not land at the end.
    int index = m_cbSound.FindStringExact(-1, m_pRule->m_strSound);
    if (index < 0)
        index = m_cbSound.AddString(m_pRule->m_strSound);
    m_cbSound.SetCurSel(index);
    SetModified(TRUE);
}
