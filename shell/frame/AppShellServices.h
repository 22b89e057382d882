#pragma once
// The shell's answers to what the subsystems' windows ask of it (toolkit/ShellServices.h), over the main
// frame of the moment: without a main frame, or before its panes exist, each answers as the defaults do.
#include "toolkit/ShellServices.h"

class CAppShellServices : public ShellServices {
public:
    int OpenEntryPage(CDataDriver* records, int kind) override;
    bool ShowUpperPage(const QString& name) override;
    QString GetFavouriteEntry(const QString& section, int n) override;
    QString GetFavouriteInstrument(UINT commandId) override;
    QString GetFavouriteCustomer(UINT commandId) override;
    bool RunFavorites(int kind, Window* parent, QString* selection) override;
    int IsNamedByDefault() override;
    bool InSizeMove() override;
    bool TransparencyMode() override;
    Hwnd GetMainWindow() override;
    Menu GetViewMenu() override;
    void RecalcPaneLayout() override;
    // The alerts subsystem's group manager, run modally.
    bool RunGroupManager(const GroupManagerRequest& request) override;
};

// The one the program installs at start-up.
CAppShellServices& AppShellServices();
