/*
 * Builds dialogs from the IDD_SAMPLE template and checks the real Qt widgets behind them:
 * placement, fonts, keys, data exchange, tab order and colours. The fixture registers the sample
 * resources before each test, because the template is looked up there. Modal tests go through Run,
 * which hands control to a lambda once the dialog is active; that lambda edits the widgets and
 * presses the button that ends the dialog. SampleDialog's members travel to the controls on load
 * and back on OK, and are read after DoModal returns. Other tests create a modeless dialog and
 * inspect its children directly.
 */
#include "platform/ui/Dialog.h"
#include "platform/ui/Font.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DeferredControls.h"
#include "platform/ui/DialogFontScope.h"
#include "platform/ui/Dc.h"
#include "platform/ui/GdiConstants.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ModalHook.h"

#include "SampleResources.h"
#include "UiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

// The members from name to account are the values DoDataExchange moves. Their defaults are chosen
// so that a load has something visible to do in each control, and the tests compare them again
// after OK.
class SampleDialog : public Dialog {
public:
    SampleDialog() : Dialog(IDD_SAMPLE) {}

    QString name = QStringLiteral("trader1");
    int quantity = 10;
    int stops = 1;
    // Zero-based position in the radio group that starts at IDC_BUY: 0 is IDC_BUY, 1 is IDC_SELL.
    int side = 1;
    // Only a prefix, in lower case. Loading selects "Bonds", and saving then writes the full item
    // text back here.
    QString market = QStringLiteral("bo");
    QString account = QStringLiteral("B-2");
    ComboBox marketCombo;
    ListBox accounts;
    std::function<void(SampleDialog&)> whenShown;

protected:
    BOOL OnInitDialog() override
    {
        // Controls are filled before the data exchange loads them.
        DataExchange dx(this, FALSE);
        // Attaches the member controls to the windows made from the template. This has to come
        // first, since AddString below works through those members.
        DDX_Control(&dx, IDC_MARKET, marketCombo);
        DDX_Control(&dx, IDC_ACCOUNTS, accounts);
        for (const char* m : {"Repo", "Bonds", "Equities"})
            marketCombo.AddString(QString::fromLatin1(m));
        for (const char* a : {"A-1", "B-2", "C-3"})
            accounts.AddString(QString::fromLatin1(a));
        // The base class runs the loading exchange, so the items must exist by now; otherwise "bo"
        // and "B-2" would find nothing to select.
        return Dialog::OnInitDialog();
    }

    // Runs in both directions, and the order matters on a save. Each DDV check directly follows
    // the DDX call for its value, and a failed check ends the pass there: with quantity 5000 the
    // name and quantity are already stored, while stops, side, market and account keep their old
    // values.
    void DoDataExchange(DataExchange* dx) override
    {
        DDX_Text(dx, IDC_NAME, name);
        DDV_MaxChars(dx, name, 12);
        DDX_Text(dx, IDC_QUANTITY, quantity);
        DDV_MinMaxInt(dx, quantity, 1, 1000);
        DDX_Check(dx, IDC_STOPS, stops);
        DDX_Radio(dx, IDC_BUY, side);
        DDX_CBString(dx, IDC_MARKET, market);
        DDX_LBString(dx, IDC_ACCOUNTS, account);
    }
};

struct DialogFixture : ::testing::Test {
    void SetUp() override { RegisterSampleResources(); }

    // Runs the dialog; the hook gets it once it is up.
    static intptr_t Run(Dialog& dialog, const std::function<void()>& whenUp)
    {
        // Giving no answer lets the dialog run and end by its own buttons. Other requests get no
        // answer either, so a message box raised while the dialog is up can be answered by a hook
        // the test has installed around Run.
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::Dialog)
                return std::nullopt;
            // Key presses and focus checks depend on the window being active, so the lambda waits
            // for that.
            EXPECT_TRUE(QTest::qWaitForWindowActive(r.widget));
            whenUp();
            return std::nullopt;
        });
        return dialog.DoModal();
    }

    // Returns null both when the id has no window and when its widget is of another type. Checking
    // the result against null therefore tests the widget's type as well.
    template <class W>
    static W* Widget(Dialog& d, int id)
    {
        Window* w = d.GetDlgItem(id);
        return w ? qobject_cast<W*>(w->GetWidget()) : nullptr;
    }
};

