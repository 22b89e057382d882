#pragma once
// The shell as a subsystem's tests see it: installed for its lifetime (the previous services come back
// when it goes), it records what the windows ask and answers what the test set. Without the shell's
// library, so that a subsystem's tests build and run on their own.
#include "toolkit/ShellServices.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class FakeShellServices : public ShellServices {
public:
    FakeShellServices();
    ~FakeShellServices() override;
    FakeShellServices(const FakeShellServices&) = delete;
    FakeShellServices& operator=(const FakeShellServices&) = delete;

    struct EntryPageCall {
        CDataDriver* records;
        int kind;
    };

    // What the windows asked, in order.
    std::vector<EntryPageCall> entryPages;
    QStringList upperPages;
    std::vector<int> favoritesRuns;  // the kinds
    int paneLayouts = 0;
    std::vector<GroupManagerRequest> groupManagerRuns;

    // The answers. Entry kinds the fake knows (the others answer 0 as a strip without the page would).
    std::vector<int> entryKinds{kEntryQuoteUpdate, kEntryTradeReport, kEntrySellOrder, kEntryBuyOrder,
                                kEntryCommunications, kEntryMarketMaking};
    QStringList upperPageNames;
    QHash<QString, QString> favourites;  // "<section>/<n>" -> entry
    bool favoritesAccepted = false;
    QString favoritesSelection;
    int namedByDefault = 0;
    bool inSizeMove = false;
    bool transparencyMode = false;
    Hwnd mainWindow;
    Menu viewMenu;
    bool groupsChanged = false;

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
    bool RunGroupManager(const GroupManagerRequest& request) override;

private:
    ShellServices* m_pPrevious;
};
