/*
 * Opens three kinds of window with sample contents and saves a picture of each. The dialog and the
 * property sheet run modally, so a ScopedModalHook takes the picture while DoModal is under way
 * and then answers IDCANCEL to end it. The frame is not modal: it is created, shown, laid out and
 * grabbed in sequence. The sample templates are registered first, because the dialog and the pages
 * are made from them by id. Apart from the modal results and the frame's creation, the checks are
 * only that each picture is not empty and could be written.
 */
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/PropertyPage.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ModalHook.h"

#include "SampleResources.h"
#include "UiTestSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QPixmap>

#include <gtest/gtest.h>

// Renders the sample dialog, a property sheet and a frame with its status bar offscreen into PNG
// files (build dir, screenshots/), so that their look can be reviewed.
namespace {

QString ShotPath(const char* name)
{
    // The macro must be a string literal, as it is joined with the folder name at compile time.
    // mkpath also makes missing parent folders and succeeds when the folder is already there.
    const QString dir = QStringLiteral(VANTOR_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + QLatin1String(name);
}

void Save(QWidget* w, const char* name)
{
    // grab renders the widget itself, so nothing has to be visible on a screen. A failed ASSERT
    // leaves only this function: the caller goes on to its next window.
    const QPixmap shot = w->grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(ShotPath(name)));
}

class Sample : public Dialog {
public:
    Sample() : Dialog(IDD_SAMPLE) {}
    ComboBox market;
    ListBox accounts;
    ProgressCtrl progress;

protected:
    BOOL OnInitDialog() override
    {
        // The members must be attached to the template's controls before they are filled; until
        // then they stand for no window.
        market.SubclassDlgItem(IDC_MARKET, this);
        accounts.SubclassDlgItem(IDC_ACCOUNTS, this);
        progress.SubclassDlgItem(IDC_DETAILS, this);
        for (const char* m : {"Equities", "Bonds", "Repo"})
            market.AddString(QString::fromLatin1(m));
        // The combo box has CBS_SORT, so index 0 is Bonds, the first by name, not Equities, the
        // first added. The list box below is not sorted, and its index 1 is the second string
        // added.
        market.SetCurSel(0);
        for (const char* a : {"A-1 Main account", "B-2 Clients", "C-3 Market making"})
            accounts.AddString(QString::fromLatin1(a));
        accounts.SetCurSel(1);
        progress.SetPos(40);
        SetDlgItemText(IDC_NAME, QStringLiteral("trader1"));
        SetDlgItemText(IDC_QUANTITY, QStringLiteral("1500"));
        CheckDlgButton(IDC_STOPS, BST_CHECKED);
        CheckRadioButton(IDC_BUY, IDC_SELL, IDC_BUY);
        return Dialog::OnInitDialog();
    }
};

TEST(Screenshots, SampleDialogPropertySheetAndFrameWithStatusBar)
{
    RegisterSampleResources();
    {
        Sample d;
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            // Other kinds of modal request get no answer from this hook.
            if (r.kind != ModalKind::Dialog)
                return std::nullopt;
            Save(r.widget, "sample_dialog.png");
            return IDCANCEL;
        });
        EXPECT_EQ(d.DoModal(), IDCANCEL);
    }
    {
        // The sheet is given pointers to the pages, so they are declared before it and outlive it.
        PropertyPage general(IDD_PAGE_GENERAL), colours(IDD_PAGE_COLOURS), fonts(IDD_PAGE_FONTS);
        PropertySheet sheet(QStringLiteral("Options"));
        sheet.AddPage(&general);
        sheet.AddPage(&colours);
        sheet.AddPage(&fonts);
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::Dialog)
                return std::nullopt;
            // The page's controls exist only while the sheet is open, so the text is set here and
            // not before DoModal. SetModified marks the page as changed, as a user's edit would.
            general.SetDlgItemText(IDC_PAGE_EDIT, QStringLiteral("WS-0417"));
            general.SetModified();
            Save(r.widget, "property_sheet.png");
            return IDCANCEL;
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    }
    {
        class Frame : public FrameWnd {
        public:
            StatusBar status;
            ListCtrl view;
            int OnCreate(CREATESTRUCT* cs) override
            {
                FrameWnd::OnCreate(cs);
                // ID_SEPARATOR makes the first pane the one for messages, which takes the spare
                // width. The count passed to SetIndicators must match this array.
                const UINT panes[] = {ID_SEPARATOR, 33011, 33012, 33013};
                status.Create(this);
                status.SetIndicators(panes, 4);
                status.SetPaneText(0, QStringLiteral("Ready"));
                status.SetPaneText(1, QStringLiteral("Connected"));
                status.SetPaneText(2, QStringLiteral("GUI3"));
                status.SetPaneText(3, QStringLiteral("12:45:10"));
                // AFX_IDW_PANE_FIRST marks the view as the frame's main pane, so RecalcLayout
                // gives it the room the status bar leaves. The rectangle here is only a start.
                view.Create(WS_VISIBLE | LVS_REPORT | WS_BORDER, RECT{0, 0, 100, 100}, this, AFX_IDW_PANE_FIRST);
                view.InsertColumn(0, QStringLiteral("Instrument"), LVCFMT_LEFT, 120);
                view.InsertColumn(1, QStringLiteral("Bid"), LVCFMT_RIGHT, 80);
                view.InsertColumn(2, QStringLiteral("Ask"), LVCFMT_RIGHT, 80);
                const char* rows[][3] = {{"NWND", "101.25", "101.75"}, {"ACME", "54.10", "54.40"}, {"BOND26", "99.80", "100.20"}};
                // The row must be inserted, with its first column's text, before the other two
                // columns can be set.
                for (int i = 0; i < 3; ++i) {
                    view.InsertItem(i, QString::fromLatin1(rows[i][0]));
                    view.SetItemText(i, 1, QString::fromLatin1(rows[i][1]));
                    view.SetItemText(i, 2, QString::fromLatin1(rows[i][2]));
                }
                return 0;
            }
        } frame;
        // Registered before Create, which is passed the menu's id, 4300.
        Resources::AddMenu(MenuResource{4300, QStringLiteral("IDR_SHOT"),
                                        {{MF_POPUP, 0, QStringLiteral("&File"), {{0, 57665, QStringLiteral("E&xit"), {}}}},
                                         {MF_POPUP, 0, QStringLiteral("&View"), {{0, 40001, QStringLiteral("&Status Bar"), {}}}},
                                         {MF_POPUP, 0, QStringLiteral("&Help"), {{0, 57664, QStringLiteral("&About..."), {}}}}}});
        ASSERT_TRUE(frame.Create(QStringLiteral("VantorFrame"), QStringLiteral("Vantor"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 520, 260}, nullptr, 4300));
        frame.ShowWindow(SW_SHOW);
        // Lays out the status bar and the list at the frame's final size before the picture is
        // taken.
        frame.RecalcLayout();
        Save(frame.GetWidget(), "frame_status_bar.png");
    }
}

}  // namespace