TEST_F(DialogFixture, TemplateMakesEveryControlByIdAtItsScaledPlace)
{
    Dialog dialog(IDD_SAMPLE);
    ASSERT_TRUE(dialog.Create(IDD_SAMPLE));
    const DialogTemplate* t = Resources::FindDialog(IDD_SAMPLE);
    const QFont font = dialog.GetFont();
    const RECT whole = Dialog::MapDialogRect(t->rect, font);
    EXPECT_EQ(dialog.GetWidget()->size(), QSize(whole.Width(), whole.Height()));
    EXPECT_EQ(dialog.GetWindowText(), QStringLiteral("Order"));

    std::size_t index = 0;
    // The loop below pairs children and template items by position, so the counts have to agree
    // before it starts.
    ASSERT_EQ(dialog.GetChildren().size(), t->items.size());
    for (const DialogItemTemplate& item : t->items) {
        Window* w = dialog.GetChildren()[index++];
        SCOPED_TRACE(item.className.toStdString() + " " + std::to_string(item.id));
        EXPECT_EQ(w->GetDlgCtrlID(), item.id);
        // Static controls share one id, so a lookup by it could not tell them apart. They are
        // checked by position only.
        if (item.id != IDC_STATIC) {
            EXPECT_EQ(dialog.GetDlgItem(item.id), w);
        }
        EXPECT_EQ(w->GetClassName(), item.className);
        const RECT px = Dialog::MapDialogRect(item.rect, font);
        QRect expected(px.left, px.top, px.Width(), px.Height());
        // A combo box's rectangle includes its dropped-down list; closed it keeps its own height.
        if (item.className == QStringLiteral("COMBOBOX"))
            expected.setHeight(w->GetWidget()->sizeHint().height());
        EXPECT_EQ(w->GetWidget()->geometry(), expected);
    }
    EXPECT_NE(Widget<QLineEdit>(dialog, IDC_NAME), nullptr);
    EXPECT_EQ(Widget<QLineEdit>(dialog, IDC_QUANTITY)->alignment() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_NE(Widget<QCheckBox>(dialog, IDC_STOPS), nullptr);
    EXPECT_NE(Widget<QRadioButton>(dialog, IDC_BUY), nullptr);
    EXPECT_FALSE(Widget<QComboBox>(dialog, IDC_MARKET)->isEditable());
    EXPECT_NE(Widget<QListWidget>(dialog, IDC_ACCOUNTS), nullptr);
    EXPECT_NE(Widget<QProgressBar>(dialog, IDC_DETAILS), nullptr);
    EXPECT_TRUE(Widget<QPushButton>(dialog, IDOK)->isDefault());
    // The label shows its text without the mnemonic mark, while the window text keeps the
    // ampersand as the template has it.
    EXPECT_EQ(qobject_cast<QLabel*>(dialog.GetChildren()[0]->GetWidget())->text(), QStringLiteral("Name:"));
    EXPECT_EQ(dialog.GetChildren()[0]->GetWindowText(), QStringLiteral("&Name:"));
    // Scaling follows the font: dialog units are a quarter of the average character width.
    EXPECT_GT(whole.Width(), 236);
}

// Dialog units are measured once per font: a rectangle mapped in fonts taken in turn follows each font.
TEST_F(DialogFixture, DialogUnitsFollowEachFontAlsoWhenFontsAlternate)
{
    const RECT du{4, 8, 40, 24};
    // Works the mapping out afresh for a font, without Dialog's help, to compare with. With x = 6
    // and y = 13, for instance, the rectangle 4, 8, 40, 24 becomes 6, 13, 60, 39.
    const auto direct = [&du](const QFont& font) {
        const QFontMetrics fm(font);
        // The string has 52 letters, so dividing by 26 gives twice their average width, and adding
        // 1 before halving rounds it. An advance of 338 gives 13 and then 7, where the plain
        // average is 6.5.
        const int x = (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
        const int y = CellOfFont(font).Height();
        return RECT{MulDiv(du.left, x, 4), MulDiv(du.top, y, 8), MulDiv(du.right, x, 4), MulDiv(du.bottom, y, 8)};
    };
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(11);
    QFont large = small;
    large.setPixelSize(22);
    QFont kerned = small;
    kerned.setKerning(true);
    // In the second round each font is asked for again after the others were measured, so a
    // measurement kept for the wrong font would show up.
    for (int round = 0; round < 2; ++round) {
        for (const QFont& font : {small, large, kerned}) {
            SCOPED_TRACE(font.pixelSize());
            const RECT mapped = Dialog::MapDialogRect(du, font);
            const RECT expected = direct(font);
            EXPECT_EQ(mapped.left, expected.left);
            EXPECT_EQ(mapped.top, expected.top);
            EXPECT_EQ(mapped.right, expected.right);
            EXPECT_EQ(mapped.bottom, expected.bottom);
        }
    }
    // Makes sure the two sizes really scale differently. If they did not, the loop above would
    // also pass with one measurement shared by both.
    EXPECT_GT(Dialog::MapDialogRect(du, large).right, Dialog::MapDialogRect(du, small).right);
}

// Made in an owner's font, a dialog's controls show that font from the start, at the places and in the
// size the template's font gives them; only the next dialog made in the scope takes the font.
TEST_F(DialogFixture, ADialogMadeInItsOwnersFontShowsItInEveryControlAtTheTemplatesPlaces)
{
    // The reference: the same template made outside a scope, in its own font.
    Dialog plain(IDD_SAMPLE);
    ASSERT_TRUE(plain.Create(IDD_SAMPLE));
    Font courier;
    ASSERT_TRUE(courier.CreatePointFont(140, QStringLiteral("Courier New")));
    Dialog given(IDD_SAMPLE);
    Dialog after(IDD_SAMPLE);
    {
        DialogFontScope scope(courier);
        ASSERT_TRUE(given.Create(IDD_SAMPLE));
        // Second dialog of the same scope. The first one has used the font up, so this one must
        // come out like the plain dialog.
        ASSERT_TRUE(after.Create(IDD_SAMPLE));
    }
    const QFont shown = courier.ToQFont(DeviceDpiY(given.GetWidget()));
    // If the two fonts had the same pixel size, the comparisons below could not tell which one a
    // control received.
    ASSERT_NE(shown.pixelSize(), plain.GetFont().pixelSize()) << "a font the template's is not";
    EXPECT_EQ(given.GetWidget()->size(), plain.GetWidget()->size());
    ASSERT_EQ(given.GetChildren().size(), plain.GetChildren().size());
    for (std::size_t i = 0; i < given.GetChildren().size(); ++i) {
        const QWidget* made = given.GetChildren()[i]->GetWidget();
        SCOPED_TRACE(given.GetChildren()[i]->GetDlgCtrlID());
        EXPECT_EQ(made->font().family(), shown.family());
        EXPECT_EQ(made->font().pixelSize(), shown.pixelSize());
        // The controls carry the owner's font, yet their rectangles are still those mapped with
        // the template's font. Mapping with the shown font would move and resize them.
        EXPECT_EQ(made->geometry(), plain.GetChildren()[i]->GetWidget()->geometry());
        EXPECT_EQ(after.GetChildren()[i]->GetWidget()->font(), plain.GetChildren()[i]->GetWidget()->font())
            << "the second dialog of the scope keeps the template's font";
    }
    Dialog later(IDD_SAMPLE);
    ASSERT_TRUE(later.Create(IDD_SAMPLE));
    EXPECT_EQ(later.GetFont(), plain.GetFont()) << "the scope ended";
}

// A hidden control left to be made is made when its id is first asked for: where and as the template
// has it, hidden, in the font its neighbours were given, once, and its notices reach the dialog. A shown
// control of the ids, the next dialog of the scope and the dialog made again are made whole at once.
TEST_F(DialogFixture, AHiddenControlLeftToBeMadeIsMadeWhenItsIdIsFirstAskedFor)
{
    constexpr int kRelay = 1150;
    class CountingDialog : public Dialog {
    public:
        // The handler is mapped by id in the constructor, before there is a control with that id.
        // That is why a control made much later can still reach it.
        CountingDialog() : Dialog(IDD_SAMPLE) { MapControl(EN_CHANGE, kRelay, [this] { ++changes; }); }
        int changes = 0;
    };
    // A copy, so that the added item does not change the registered template other tests use.
    DialogTemplate t = *Resources::FindDialog(IDD_SAMPLE);
    // The style leaves out WS_VISIBLE, and being hidden is what lets this item be left for later.
    t.items.push_back({kRelay, QStringLiteral("IDC_RELAY"), QStringLiteral("EDIT"), {},
                       WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL, 0, RECT{3, 5, 40, 17}});
    CountingDialog deferred;
    Dialog next(IDD_SAMPLE);
    Dialog plain(IDD_SAMPLE);
    {
        // IDC_NAME is listed too, but it is a shown control and so is made at once. Only the relay
        // is held back, and only in the first dialog created in the scope.
        DeferredControlScope scope({kRelay, IDC_NAME});
        ASSERT_TRUE(deferred.CreateIndirect(t));
        ASSERT_TRUE(next.CreateIndirect(t));
    }
    ASSERT_TRUE(plain.CreateIndirect(t));
    const std::size_t whole = plain.GetChildren().size();
    ASSERT_EQ(whole, t.items.size());
    // Counted before the relay is looked up, because GetDlgItem with its id would make it. The
    // same care is needed wherever a test wants to see that the control is still absent.
    EXPECT_EQ(deferred.GetChildren().size(), whole - 1);
    EXPECT_EQ(next.GetChildren().size(), whole);
    Window* name = deferred.GetDlgItem(IDC_NAME);
    ASSERT_NE(name, nullptr);
    EXPECT_NE(std::find(deferred.GetChildren().begin(), deferred.GetChildren().end(), name), deferred.GetChildren().end());

    Font courier;
    ASSERT_TRUE(courier.CreatePointFont(140, QStringLiteral("Courier New")));
    // Sent while the relay does not exist, so the message cannot reach it. The relay has to pick
    // the font up when it is made, which the comparison with the name control checks further down.
    deferred.SendMessageToDescendants(WM_SETFONT, reinterpret_cast<WPARAM>(&courier), TRUE);
    Window* relay = deferred.GetDlgItem(kRelay);
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(deferred.GetDlgItem(kRelay), relay) << "made once";
    EXPECT_EQ(deferred.GetChildren().size(), whole);
    // The same control from the dialog made outside the scope serves as the model for class, style
    // and place.
    const Window* planned = plain.GetDlgItem(kRelay);
    EXPECT_EQ(relay->GetClassName(), planned->GetClassName());
    EXPECT_EQ(relay->GetStyle(), planned->GetStyle());
    EXPECT_EQ(relay->GetWidget()->geometry(), planned->GetWidget()->geometry());
    EXPECT_TRUE(relay->GetWidget()->isHidden());
    EXPECT_EQ(relay->GetFont(), name->GetFont());
    EXPECT_EQ(relay->GetFont().family(), courier.ToQFont(DeviceDpiY(relay->GetWidget())).family());
    // Changing the text sends one EN_CHANGE, which arrives at the handler mapped in the
    // constructor.
    relay->SetWindowText(QStringLiteral("typed"));
    EXPECT_EQ(deferred.changes, 1);

    deferred.DestroyWindow();
    // Destroying the window also drops what was left to be made: asking for the id now gives null
    // and does not create a control.
    EXPECT_EQ(deferred.GetDlgItem(kRelay), nullptr);
    ASSERT_TRUE(deferred.CreateIndirect(t));
    // The scope has ended, so the relay is among the children right away. The count is taken
    // before GetDlgItem for that reason.
    EXPECT_EQ(deferred.GetChildren().size(), whole);
    Window* again = deferred.GetDlgItem(kRelay);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(std::find(deferred.GetChildren().begin(), deferred.GetChildren().end(), again), deferred.GetChildren().end());
}

TEST_F(DialogFixture, EnterPressesTheDefaultButtonAndEscapeCancels)
{
    SampleDialog enter;
    // The key goes to an edit, not to a button, so the dialog itself has to turn Enter into a
    // press of its default button.
    EXPECT_EQ(Run(enter, [&] { QTest::keyClick(Widget<QLineEdit>(enter, IDC_NAME), Qt::Key_Return); }), IDOK);

    SampleDialog escape;
    EXPECT_EQ(Run(escape, [&] { QTest::keyClick(Widget<QLineEdit>(escape, IDC_NAME), Qt::Key_Escape); }), IDCANCEL);

    // Another default button takes Enter; a focused push button takes it before the default.
    SampleDialog other;
    // Shows that the lambda ran through to its last line; it does not count button presses.
    int cancelPressed = 0;
    EXPECT_EQ(Run(other,
                  [&] {
                      // From here on Enter in the edit means Cancel, although the template made OK
                      // the default.
                      other.SetDefID(IDCANCEL);
                      EXPECT_EQ(LOWORD(other.GetDefID()), IDCANCEL);
                      QTest::keyClick(Widget<QLineEdit>(other, IDC_NAME), Qt::Key_Return);
                      ++cancelPressed;
                  }),
              IDCANCEL);
    EXPECT_EQ(cancelPressed, 1);

    SampleDialog focused;
    EXPECT_EQ(Run(focused,
                  [&] {
                      // OK is still the default here, so a result of IDCANCEL can come only from
                      // the focused button taking the key.
                      focused.GotoDlgCtrl(focused.GetDlgItem(IDCANCEL));
                      QTest::keyClick(Widget<QPushButton>(focused, IDCANCEL), Qt::Key_Return);
                  }),
              IDCANCEL);
}

// A page embedded in a window (a tab strip's page, a quote window's bar) takes Escape as its cancel command
// and Enter as its OK command, and stays shown.
TEST_F(DialogFixture, APageEmbeddedInAWindowTakesEscapeAndEnterAsItsCommandsAndStaysShown)
{
    class Page : public Dialog {
    public:
        Page() : Dialog(IDD_SAMPLE) {}
        // Counts without calling the base class, so Enter has no further effect on the page.
        void OnOK() override { ++oks; }
        void OnCancel() override
        {
            ++cancels;
            // Goes on to the base class on purpose: its cancel handling is what would end a
            // dialog, and the page must still be visible afterwards.
            Dialog::OnCancel();
        }
        int oks = 0;
        int cancels = 0;
    };
    Window host;
    ASSERT_TRUE(host.Create(QString(), QStringLiteral("Host"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 400}, nullptr, 0));
    host.ShowWindow(SW_SHOW);
    host.GetWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.GetWidget()));
    DialogTemplate t = *Resources::FindDialog(IDD_SAMPLE);
    // Turns the popup template into a child that is visible from the start, so that the page can
    // live inside the host window.
    t.style = (t.style & ~(WS_POPUP | WS_CAPTION)) | WS_CHILD | WS_VISIBLE;
    Page page;
    ASSERT_TRUE(page.CreateIndirect(t, &host));
    auto* name = Widget<QLineEdit>(page, IDC_NAME);
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(page.cancels, 1);
    EXPECT_TRUE(page.GetWidget()->isVisible()) << "a page is not hidden by its own end";
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(page.oks, 1);
    EXPECT_TRUE(page.GetWidget()->isVisible());
}

