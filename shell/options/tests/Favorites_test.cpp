// The favourite instruments and customers: the keypad dialog, assigning through the pickers, what is kept
// in the profile, and the entry dialogs' keys.
#include "shell/options/Favorites.h"
#include "toolkit/tests/UserInputSupport.h"

#include "assets/resources/AssignDlgSymbols.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/Link.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "platform/ui/AccelTable.h"
#include "platform/ui/Menu.h"
#include "platform/ui/post/Post.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/TableServices.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <string>

namespace {

// Drives the keypad dialog as a user would and checks what its buttons show and what is then
// stored in a profile under the fixture's directory. Each test writes the entries it starts from,
// installs a modal hook and runs the dialog or asks for a favourite by its command id. The hook is
// called with a modal request, acts on that dialog and returns the result to close it with, or
// nullopt where a click it made does the closing. A derived fixture adds a sandbox and a session,
// so that the pickers have instruments to offer.
class Favourites : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        GetProfileWriter().Reset(Profile());
    }
    void TearDown() override
    {
        // Takes the writer off this test's file while the base fixture still stands; the writer
        // outlives the test and would otherwise keep the path.
        GetProfileWriter().Reset({});
        LanguageFileTest::TearDown();
    }
    QString Profile() const { return dir_.filePath(QStringLiteral("USER.ini")); }

    static void Click(Window* control) { user_input::ClickButton(control); }
    static void PressOk(QWidget* dialog) { user_input::ClickButtonOf(dialog, QStringLiteral("OK")); }
};

