// The favourites' two pickers over the sandbox's settlement pairs and instruments: what each offers, what
// it gives back after OK, and the instrument's full name under the list.
#include "assets/AssignDlgs.h"

#include "assets/resources/AssignDlgSymbols.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/tests/ComboTestSupport.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/AddressWatch.h"
#include "link/Link.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"
#include "tables/TableServices.h"
#include "tables/WholeTable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <memory>
#include <string>

namespace {

// Runs both modal pickers against a sandbox session and checks what they list, what they return
// and the name they show beneath. The fixture starts the exchange, logs in and publishes a global
// instruments table. A test then builds a picker on the shared registry and passes RunFilled a
// step, which the modal hook calls from inside DoModal. The step drives the widgets and ends the
// dialog by OK or by closing it. Whatever it captured is checked once DoModal has returned.
class AssignPickers : public LanguageFileTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the resources and services
        // registered here live within its lifetime.
        LanguageFileTest::SetUp();
        RegisterAssignDlgResources();
        SetTableServices(&services);
        std::string error;
        // A failed ASSERT leaves SetUp and skips the test body, but TearDown still runs. It must
        // therefore cope with a half-built fixture, for instance with globalIssues still null.
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        // The lists are tried on every firm's rows: the session is an administrator's, whose streams
        // carry them all (a member's carry its own firm's and the market's).
        sandbox.Exchange().SetAdministrators({"ALFA@trader1"});
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
        // The global instruments table knows two of the sandbox's instruments only.
        globalIssues = std::make_unique<WholeTable<CIssuesWideDataObject>>(false);
        int id = 1;
        // Ids count up from 1: NWND gets 1 and BOND26 gets 2. The other instruments in the
        // picker's list, ACME among them, have no row here, which is how the tests reach the case
        // of a missing full name.
        for (const auto& [name, fullName] : {std::pair{"NWND", "Northwind Traders Inc."},
                                             std::pair{"BOND26", "Sandbox Treasury 5% 2026"}}) {
            CIssuesWideItem item(QString::fromLatin1(name));
            item.id = id++;
            item.full_name = QString::fromLatin1(fullName);
            item.deleted = ' ';
            globalIssues->InsertItem(item);
        }
        // The global is a plain pointer to a table that the fixture still owns. It is published
        // after the rows are in, so a picker finds both names from its first lookup.
        g_pIssuesWideDataObject = globalIssues.get();
    }
    void TearDown() override
    {
        // Cleared before the table is destroyed, so that nothing can reach a dead table through
        // the global.
        g_pIssuesWideDataObject = nullptr;
        globalIssues.reset();
        sandbox.Stop();
        SetTableServices(nullptr);
        LanguageFileTest::TearDown();
    }

    // Matches on both the kind and the template id, so the hook leaves a request from any other
    // dialog or message alone.
    static bool IsPicker(const ModalRequest& request, UINT id)
    {
        return request.kind == ModalKind::Dialog && request.id == static_cast<int>(id);
    }
    // The cast gives null when the control's widget is no QComboBox, and the callers use the
    // result unchecked, so both pickers must keep a combo box behind these controls.
    static QComboBox* ComboOf(Window& control) { return qobject_cast<QComboBox*>(control.GetWidget()); }
    static QStringList Items(QComboBox* combo) { return combo_test::Items(combo); }
    static void Choose(QComboBox* combo, const QString& text) { combo_test::Choose(combo, text); }
    static void PressOk(QWidget* dialog)
    {
        // The button is found by its exact caption, so a changed or translated caption ends in the
        // failure below. Returning right after the click keeps the loop off buttons of a dialog
        // that has just ended.
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->text() == QStringLiteral("OK")) {
                button->click();
                return;
            }
        ADD_FAILURE() << "no OK button";
    }
    // Runs the picker modally; the step runs once its list has the expected number of items.
    template <class Picker>
    int RunFilled(Picker& picker, UINT templateId, QComboBox* (*combo)(Picker&), int items,
                  const std::function<void(QWidget*)>& step)
    {
        // The hook lives until RunFilled returns and so covers the whole of DoModal. It captures
        // locals by reference, which is sound because it cannot outlive them.
        ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
            if (!IsPicker(request, templateId))
                return std::nullopt;
            // The test is "at least", so 0 items means no waiting at all; the held-list test
            // depends on that. After a time-out the failure is recorded and the step still runs,
            // because the step is what closes the dialog.
            if (!WaitUntil([&] { return combo(picker)->count() >= items; }))
                ADD_FAILURE() << "the list has " << combo(picker)->count() << " items";
            step(request.widget);
            // No answer is forced here: the result comes from what the step did to the dialog,
            // such as IDOK after PressOk.
            return std::nullopt;
        });
        return static_cast<int>(picker.DoModal());
    }
    // These two are static so that their addresses fit RunFilled's plain function pointer, through
    // which it counts the items of either picker.
    static QComboBox* InstrumentCombo(CAssignInstrDlg& picker) { return ComboOf(picker.GetInstrumentCombo()); }
    static QComboBox* CustomerCombo(CAssignCustomerDlg& picker) { return ComboOf(picker.GetCustomerCombo()); }

    // The sandbox's instruments after the blank "no instrument".
    static constexpr int kInstrumentItems = 7;
    // The customer list has no blank item: four pairs make four items, while six instruments and
    // the blank make seven.
    static constexpr int kCustomerItems = 4;

    CToolkitTableServices services;
    // Declared before the registry, which keeps its address. Members die in reverse order, so the
    // watch outlasts the registry, and the registry outlasts the session opened on it.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
    std::unique_ptr<WholeTable<CIssuesWideDataObject>> globalIssues;
};