TEST_F(DialogFixture, DataExchangeLoadsAndSavesAndAFailedRangeCheckKeepsTheDialogOpen)
{
    SampleDialog d;
    std::vector<QString> complaints;
    bool stillOpenAfterFailure = false;
    bool focusOnQuantity = false;
    // Answers the message boxes of failed checks and keeps their text. It is installed before Run
    // and outlives it, so it is in place for the whole modal session.
    ScopedModalHook boxes([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::MessageBox)
            return std::nullopt;
        complaints.push_back(r.text);
        return IDOK;
    });
    const intptr_t result = Run(d, [&] {
        // Loaded.
        EXPECT_EQ(Widget<QLineEdit>(d, IDC_NAME)->text(), QStringLiteral("trader1"));
        EXPECT_EQ(Widget<QLineEdit>(d, IDC_QUANTITY)->text(), QStringLiteral("10"));
        EXPECT_TRUE(Widget<QCheckBox>(d, IDC_STOPS)->isChecked());
        // A side of 1 checks the second button of the group, IDC_SELL.
        EXPECT_FALSE(Widget<QRadioButton>(d, IDC_BUY)->isChecked());
        EXPECT_TRUE(Widget<QRadioButton>(d, IDC_SELL)->isChecked());
        EXPECT_EQ(Widget<QComboBox>(d, IDC_MARKET)->currentText(), QStringLiteral("Bonds"));  // prefix "bo"
        EXPECT_EQ(d.marketCombo.GetLBText(0), QStringLiteral("Bonds"));                       // sorted
        EXPECT_EQ(d.accounts.GetCurSel(), 1);

        // The user's edits; then OK with a quantity out of range.
        Widget<QLineEdit>(d, IDC_NAME)->setText(QStringLiteral("trader2"));
        Widget<QLineEdit>(d, IDC_QUANTITY)->setText(QStringLiteral("5000"));
        QTest::mouseClick(Widget<QRadioButton>(d, IDC_BUY), Qt::LeftButton);
        QTest::mouseClick(Widget<QCheckBox>(d, IDC_STOPS), Qt::LeftButton);
        // The search starts before the first item and ignores case, so "repo" finds "Repo", which
        // sorts last.
        d.marketCombo.SetCurSel(d.marketCombo.FindStringExact(-1, QStringLiteral("repo")));
        d.accounts.SetCurSel(2);
        QTest::mouseClick(Widget<QPushButton>(d, IDOK), Qt::LeftButton);
        // Noted inside the lambda because the window is gone once DoModal returns. The click has
        // run the whole failed save by then, including the message box.
        stillOpenAfterFailure = d.IsWindowVisible() && IsWindow(d.GetSafeHwnd());
        // The failed check puts the focus on the control that needs correcting.
        focusOnQuantity = Window::GetFocus() == d.GetDlgItem(IDC_QUANTITY);
        // As the class library does, a value is stored before its check runs.
        EXPECT_EQ(d.quantity, 5000);
        EXPECT_EQ(d.stops, 1);  // not reached by the failed pass

        // A second OK with a valid quantity runs the exchange from the start again, and this time
        // it reaches the controls after the quantity.
        Widget<QLineEdit>(d, IDC_QUANTITY)->setText(QStringLiteral("750"));
        QTest::mouseClick(Widget<QPushButton>(d, IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(stillOpenAfterFailure);
    EXPECT_TRUE(focusOnQuantity);
    ASSERT_EQ(complaints.size(), 1u);
    EXPECT_EQ(complaints[0], QStringLiteral("Please enter an integer between 1 and 1000."));
    EXPECT_EQ(d.name, QStringLiteral("trader2"));
    EXPECT_EQ(d.quantity, 750);
    // The click cleared the check box, which was loaded as 1, and the click on IDC_BUY made the
    // side 0.
    EXPECT_EQ(d.stops, 0);
    EXPECT_EQ(d.side, 0);
    EXPECT_EQ(d.market, QStringLiteral("Repo"));
    EXPECT_EQ(d.account, QStringLiteral("C-3"));
    // Member controls give their windows up with the dialog.
    EXPECT_FALSE(IsWindow(d.marketCombo.GetSafeHwnd()));
}

TEST_F(DialogFixture, TextThatIsNotANumberFailsWithItsOwnPrompt)
{
    SampleDialog d;
    QString complaint;
    ScopedModalHook boxes([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::MessageBox)
            return std::nullopt;
        complaint = r.text;
        return IDOK;
    });
    EXPECT_EQ(Run(d,
                  [&] {
                      // Text that cannot be read as a number fails in DDX_Text, before the range
                      // check. Nothing is stored, so the quantity stays 10, unlike an out-of-range
                      // number, which is stored first.
                      Widget<QLineEdit>(d, IDC_QUANTITY)->setText(QStringLiteral("12x"));
                      QTest::mouseClick(Widget<QPushButton>(d, IDOK), Qt::LeftButton);
                      EXPECT_EQ(complaint, QStringLiteral("Please enter an integer."));
                      EXPECT_TRUE(d.IsWindowVisible()) << "still open";
                      // The failed OK left the dialog open, so something else has to end it or
                      // DoModal would not return.
                      QTest::mouseClick(Widget<QPushButton>(d, IDCANCEL), Qt::LeftButton);
                  }),
              IDCANCEL);
    EXPECT_EQ(d.quantity, 10) << "the dialog's value stays";
}

TEST_F(DialogFixture, RadioButtonsExcludeEachOtherOnlyWithinTheirGroup)
{
    Dialog d(IDD_SAMPLE);
    ASSERT_TRUE(d.Create(IDD_SAMPLE));
    d.ShowWindow(SW_SHOW);
    QTest::mouseClick(Widget<QRadioButton>(d, IDC_BUY), Qt::LeftButton);
    EXPECT_EQ(d.GetCheckedRadioButton(IDC_BUY, IDC_SELL), IDC_BUY);
    QTest::mouseClick(Widget<QRadioButton>(d, IDC_SELL), Qt::LeftButton);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_BUY), BST_UNCHECKED);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_SELL), BST_CHECKED);
    // Sets the choice from code instead of by a click; the other button in the id range has to be
    // cleared in the same way.
    d.CheckRadioButton(IDC_BUY, IDC_SELL, IDC_BUY);
    EXPECT_EQ(d.GetCheckedRadioButton(IDC_BUY, IDC_SELL), IDC_BUY);
}