// The pickers follow the sandbox's instruments and settlement pairs through the process's registry.
class FavouritesAssigned : public Favourites {
protected:
    void SetUp() override
    {
        Favourites::SetUp();
        // The registry gets the address of a member, so TearDown has to put null back before the
        // fixture object goes. The services are in place before the sandbox starts and the session
        // opens.
        SetTableServices(&services);
        std::string error;
        // A failed ASSERT leaves SetUp here, and the test body is then skipped. TearDown still
        // runs, so it has to cope with a sandbox that did not start.
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        ASSERT_TRUE(session.Open(TheStreamRegistry(), "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
    }
    void TearDown() override
    {
        sandbox.Stop();
        SetTableServices(nullptr);
        Favourites::TearDown();
    }

    // Answers a picker as the user does: the instrument chosen from its list once the list has it, the
    // customer typed into its combo (nothing when the text is empty); then OK.
    static ModalAnswer Pick(ModalRequest& request, const QString& text)
    {
        auto* combo = request.widget->findChild<QComboBox*>();
        if (!combo)
            return IDCANCEL;
        // An editable combo is taken for the customer picker and gets typed text; any other is a
        // list from which the text is chosen.
        if (!text.isEmpty() && combo->isEditable()) {
            combo->lineEdit()->setText(text);
        } else if (!text.isEmpty()) {
            // The list fills while events run, so the text may not be there yet. A timeout is
            // recorded without leaving the function, and OK is still pressed, so the picker does
            // not stay open.
            EXPECT_TRUE(WaitUntil([&] { return combo->findText(text) >= 0; })) << text.toStdString();
            const int at = combo->findText(text);
            combo->setCurrentIndex(at);
            // Qt emits activated for a user's choice but not for setCurrentIndex, so it is emitted
            // by hand.
            Q_EMIT combo->activated(at);
        }
        PressOk(request.widget);
        return std::nullopt;
    }

    // Declared first and so destroyed last, after the session and the sandbox.
    CToolkitTableServices services;
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
};

TEST_F(FavouritesAssigned, AClickOnAnEmptyButtonAssignsAndTheDialogStaysOpenASecondClickPicksIt)
{
    CFavoritesDlg dialog(CFavoritesDlg::kInstruments);
    QStringList pickerCaptions;
    QString buttonTextAfterAssign;
    // One hook serves both dialogs. The click on the keypad opens the picker, whose request comes
    // in here again while the keypad's own call is still waiting in Click.
    ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
        if (request.kind != ModalKind::Dialog)
            return std::nullopt;
        if (request.id == static_cast<int>(IDD_ASSIGN_INSTR)) {
            pickerCaptions << request.widget->windowTitle();
            return Pick(request, QStringLiteral("NWND"));
        }
        if (request.id == static_cast<int>(IDD_FAVORITES)) {
            // The first click finds button 7 empty and returns once the picker is answered, with
            // NWND on the button. The same click again picks that entry and ends the dialog with
            // IDOK.
            Click(dialog.GetDlgItem(IDC_FAVORITE0 + 7));
            buttonTextAfterAssign = dialog.GetDlgItemText(IDC_FAVORITE0 + 7);
            Click(dialog.GetDlgItem(IDC_FAVORITE0 + 7));
            return std::nullopt;
        }
        return std::nullopt;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // One caption in the list also shows that the second click opened no picker.
    EXPECT_EQ(pickerCaptions, QStringList{QStringLiteral("Assign instrument for button #7")});
    EXPECT_EQ(buttonTextAfterAssign, QStringLiteral("NWND"));
    EXPECT_EQ(dialog.GetSelection(), QStringLiteral("NWND"));
    EXPECT_EQ(GetFavouriteInstrument(ID_FAVORITE_INSTR0 + 7), QStringLiteral("NWND"));
}

TEST_F(FavouritesAssigned, AnAssignWithoutAChoiceEmptiesTheFavouriteAndATypedCustomerShowsOnItsButton)
{
    WriteFileBytes(Profile(), "[FavouriteCustomers]\nButton2=BET01\nButton5=GAM01\n");
    CFavoritesDlg dialog(CFavoritesDlg::kCustomers);
    // Both buttons start with a stored customer, so each step must change something: 2 goes from
    // BET01 to empty, 5 from GAM01 to ZED-77.
    const struct {
        int button;
        const char* typed;
    } assigns[] = {{2, ""}, {5, "ZED-77"}};
    // Carries the text from the keypad's hook call to the picker's nested one, so it has to be set
    // before the right click that opens the picker.
    const char* typed = nullptr;
    QStringList shown;
    ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
        if (request.kind != ModalKind::Dialog)
            return std::nullopt;
        if (request.id == static_cast<int>(IDD_ASSIGN_CUSTOMER))
            return Pick(request, QString::fromLatin1(typed));
        if (request.id != static_cast<int>(IDD_FAVORITES))
            return std::nullopt;
        for (const auto& assign : assigns) {
            typed = assign.typed;
            QWidget* button = dialog.GetDlgItem(IDC_FAVORITE0 + assign.button)->GetWidget();
            user_input::RightClick(button, button->rect().center(), ID_FAVORITE_ASSIGN);
            // Polls the button's text, so the check also holds if the menu's command is handled
            // after RightClick has returned.
            EXPECT_TRUE(WaitUntil(
                [&] { return dialog.GetDlgItemText(IDC_FAVORITE0 + assign.button) == QString::fromLatin1(assign.typed); }));
            shown << dialog.GetDlgItemText(IDC_FAVORITE0 + assign.button);
        }
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, (QStringList{QString(), QStringLiteral("ZED-77")}));
    EXPECT_EQ(GetFavouriteCustomer(ID_FAVORITE_CUST0 + 2), QString());
    EXPECT_EQ(GetFavouriteCustomer(ID_FAVORITE_CUST0 + 5), QStringLiteral("ZED-77"));
}

TEST_F(Favourites, CancelAfterAssigningAndClearingStillStoresTheEntries)
{
    WriteFileBytes(Profile(), "[FavouriteCustomers]\nButton2=BET01\nButton5=GAM01\n");
    CFavoritesDlg dialog(CFavoritesDlg::kCustomers);
    ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
        if (request.kind != ModalKind::Dialog)
            return std::nullopt;
        if (request.id != static_cast<int>(IDD_FAVORITES))
            return std::nullopt;
        EXPECT_EQ(request.widget->windowTitle(), QStringLiteral("Favorite Customers"));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_FAVORITE0 + 2), QStringLiteral("BET01"));
        // The right button on entry 5 clears it.
        QWidget* button = dialog.GetDlgItem(IDC_FAVORITE0 + 5)->GetWidget();
        user_input::RightClick(button, button->rect().center(), ID_FAVORITE_CLEAR);
        QTest::qWait(0);
        WaitUntil([&] { return dialog.GetDlgItemText(IDC_FAVORITE0 + 5).isEmpty(); }, 2000);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetSelection(), QString());
    EXPECT_EQ(GetFavouriteCustomer(ID_FAVORITE_CUST0 + 2), QStringLiteral("BET01"));
    EXPECT_EQ(GetFavouriteCustomer(ID_FAVORITE_CUST0 + 5), QString()) << "a clear is stored on Cancel too";
    // Clearing leaves the key in the file with nothing after it. The check before this one rules
    // out that the match is the old GAM01 line.
    EXPECT_TRUE(ReadFileBytes(Profile()).contains("Button5=")) << ReadFileBytes(Profile()).constData();
}

