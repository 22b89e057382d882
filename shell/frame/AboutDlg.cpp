/*
 * Fills the About box when it opens and then keeps only its credits moving. OnInitDialog
 * translates the template first, then adds the versions read from the program files, the link and
 * the first credits, and starts the timer. Each tick comes back through OnTimer to ShowCredits,
 * which builds the whole text anew, until OnDestroy stops the timer.
 */
#include "shell/frame/AboutDlg.h"

#include "shell/frame/ProgramIcon.h"

#include "toolkit/FileVersion.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/localisation/TextSplitting.h"
#include "toolkit/resources/FrameSymbols.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/Resources.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>

namespace {

constexpr UINT kStrProgramName = 5001;
constexpr UINT kStrCreditsEnd = 559;
constexpr UINT kStrCreditNames = 570;

// The installation's other programs, by their names in the current directory.
const char* const kComponents[] = {"Launcher"};

}  // namespace

CAboutDlg::CAboutDlg(Window* parent) : CLocalizedDialog(IDD_ABOUTBOX, parent) {}

QString CAboutDlg::WebAddress()
{
    return QStringLiteral("www.karvel-exchange.example");
}

QString CAboutDlg::ComponentLine(const QString& path)
{
    VS_FIXEDFILEINFO info;
    if (!GetFileVersion(path, &info))
        return {};
    return QFileInfo(path).fileName() + QStringLiteral(":\t") + FormatFileVersion(info) + QStringLiteral("\t\r\n");
}

void CAboutDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ABOUT_LINK, m_link);
    DDX_Control(dx, IDC_ABOUT_ICON, m_icon);
}

BOOL CAboutDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_ABOUTBOX, this);

    const QString program = ProgramFilePath();
    VS_FIXEDFILEINFO own;
    // Read after the translation, so the version number is appended to the localized label.
    // Without a version the label stays as it is.
    QString version = GetDlgItemText(IDC_ABOUT_VERSION);
    if (GetFileVersion(program, &own))
        version += QLatin1Char(' ') + FormatFileVersion(own);
    SetDlgItemText(IDC_ABOUT_VERSION, version);

    QString components;
    // Looked up in the current directory, not beside this program. A file without a version adds
    // an empty string, so no blank line appears.
    for (const char* name : kComponents)
        components += ComponentLine(QDir::current().filePath(QString::fromLatin1(name)));
    const QString ownLine = ComponentLine(program);
    SetDlgItemText(IDC_ABOUT_COMPONENTS, components + ownLine);
    SetDlgItemText(IDC_ABOUT_OWNLINE, ownLine);

    SetDlgItemText(IDC_ABOUT_TITLE, QStringLiteral("QVL ") + Resources::LoadString(kStrProgramName));
    // Called once directly, since the timer's first tick comes only after the full interval.
    ShowCredits();
    SetTimer(kCreditsTimer, kCreditsInterval);

    m_link.m_strLink = QStringLiteral("https://") + WebAddress();
    m_link.SetWindowText(WebAddress());
    m_icon.m_strLink = m_link.m_strLink;
    if (auto* label = qobject_cast<QLabel*>(m_icon.GetWidget()))
        label->setPixmap(LoadProgramIcon().pixmap(32, 32));
    return TRUE;
}

void CAboutDlg::ShowCredits()
{
    std::vector<QString> names;
    SplitString(names, MakeLocalizedString(kStrCreditNames), QStringLiteral(","));
    // The generator is a member, so each tick continues its sequence instead of starting again.
    // Only the names are shuffled; the closing text stays last.
    std::shuffle(names.begin(), names.end(), m_random);
    QString text;
    for (const QString& name : names)
        text += name + QStringLiteral("\r\n");
    text += MakeLocalizedString(kStrCreditsEnd);
    SetDlgItemText(IDC_ABOUT_CREDITS, text);
    if (Window* credits = GetDlgItem(IDC_ABOUT_CREDITS))
        credits->Invalidate();
}

void CAboutDlg::OnTimer(UINT_PTR id)
{
    if (id != kCreditsTimer)
        return CLocalizedDialog::OnTimer(id);
    ShowCredits();
}

void CAboutDlg::OnDestroy()
{
    // Stopped while the window still exists, before the base class handles its destruction.
    KillTimer(kCreditsTimer);
    CLocalizedDialog::OnDestroy();
}
