/*
 * Gathers warning lines into one text and shows warning boxes subject to the user's profile
 * setting. The two halves are separate: the collector opens no box itself, and both box functions
 * go through ShowWarningBox, where the conditions are tested.
 */
#include "toolkit/dialogs/PopUpWarning.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/ProfileWriter.h"

#include "platform/os/Profile.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr UINT kWarningCaption = 577;

bool PopUpWarningsWanted()
{
    const QString profile = GetProfileWriter().Path();
    // Without a profile path there is no setting to read, which counts as off.
    if (profile.isEmpty())
        return false;
    return GetPrivateProfileInt(std::string_view("DialogWarning"), std::string_view("ShowPopUpWarning"), 0,
                                profile.toStdString()) != 0;
}

}  // namespace

CPopUpWarning::CPopUpWarning(Window* parent) : m_pParent(parent), m_caption(MakeLocalizedString(kWarningCaption)) {}

void CPopUpWarning::AddPrefixedLine(const QString& prefix, const QString& value)
{
    if (value.isEmpty())
        return;
    // The break goes before a line, not after it, so the first line gets none and no break is left
    // over at the end.
    if (!m_text.isEmpty())
        m_text += u'\n';
    m_text += prefix + value;
}

void CPopUpWarning::AddLine(UINT stringId, const QString& value)
{
    AddPrefixedLine(MakeLocalizedString(stringId) + u' ', value);
}

bool CPopUpWarning::AddIndexedLine(int index, const QString& value)
{
    if (index < 0 || index >= m_labels.size())
        return false;
    AddPrefixedLine(m_labels[index], value);
    return true;
}

void ShowWarningBox(const QString& text, Window* parent)
{
    if (!parent || text.isEmpty() || !PopUpWarningsWanted())
        return;
    ShowMessageBox(parent, text, MakeLocalizedString(kWarningCaption), MB_OK | MB_ICONWARNING);
}

void ShowLabelledWarningBox(UINT stringId, const QString& text, Window* parent)
{
    ShowWarningBox(MakeLocalizedString(stringId) + u' ' + text, parent);
}
