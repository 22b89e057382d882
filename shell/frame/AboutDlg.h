#pragma once

#include "toolkit/localisation/LocalizedDialog.h"
#include "toolkit/controls/StaticLink.h"

#include <QString>
#include <QStringList>

#include <random>

// About (5220): the program's title and version, the versions of the installation's programs, the
// exchange's web link, and the credits in a new order every three seconds. Only our own programs are
// listed ("Launcher" and this program); a program that is missing, or has no version, is left out.
class CAboutDlg : public CLocalizedDialog {
public:
    explicit CAboutDlg(Window* parent = nullptr);

    BOOL OnInitDialog() override;

    // The line of one program: "name:\t" and its file version, each value followed by a tab, then
    // "\r\n"; empty when the file has no version.
    static QString ComponentLine(const QString& path);
    // The exchange's web address the link shows.
    static QString WebAddress();

    static constexpr UINT_PTR kCreditsTimer = 102;
    static constexpr UINT kCreditsInterval = 3000;

protected:
    void DoDataExchange(DataExchange* dx) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    void ShowCredits();

    CStaticLink m_link;
    CStaticLink m_icon;
    std::mt19937 m_random{std::random_device{}()};
};