TEST_F(DialogFixture, TabMovesThroughTheTabStopsInTemplateOrder)
{
    Dialog d(IDD_SAMPLE);
    ASSERT_TRUE(d.Create(IDD_SAMPLE));
    std::vector<int> order;
    Window* w = nullptr;
    // Starting from null gives the first tab stop. There are eight stops, so ten steps also show
    // the walk wrapping round to the name. The dialog is not shown, and the walk works all the
    // same.
    for (int i = 0; i < 10; ++i) {
        w = d.GetNextDlgTabItem(w);
        order.push_back(w->GetDlgCtrlID());
    }
    // IDC_SELL is missing from the order: the radio group is entered through IDC_BUY alone.
    EXPECT_EQ(order, (std::vector<int>{IDC_NAME, IDC_QUANTITY, IDC_STOPS, IDC_BUY, IDC_MARKET, IDC_ACCOUNTS, IDOK, IDCANCEL,
                                       IDC_NAME, IDC_QUANTITY}));
    // Going backwards from the first stop wraps to the last one.
    EXPECT_EQ(d.GetNextDlgTabItem(d.GetDlgItem(IDC_NAME), TRUE)->GetDlgCtrlID(), IDCANCEL);
    // A disabled control is passed over, so the stop after the quantity becomes IDC_BUY.
    d.GetDlgItem(IDC_STOPS)->EnableWindow(FALSE);
    EXPECT_EQ(d.GetNextDlgTabItem(d.GetDlgItem(IDC_QUANTITY))->GetDlgCtrlID(), IDC_BUY);
}