TEST_F(AssignPickers, TheInstrumentPickerOffersABlankThenTheInstrumentsUnderItsCaption)
{
    CAssignInstrDlg picker(QStringLiteral("Assign instrument for button #4"), nullptr, registry);
    QString caption;
    QStringList items;
    RunFilled<CAssignInstrDlg>(picker, IDD_ASSIGN_INSTR, &InstrumentCombo, kInstrumentItems, [&](QWidget* dialog) {
        // Copied while the dialog is open, since the checks come after it has gone.
        caption = dialog->windowTitle();
        items = Items(InstrumentCombo(picker));
        dialog->close();
    });
    EXPECT_EQ(caption, QStringLiteral("Assign instrument for button #4"));
    // The blank item is a single space, not an empty string, and the instruments follow in
    // alphabetical order.
    EXPECT_EQ(items, (QStringList{" ", "ACME", "BOND26", "GULD28", "IPO27", "NWND", "REPO1"}));
}

TEST_F(AssignPickers, TheFullNameLineFollowsTheChosenInstrumentAndTheResultIsTheLastChoice)
{
    // All the steps run in one open dialog, so each must replace what the last one left. NWND
    // comes back at the end to show that the name returns after the blank item has cleared it.
    const struct {
        const char* chosen;
        const char* result;
        const char* fullName;
    } steps[] = {
        {"NWND", "NWND", "Northwind Traders Inc."},
        {"ACME", "ACME", ""},  // the global instruments table lacks it
        {"BOND26", "BOND26", "Sandbox Treasury 5% 2026"},
        {" ", "", ""},  // the blank item: no instrument
        {"NWND", "NWND", "Northwind Traders Inc."},
    };
    CAssignInstrDlg picker(QStringLiteral("Assign instrument for button #1"), nullptr, registry);
    const int answer =
        RunFilled<CAssignInstrDlg>(picker, IDD_ASSIGN_INSTR, &InstrumentCombo, kInstrumentItems, [&](QWidget* dialog) {
            EXPECT_EQ(picker.GetDlgItemText(IDC_ASSIGN_FULLNAME), QString()) << "nothing chosen yet";
            for (const auto& step : steps) {
                SCOPED_TRACE(step.chosen);
                Choose(InstrumentCombo(picker), QString::fromLatin1(step.chosen));
                // Read while the dialog is still open: the result follows each choice and does not
                // wait for OK. The blank item " " comes back as an empty text.
                EXPECT_EQ(picker.GetResult(), QString::fromLatin1(step.result));
                EXPECT_EQ(picker.GetDlgItemText(IDC_ASSIGN_FULLNAME), QString::fromLatin1(step.fullName));
            }
            PressOk(dialog);
        });
    EXPECT_EQ(answer, IDOK);
    // The picker still gives its result and description after the dialog has ended, which is when
    // a caller reads them.
    EXPECT_EQ(picker.GetResult(), QStringLiteral("NWND"));
    EXPECT_EQ(picker.GetDescription(), QStringLiteral("Northwind Traders Inc."));
}

TEST_F(AssignPickers, OkWithoutAChoiceGivesAnEmptyText)
{
    {
        // The inner blocks destroy the first picker before the second is built. PressOk already
        // has the signature of a step, so it is passed as it is.
        CAssignInstrDlg picker(QStringLiteral("Assign instrument for button #2"), nullptr, registry);
        EXPECT_EQ(RunFilled<CAssignInstrDlg>(picker, IDD_ASSIGN_INSTR, &InstrumentCombo, kInstrumentItems, &PressOk),
                  IDOK);
        EXPECT_EQ(picker.GetResult(), QString());
    }
    {
        CAssignCustomerDlg picker(QStringLiteral("Assign customer for button #2"), nullptr, registry);
        EXPECT_EQ(RunFilled<CAssignCustomerDlg>(picker, IDD_ASSIGN_CUSTOMER, &CustomerCombo, kCustomerItems, &PressOk),
                  IDOK);
        // Four pairs are listed, yet none is taken by default.
        EXPECT_EQ(picker.GetResult(), QString());
    }
}