TEST_F(Favourites, TheRightButtonElsewhereOpensNoMenu)
{
    CFavoritesDlg dialog(CFavoritesDlg::kCustomers);
    bool besideTheButtons = false;
    bool onAButton = false;
    ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
        if (request.kind == ModalKind::Dialog && request.id == static_cast<int>(IDD_FAVORITES)) {
            besideTheButtons = user_input::RightClick(request.widget, QPoint(2, 2)).has_value();
            // The counterpart on a real button shows that a simulated right click does open the
            // menu here; without it the first check could pass for a click that reached nothing.
            QWidget* button = dialog.GetDlgItem(IDC_FAVORITE0 + 1)->GetWidget();
            onAButton = user_input::RightClick(button, button->rect().center()).has_value();
            return IDCANCEL;
        }
        return std::nullopt;
    });
    dialog.DoModal();
    EXPECT_FALSE(besideTheButtons);
    EXPECT_TRUE(onAButton);
}

TEST_F(Favourites, ATranslatedButtonWordStillFindsEntriesStoredUnderTheBuiltInKey)
{
    WriteFileBytes(Profile(), "[FavouriteInstruments]\nButton3=ACME\n"
                              "[FavouriteCustomers]\nKnopka4=GAM01\n");
    WriteLanguageFile("[RUS:STRINGTABLE]\n#248=Knopka\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    // Stops the test if the translation is not in force, as the Knopka4 entry below is stored
    // under the translated word.
    ASSERT_EQ(MakeLocalizedString(248), QStringLiteral("Knopka"));
    EXPECT_EQ(GetFavouriteInstrument(ID_FAVORITE_INSTR0 + 3), QStringLiteral("ACME"));
    EXPECT_EQ(GetFavouriteCustomer(ID_FAVORITE_CUST0 + 4), QStringLiteral("GAM01"))
        << "an entry a translated program stored is still read";

    // Written back under the built-in key.
    {
        CFavoritesDlg dialog(CFavoritesDlg::kCustomers);
        ScopedModalHook hook([](ModalRequest& request) -> ModalAnswer {
            // IDCANCEL is wrapped because an int and nullopt have no common type for the
            // conditional operator. Opening and cancelling is enough to have the entries written.
            return request.kind == ModalKind::Dialog ? ModalAnswer(IDCANCEL) : std::nullopt;
        });
        dialog.DoModal();
    }
    EXPECT_TRUE(ReadFileBytes(Profile()).contains("Button4=GAM01"));
}

TEST_F(Favourites, BothRowsOfDigitsGiveTheSameEntry)
{
    WriteFileBytes(Profile(), "[FavouriteInstruments]\nButton7=NWND\n[FavouriteCustomers]\nButton7=ALF01\n");
    AccelTable keys;
    ASSERT_TRUE(keys.LoadAccelerators(IDR_ENTRY_KEYS));
    // Builds the message by hand: WM_SYSKEYDOWN is what a key pressed with Alt gives, and wParam
    // holds the virtual key, which differs between the top row's 7 and the number pad's.
    const auto command = [&](UINT message, WPARAM key) {
        MSG msg;
        msg.message = message;
        msg.wParam = key;
        return keys.Match(msg);
    };
    const WORD altSeven = command(WM_SYSKEYDOWN, '7');
    const WORD altPadSeven = command(WM_SYSKEYDOWN, VK_NUMPAD0 + 7);
    EXPECT_EQ(altSeven, ID_FAVORITE_INSTR0 + 7);
    EXPECT_EQ(altPadSeven, altSeven);
    // The matched command goes straight into the lookup. Both sections have a Button7 with
    // different values, so a lookup in the wrong one would show.
    EXPECT_EQ(GetFavouriteInstrument(altPadSeven), QStringLiteral("NWND"));
    EXPECT_EQ(GetFavouriteCustomer(ID_FAVORITE_CUST0 + 7), QStringLiteral("ALF01"));
}

TEST_F(Favourites, ScreenshotOfTheKeypad)
{
    WriteFileBytes(Profile(), "[FavouriteInstruments]\nButton1=NWND\nButton2=ACME\nButton7=BOND26\n");
    CFavoritesDlg dialog(CFavoritesDlg::kInstruments);
    ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
        if (request.kind != ModalKind::Dialog)
            return std::nullopt;
        // Lets pending paint and layout events run before the picture is taken.
        QTest::qWait(50);
        // The picture: the instruments' keypad with the stored entries on their buttons.
        EXPECT_EQ(dialog.GetDlgItemText(IDC_FAVORITE0 + 1), QStringLiteral("NWND"));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_FAVORITE0 + 7), QStringLiteral("BOND26"));
        SaveScreenshot(request.widget, QStringLiteral("favourites.png"));
        return IDCANCEL;
    });
    dialog.DoModal();
}

}  // namespace