TEST_F(DialogFixture, ControlsTakeTheColoursTheirDialogAnswers)
{
    struct Coloured : Dialog {
        Coloured() : Dialog(IDD_SAMPLE), back(RGB(0, 0, 160)) {}
        // Kept as a member because OnCtlColor returns its address, which has to stay valid after
        // the call.
        Brush back;
        std::vector<UINT> asked;
        const Brush* OnCtlColor(Dc* dc, Window*, UINT ctlColor) override
        {
            asked.push_back(ctlColor);
            // Edits and list boxes get no brush, so the name edit must keep its usual background
            // while labels and the dialog itself turn blue.
            if (ctlColor == CTLCOLOR_EDIT || ctlColor == CTLCOLOR_LISTBOX)
                return nullptr;  // the default look
            dc->SetTextColor(RGB(255, 255, 0));
            dc->SetBkMode(TRANSPARENT);
            return &back;
        }
    } d;
    // A control that answers for itself (reflected) wins over its dialog.
    struct OwnColours : Window {
        Brush own{RGB(0, 160, 0)};
        const Brush* CtlColor(Dc*, UINT) override { return &own; }
    } quantity;
    ASSERT_TRUE(d.Create(IDD_SAMPLE));
    ASSERT_TRUE(quantity.SubclassDlgItem(IDC_QUANTITY, &d));
    d.ShowWindow(SW_SHOW);
    // Rendering the dialog makes the controls ask for their colours; the palettes are read only
    // after that.
    d.GetWidget()->grab();
    EXPECT_EQ(Widget<QLineEdit>(d, IDC_QUANTITY)->palette().color(QPalette::Base), QColor(0, 160, 0));
    QWidget* label = d.GetChildren()[0]->GetWidget();
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0, 0, 160));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_EQ(d.GetWidget()->palette().color(QPalette::Window), QColor(0, 0, 160));
    const QColor editBase = Widget<QLineEdit>(d, IDC_NAME)->palette().color(QPalette::Base);
    EXPECT_NE(editBase, QColor(0, 0, 160));
    // Only that each of these kinds was asked at some point matters. How often and in what order
    // depends on the painting.
    for (UINT kind : {CTLCOLOR_DLG, CTLCOLOR_STATIC, CTLCOLOR_EDIT, CTLCOLOR_BTN})
        EXPECT_NE(std::find(d.asked.begin(), d.asked.end(), kind), d.asked.end()) << kind;
}