TEST_F(AssignPickers, TheCustomerPickerOffersEveryPairAndTakesAChosenOneOrOneTypedByHandUnchanged)
{
    const struct {
        const char* chosen;  // an item of the list, or null
        const char* typed;   // then typed over the edit, or null
        const char* result;
    } cases[] = {
        {"BET01", nullptr, "BET01"},
        {nullptr, "ZED-77", "ZED-77"},
        {"GAM01", "ZED-77", "ZED-77"},  // the edit's text at OK is what counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // A new picker for each case, so no text carries over from the case before.
        CAssignCustomerDlg picker(QStringLiteral("Assign customer for button #3"), nullptr, registry);
        QString caption;
        QStringList items;
        const int answer =
            RunFilled<CAssignCustomerDlg>(picker, IDD_ASSIGN_CUSTOMER, &CustomerCombo, kCustomerItems, [&](QWidget* dialog) {
                caption = dialog->windowTitle();
                QComboBox* combo = CustomerCombo(picker);
                items = Items(combo);
                EXPECT_TRUE(combo->isVisible());
                if (c.chosen)
                    Choose(combo, QString::fromLatin1(c.chosen));
                if (c.typed) {
                    // Cleared first, because typing adds to the text already there: after GAM01
                    // was chosen, the keys of ZED-77 would otherwise join it instead of replacing
                    // it.
                    combo->lineEdit()->clear();
                    QTest::keyClicks(combo->lineEdit(), QString::fromLatin1(c.typed));
                }
                PressOk(dialog);
            });
        EXPECT_EQ(answer, IDOK);
        EXPECT_EQ(caption, QStringLiteral("Assign customer for button #3"));
        EXPECT_EQ(items, (QStringList{"ALF01", "ALF02", "BET01", "GAM01"}));
        EXPECT_EQ(picker.GetResult(), QString::fromLatin1(c.result));
    }
}

TEST_F(AssignPickers, AListTheExchangeSendsOnlyAfterThePickerOpenedIsShownWhenItArrives)
{
    for (const bool instruments : {true, false}) {
        SCOPED_TRACE(instruments ? "instruments" : "customers");
        // The hold must be in place before the picker is built, or its list could arrive before
        // the first count. It is set again on each turn because the step releases it.
        sandbox.Exchange().HoldLoads(0);
        int before = -1;
        QStringList after;
        // Counts the items while the list is held, then releases it and waits for the exact
        // number. The wait runs inside the modal dialog, so the items have to reach a picker that
        // is already open.
        const auto step = [&](QComboBox* combo, int items) {
            before = combo->count();
            sandbox.Exchange().ReleaseLoads();
            EXPECT_TRUE(WaitUntil([&] { return combo->count() == items; })) << combo->count();
            after = Items(combo);
        };
        if (instruments) {
            CAssignInstrDlg picker(QStringLiteral("Assign instrument for button #6"), nullptr, registry);
            // Passes 0 items so that the step runs at once; waiting for all seven would time out,
            // as the step itself releases them.
            RunFilled<CAssignInstrDlg>(picker, IDD_ASSIGN_INSTR, &InstrumentCombo, 0, [&](QWidget* dialog) {
                step(InstrumentCombo(picker), kInstrumentItems);
                dialog->close();
            });
            EXPECT_EQ(before, 1) << "the blank alone while the exchange holds the list";
        } else {
            CAssignCustomerDlg picker(QStringLiteral("Assign customer for button #6"), nullptr, registry);
            RunFilled<CAssignCustomerDlg>(picker, IDD_ASSIGN_CUSTOMER, &CustomerCombo, 0, [&](QWidget* dialog) {
                step(CustomerCombo(picker), kCustomerItems);
                dialog->close();
            });
            // Without a blank item of its own, the customer list is empty until the pairs arrive.
            EXPECT_EQ(before, 0);
        }
        EXPECT_EQ(after.size(), instruments ? kInstrumentItems : kCustomerItems);
    }
}

TEST_F(AssignPickers, ScreenshotsOfBothPickers)
{
    {
        CAssignInstrDlg picker(QStringLiteral("Assign instrument for button #7"), nullptr, registry);
        // Waits for the full list so that the picture shows a filled picker with a chosen item.
        // Nothing is compared here: failures can come just from the helpers.
        RunFilled<CAssignInstrDlg>(picker, IDD_ASSIGN_INSTR, &InstrumentCombo, kInstrumentItems, [&](QWidget* dialog) {
            Choose(InstrumentCombo(picker), QStringLiteral("NWND"));
            SaveScreenshot(dialog, QStringLiteral("assign-instrument.png"));
            dialog->close();
        });
    }
    {
        CAssignCustomerDlg picker(QStringLiteral("Assign customer for button #7"), nullptr, registry);
        RunFilled<CAssignCustomerDlg>(picker, IDD_ASSIGN_CUSTOMER, &CustomerCombo, kCustomerItems, [&](QWidget* dialog) {
            Choose(CustomerCombo(picker), QStringLiteral("BET01"));
            SaveScreenshot(dialog, QStringLiteral("assign-customer.png"));
            dialog->close();
        });
    }
}

}  // namespace
