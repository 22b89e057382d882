// The options sheet's "Repo" page offscreen in a sheet of its own: the defaults without settings on the
// page and from the readers, the prefix choice of a stored regime, a regime the lists lack left stored
// by Apply, a currency the currency list lacks shown and kept, and Apply writing the four keys.
#include "orders/RepoOrderPage.h"
#include "orders/tests/RepoOrderTestSupport.h"

#include "toolkit/tests/ToolkitTestSupport.h"

#include "platform/os/Profile.h"
#include "platform/ui/PropertySheet.h"
#include "tables/CurrencyDataObject.h"

#include <QComboBox>
#include <QFile>
#include <QSignalBlocker>

#include <gtest/gtest.h>

namespace repo_order_test {
namespace {

// Drives a real page inside a real sheet and checks it against the user's profile. A test writes
// settings first and then opens the sheet, since the page takes its choices from the profile and
// its currencies from the table behind g_pPaymentCurrencyDataObject. Select plays a user's choice
// as a command message, Apply stores the choices, and Stored and the reader functions show what
// arrived. The currency table has to be loaded before the page opens and to outlive it.
class RepoOrderPageTest : public RepoSandboxTest {
protected:
    void SetUp() override
    {
        RepoSandboxTest::SetUp();
        payment = std::make_unique<WholeTable<CPaymentCurrencyDataObject>>(registry);
        // A closed table has to be reopened before it can load; one already opened by its
        // construction is left as it is.
        if (payment->State() == kDsClosed)
            payment->Reopen();
        // The global is set after the wait, so a page opened by the test finds a loaded currency
        // list; if the wait fails, gtest skips the test body.
        ASSERT_TRUE(WaitUntil([&] { return payment->IsSynchronized(); }));
        g_pPaymentCurrencyDataObject = payment.get();
    }
    void TearDown() override
    {
        // The sheet goes first because its page works with the currency table; then the global is
        // cleared before the table it points to is destroyed.
        CloseSheet();
        g_pPaymentCurrencyDataObject = nullptr;
        payment.reset();
        RepoSandboxTest::TearDown();
    }
    void OpenSheet()
    {
        page = std::make_unique<CRepoOrderPage>();
        sheet = std::make_unique<PropertySheet>(QStringLiteral("Options"));
        sheet->AddPage(page.get());
        ASSERT_TRUE(sheet->Create(nullptr));
        ASSERT_TRUE(page->GetSafeHwnd());
    }
    void CloseSheet()
    {
        // Window, sheet, page is the order of release: the sheet was given a bare pointer to the
        // page. A second call finds both pointers null and does nothing, so a test may close the
        // sheet itself before TearDown does.
        if (sheet && sheet->GetSafeHwnd())
            sheet->DestroyWindow();
        sheet.reset();
        page.reset();
    }
    QComboBox* Box(int id) { return qobject_cast<QComboBox*>(page->GetDlgItem(id)->GetWidget()); }
    QString Shown(int id) { return Box(id)->currentIndex() < 0 ? QString() : Box(id)->currentText(); }
    QStringList Items(int id)
    {
        QStringList items;
        for (int i = 0; i < Box(id)->count(); ++i)
            items << Box(id)->itemText(i);
        return items;
    }
    void Select(int id, const QString& text)
    {
        QComboBox* box = Box(id);
        // The whole text has to match, so asking for 1 cannot land on 10.
        const int at = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(at, 0) << text.toStdString();
        {
            // Qt's own signals are held back during the change, so the page hears of it through
            // the message below and not twice.
            const QSignalBlocker block(box);
            box->setCurrentIndex(at);
        }
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                          static_cast<LPARAM>(page->GetDlgItem(id)->GetSafeHwnd().ToParam()));
    }
    QString Stored(const char* key)
    {
        return ReadProfileString(QStringLiteral("RepoOrder"), QString::fromLatin1(key), QStringLiteral("<none>"));
    }
    QByteArray ProfileBytes()
    {
        QFile file(app->m_pszProfileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool ApplyEnabled() { return sheet->GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled() != FALSE; }

    std::unique_ptr<WholeTable<CPaymentCurrencyDataObject>> payment;
    std::unique_ptr<CRepoOrderPage> page;
    std::unique_ptr<PropertySheet> sheet;
};

TEST_F(RepoOrderPageTest, WithoutItsSectionThePageAndTheReadersGiveTheDefaults)
{
    EXPECT_EQ(GetDefClassicReg(), QStringLiteral("PVD"));
    EXPECT_EQ(GetDefNonClassicReg(), QStringLiteral("HVN"));
    EXPECT_EQ(GetDefReg4Grp(), QStringLiteral("HVN"));
    EXPECT_EQ(GetDefSettlCurrGrp(), QStringLiteral("RUR"));
    // An unrelated key puts content in the profile, so the comparison at the end covers a file the
    // page could have changed.
    WriteSetting("Other", "Key", "1");
    const QByteArray before = ProfileBytes();
    OpenSheet();
    EXPECT_EQ(page->GetCaption(), QStringLiteral("Repo"));
    EXPECT_EQ(Shown(IDC_ROP_CLASSICREG), QStringLiteral("PVD"));
    EXPECT_EQ(Shown(IDC_ROP_NONCLASSICREG), QStringLiteral("HVN"));
    EXPECT_EQ(Shown(IDC_DEFREG4GRP), QStringLiteral("HVN"));
    EXPECT_EQ(Shown(IDC_DEFSETTLCURRGRP), QStringLiteral("RUR"));
    // PVD is shown though QDZ stands first, so the default is looked up by its text rather than
    // taken from the top of the list.
    EXPECT_EQ(Items(IDC_ROP_CLASSICREG), QStringList({"QDZ", "PVD", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(Items(IDC_ROP_NONCLASSICREG), QStringList({"QDZ", "HVN"}));
    EXPECT_EQ(Items(IDC_DEFREG4GRP),
              QStringList({"HVN", "QDZ", "PVD", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_TRUE(Items(IDC_DEFSETTLCURRGRP).contains(QStringLiteral("USD"))) << "the payment currencies";
    const QStringList shown = ShownTexts(sheet->GetWidget());
    for (const char* text : {"Default Reg for classic repo orders:", "Default Reg for non-classic repo orders:",
                             "Default Reg for groups of instruments:",
                             "Default Settl curr for groups of instruments :"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(text))) << text;
    EXPECT_FALSE(ApplyEnabled());
    Select(IDC_ROP_NONCLASSICREG, QStringLiteral("QDZ"));
    EXPECT_TRUE(ApplyEnabled()) << "a change enables Apply";
    CloseSheet();
    EXPECT_EQ(ProfileBytes(), before) << "closed without Apply";
}

TEST_F(RepoOrderPageTest, AStoredRegimeIsChosenByItsPrefixAndApplyWritesTheFourKeys)
{
    // Both 1 and 10 begin with the stored 1. The list has 1 at index 2 and 10 at index 11, so a
    // search from the top meets 1 first.
    WriteSetting("RepoOrder", "DefClassicReg", "1");
    WriteSetting("RepoOrder", "DefReg4Grp", "10");
    OpenSheet();
    EXPECT_EQ(Shown(IDC_ROP_CLASSICREG), QStringLiteral("1")) << "the first item beginning with 1, not 10";
    EXPECT_EQ(Shown(IDC_DEFREG4GRP), QStringLiteral("10"));
    Select(IDC_ROP_CLASSICREG, QStringLiteral("QDZ"));
    Select(IDC_DEFSETTLCURRGRP, QStringLiteral("EUR"));
    ASSERT_TRUE(sheet->Apply());
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_EQ(Stored("DefClassicReg"), QStringLiteral("QDZ"));
    // This key was not stored before and its box was not touched; Apply writes the shown default.
    EXPECT_EQ(Stored("DefNonClassicReg"), QStringLiteral("HVN"));
    EXPECT_EQ(Stored("DefReg4Grp"), QStringLiteral("10"));
    EXPECT_EQ(Stored("DefSettlCurrGrp"), QStringLiteral("EUR"));
    EXPECT_EQ(GetDefClassicReg(), QStringLiteral("QDZ")) << "the readers read the applied values";
    EXPECT_EQ(GetDefSettlCurrGrp(), QStringLiteral("EUR"));
}

TEST_F(RepoOrderPageTest, AnUnlistedRegimeSurvivesApplyAndAnUnlistedCurrencyIsShownAndKept)
{
    WriteSetting("RepoOrder", "DefNonClassicReg", "PVD");
    WriteSetting("RepoOrder", "DefSettlCurrGrp", "XAU");
    OpenSheet();
    EXPECT_EQ(Box(IDC_ROP_NONCLASSICREG)->currentIndex(), -1) << "PVD is not offered for non-classic orders";
    EXPECT_EQ(Shown(IDC_DEFSETTLCURRGRP), QStringLiteral("XAU"));
    // Apply made for another of the page's choices.
    Select(IDC_ROP_CLASSICREG, QStringLiteral("2"));
    ASSERT_TRUE(sheet->Apply());
    // The box is still at -1 here; storing its empty text would wipe out PVD.
    EXPECT_EQ(Stored("DefNonClassicReg"), QStringLiteral("PVD")) << "the trader's setting is not lost";
    EXPECT_EQ(Stored("DefSettlCurrGrp"), QStringLiteral("XAU"));
    EXPECT_EQ(Stored("DefClassicReg"), QStringLiteral("2"));
    EXPECT_EQ(GetDefNonClassicReg(), QStringLiteral("PVD"));
}

}  // namespace
}  // namespace repo_order_test