// A read-only edit is asked as a static, draws its text in the edit's own colour role, and takes every
// colour it is given: black after red too.
TEST_F(DialogFixture, AReadOnlyEditShowsEachTextColourItsDialogGives)
{
    struct Coloured : Dialog {
        Coloured() : Dialog(IDD_SAMPLE), back(RGB(236, 233, 216)) {}
        Brush back;
        COLORREF text = RGB(255, 0, 0);
        const Brush* OnCtlColor(Dc* dc, Window*, UINT ctlColor) override
        {
            if (ctlColor != CTLCOLOR_STATIC)
                return nullptr;
            dc->SetTextColor(text);
            return &back;
        }
    } d;
    ASSERT_TRUE(d.Create(IDD_SAMPLE));
    // Makes the edit read-only both in its style and through its message. After that it asks as
    // CTLCOLOR_STATIC, the one kind this dialog answers.
    d.GetDlgItem(IDC_NAME)->ModifyStyle(0, ES_READONLY);
    d.GetDlgItem(IDC_NAME)->SendMessage(EM_SETREADONLY, TRUE);
    d.ShowWindow(SW_SHOW);
    for (const COLORREF colour : {RGB(255, 0, 0), RGB(0, 0, 0), RGB(128, 0, 128)}) {
        d.text = colour;
        // Each grab paints again and so asks the dialog again, which picks up the colour just set.
        Widget<QLineEdit>(d, IDC_NAME)->grab();
        EXPECT_EQ(Widget<QLineEdit>(d, IDC_NAME)->palette().color(QPalette::Text),
                  QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)))
            << std::hex << colour;
    }
}

