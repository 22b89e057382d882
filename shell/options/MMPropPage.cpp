/*
 * Edits the Market Minder's page names as lines of one text, together with its colouring time. The
 * constructor joins the stored names into m_strPages, data exchange moves the text between member
 * and control, and OnApply splits it again to write one name per section.
 */
#include "shell/options/MMPropPage.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/resources/OptionsSymbols.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DesktopServices.h"

#include <QStringList>

#include <algorithm>

CMMPropPage::CMMPropPage() : COptionsPage(IDD_OPTIONS_MM)
{
    // A stored count is read no further than the page can hold: a huge one would make the sheet hang.
    const int tabs = std::clamp(ReadOptionInt("MMinder", "NumTabs", 4), 0, kMaxPages);
    // A page without a stored name shows its number counted from 1, so an unnamed MM0 appears as
    // "1".
    for (int i = 0; i < tabs; ++i) {
        const QString name = ReadProfileString(QStringLiteral("MM%1").arg(i), QStringLiteral("Name"));
        m_strPages += (name.isEmpty() ? QString::number(i + 1) : name) + QStringLiteral("\r\n");
    }
    m_nColorTime = ReadOptionInt("MMinder", "ColorTime", 300);
    WatchEdits({IDC_MMPAGES, IDC_COLORTIME});
}

void CMMPropPage::DoDataExchange(DataExchange* dx)
{
    COptionsPage::DoDataExchange(dx);
    DDX_Text(dx, IDC_MMPAGES, m_strPages);
    DDX_Text(dx, IDC_COLORTIME, m_nColorTime);
    DDV_MinMaxInt(dx, m_nColorTime, 0, 9999999);
}

// "A\r\nB\r\n" splits into A, B and an empty last part, which is dropped. An empty line in the
// middle stays and counts as a page.
QStringList CMMPropPage::SplitPages(const QString& text)
{
    QString plain = text;
    plain.remove(u'\r');
    if (plain.isEmpty())
        return {};
    QStringList lines = plain.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

BOOL CMMPropPage::OnApply()
{
    if (!m_bModified)
        return TRUE;
    const QStringList pages = SplitPages(m_strPages);
    // More names than the Market Minder keeps would not be read back.
    if (pages.size() > kMaxPages) {
        MessageBeep(MB_ICONERROR);
        return FALSE;
    }
    CProfileWriter& writer = GetProfileWriter();
    for (int i = 0; i < pages.size(); ++i)
        writer.WriteProfileString(QStringLiteral("MM%1").arg(i), QStringLiteral("Name"), pages[i]);
    // Names stored earlier beyond the new count are not erased; NumTabs is what keeps the
    // constructor from reading them.
    writer.WriteProfileInt(QStringLiteral("MMinder"), QStringLiteral("NumTabs"), static_cast<int>(pages.size()));
    writer.WriteProfileInt(QStringLiteral("MMinder"), QStringLiteral("ColorTime"), m_nColorTime);
    NotifySettingsChanged(5299);
    ClearModified();
    return TRUE;
}