// A dialog that colours a control only while something is wrong: once it is right again the control
// shows its normal colours, as a fresh device context and the default brush give them.
TEST_F(DialogFixture, AControlColouredOnlyOnAnErrorReturnsToItsNormalColoursAfterIt)
{
    struct Coloured : Dialog {
        Coloured() : Dialog(IDD_SAMPLE), alarm(RGB(255, 255, 0)) {}
        Brush alarm;
        bool error = false;
        // Colours both the text and the background while the error lasts, and answers null
        // otherwise. Null has to undo the earlier colours, not just leave them alone.
        const Brush* OnCtlColor(Dc* dc, Window*, UINT) override
        {
            if (!error)
                return nullptr;
            dc->SetTextColor(RGB(127, 0, 0));
            return &alarm;
        }
    } d;
    ASSERT_TRUE(d.Create(IDD_SAMPLE));
    d.GetDlgItem(IDC_NAME)->ModifyStyle(0, ES_READONLY);
    d.GetDlgItem(IDC_NAME)->SendMessage(EM_SETREADONLY, TRUE);
    d.ShowWindow(SW_SHOW);
    // The palette roles differ by control: a read-only edit draws its text with Text, a label with
    // WindowText. Both take their background from Window.
    const struct {
        const char* what;
        QWidget* widget;
        QPalette::ColorRole text;
        QPalette::ColorRole back;
    } cases[] = {
        {"read-only edit", Widget<QLineEdit>(d, IDC_NAME), QPalette::Text, QPalette::Window},
        {"label", d.GetChildren()[0]->GetWidget(), QPalette::WindowText, QPalette::Window},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        d.error = false;
        c.widget->grab();
        // Copied after a paint without the error, so it holds what the default answer gives and
        // not the state before the first paint.
        const QPalette normal = c.widget->palette();
        const bool normalFill = c.widget->autoFillBackground();
        d.error = true;
        c.widget->grab();
        EXPECT_EQ(c.widget->palette().color(c.text), QColor(127, 0, 0));
        EXPECT_EQ(c.widget->palette().color(c.back), QColor(255, 255, 0));
        d.error = false;
        c.widget->grab();
        // The colours must return in each palette group, or a control would keep the alarm colours
        // once its window loses focus or it is disabled. They are compared by name, that is by
        // their red, green and blue values.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            EXPECT_EQ(c.widget->palette().color(group, c.text).name(), normal.color(group, c.text).name()) << group;
            EXPECT_EQ(c.widget->palette().color(group, c.back).name(), normal.color(group, c.back).name()) << group;
        }
        // A control that went on filling its background would still look different with its old
        // palette restored.
        EXPECT_EQ(c.widget->autoFillBackground(), normalFill);
    }
}

}  // namespace

// An empty value loads as no choice in every list control, whatever was chosen before; only an empty
// item would match it. A value still selects by prefix, and a save gives back what the control shows.
TEST_F(DialogFixture, AnEmptyValueLoadsAsNoChoiceNeverAsTheFirstItem)
{
    constexpr int IDC_TYPED = 1099;
    Dialog d(IDD_SAMPLE);
    ASSERT_TRUE(d.Create(IDD_SAMPLE));
    ComboBox typed;
    // The sample's own combo box cannot be typed into, so an editable one is added. It can show
    // text that matches no item.
    ASSERT_TRUE(typed.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, RECT{10, 10, 200, 30}, &d, IDC_TYPED));
    auto* market = Widget<QComboBox>(d, IDC_MARKET);
    auto* accounts = Widget<QListWidget>(d, IDC_ACCOUNTS);
    auto* typedBox = Widget<QComboBox>(d, IDC_TYPED);
    ASSERT_TRUE(market && accounts && typedBox);
    for (const char* s : {"ALF01", "BRV02", "CHR03"}) {
        market->addItem(QString::fromLatin1(s));
        accounts->addItem(QString::fromLatin1(s));
        typedBox->addItem(QString::fromLatin1(s));
    }

    // The order must match the names array below, which is indexed by the kind.
    enum Kind { DropList, DropDown, List, DropListExact, ListExact };
    struct Case {
        Kind kind;
        const char* value;
        int index;          // the selection after the load
        const char* saved;  // what a save then reads back
    };
    // "br" matches "BRV02" by prefix without regard to case, so the index is 1 and a save gives
    // the full text. "ZZZ" matches nothing: the lists show no choice and save an empty string,
    // while the editable box keeps the text and saves "ZZZ".
    const Case cases[] = {
        {DropList, "", -1, ""},         {DropDown, "", -1, ""},         {List, "", -1, ""},
        {DropListExact, "", -1, ""},    {ListExact, "", -1, ""},
        {DropList, "br", 1, "BRV02"},   {DropDown, "br", 1, "BRV02"},   {List, "br", 1, "BRV02"},
        {DropList, "chr03", 2, "CHR03"}, {ListExact, "CHR03", 2, "CHR03"},
        {DropList, "ZZZ", -1, ""},      {DropDown, "ZZZ", -1, "ZZZ"},   {List, "ZZZ", -1, ""},
    };
    const char* const names[] = {"drop list", "drop-down", "list", "exact drop list", "exact list"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(names[c.kind]) + " '" + c.value + "'");
        // The trader had chosen the last item before the value is loaded.
        market->setCurrentIndex(2);
        typedBox->setCurrentIndex(2);
        accounts->setCurrentRow(2);
        QString value = QString::fromLatin1(c.value);
        DataExchange load(&d, FALSE);
        switch (c.kind) {
        case DropList: DDX_CBString(&load, IDC_MARKET, value); break;
        case DropDown: DDX_CBString(&load, IDC_TYPED, value); break;
        case List: DDX_LBString(&load, IDC_ACCOUNTS, value); break;
        case DropListExact: DDX_CBStringExact(&load, IDC_MARKET, value); break;
        case ListExact: DDX_LBStringExact(&load, IDC_ACCOUNTS, value); break;
        }
        const bool list = c.kind == List || c.kind == ListExact;
        // A list widget can have a current row that is not selected, so the row counts only when
        // its item is selected as well.
        const int shown = list ? (accounts->currentItem() && accounts->currentItem()->isSelected() ? accounts->currentRow() : -1)
                               : (c.kind == DropDown ? typedBox : market)->currentIndex();
        EXPECT_EQ(shown, c.index);
        // A save has to overwrite this even when nothing is chosen; otherwise "stale" would
        // remain.
        QString saved = QStringLiteral("stale");
        DataExchange save(&d, TRUE);
        switch (c.kind) {
        case DropList: case DropListExact: DDX_CBString(&save, IDC_MARKET, saved); break;
        case DropDown: DDX_CBString(&save, IDC_TYPED, saved); break;
        case List: case ListExact: DDX_LBString(&save, IDC_ACCOUNTS, saved); break;
        }
        EXPECT_EQ(saved, QString::fromLatin1(c.saved));
    }

    // A list that holds an empty item still selects it for an empty value.
    market->addItem(QString());
    QString empty;
    DataExchange load(&d, FALSE);
    DDX_CBString(&load, IDC_MARKET, empty);
    // The empty item comes after the three others, so its index is 3.
    EXPECT_EQ(market->currentIndex(), 3);
}
