// The options sheet's "Trade Report" page offscreen in a sheet of its own: what it shows without
// settings, that only Apply writes, and that the trade report page takes the applied values at its next
// use.
#include "trades/TradeRptPg.h"
#include "trades/tests/TradePageTestSupport.h"

#include "platform/os/Profile.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/PropertySheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QSignalBlocker>

namespace trade_dlg_test {
namespace {

// Drives the options page through its real controls and judges the result by the profile file.
// OpenSheet builds the page and the sheet around it, and must run before the helpers that look up
// a control or Apply, since these dereference the two pointers. Select and ClickBox change
// controls as a user would, ClickApply commits, and ProfileBytes and Stored read back what was
// written. The fixture owns both objects, and CloseSheet releases them.
class TradeRptPgTest : public TradeDlgTest {
protected:
    // A sheet holding the page, shown; the page made.
    void OpenSheet()
    {
        optionsPage = std::make_unique<CTradeRptPg>();
        sheet = std::make_unique<PropertySheet>(QStringLiteral("Options"));
        sheet->AddPage(optionsPage.get());
        ASSERT_TRUE(sheet->Create(nullptr));
        ASSERT_TRUE(optionsPage->GetSafeHwnd());
    }
    // May run twice, as when a test closes the sheet itself and TearDown follows: the null check
    // makes the second call do nothing. The window is destroyed first, then the sheet is released
    // before the page, because the sheet was given only a raw pointer to it.
    void CloseSheet()
    {
        if (sheet && sheet->GetSafeHwnd())
            sheet->DestroyWindow();
        sheet.reset();
        optionsPage.reset();
    }
    void TearDown() override
    {
        CloseSheet();
        TradeDlgTest::TearDown();
    }
    QString ComboText(int id) { return optionsPage->GetDlgItem(id)->GetWindowText(); }
    bool Checked(int id)
    {
        return qobject_cast<QAbstractButton*>(optionsPage->GetDlgItem(id)->GetWidget())->isChecked();
    }
    void ClickBox(int id) { qobject_cast<QAbstractButton*>(optionsPage->GetDlgItem(id)->GetWidget())->click(); }
    // A failed ASSERT here leaves only this helper, so the calling test runs on with the selection
    // unchanged.
    void Select(int id, const QString& text)
    {
        Window* combo = optionsPage->GetDlgItem(id);
        auto* box = qobject_cast<QComboBox*>(combo->GetWidget());
        ASSERT_NE(box, nullptr);
        const int at = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(at, 0) << text.toStdString();
        {
            // With the box's signals blocked, the index change itself announces nothing; the page
            // hears of it through the one CBN_SELCHANGE sent below.
            const QSignalBlocker block(box);
            box->setCurrentIndex(at);
        }
        optionsPage->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                                 static_cast<LPARAM>(combo->GetSafeHwnd().ToParam()));
    }
    // An unreadable file gives an empty array, so two failed reads would compare equal.
    QByteArray ProfileBytes()
    {
        QFile file(app->m_pszProfileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString Stored(const char* key)
    {
        return ReadProfileString(QStringLiteral("TradeReport"), QString::fromLatin1(key), QStringLiteral("<none>"));
    }
    bool ApplyEnabled() { return sheet->GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled() != FALSE; }
    void ClickApply() { ClickButton(sheet->GetDlgItem(ID_APPLY_NOW)); }

    std::unique_ptr<CTradeRptPg> optionsPage;
    std::unique_ptr<PropertySheet> sheet;
};

TEST_F(TradeRptPgTest, WithoutItsSectionThePageShowsTheDefaultsAndClosingWithoutApplyWritesNothing)
{
    // Puts known content in the profile outside the page's section, so the byte comparison at the
    // end has something to compare.
    WriteSetting("Other", "Key", "1");
    const QByteArray before = ProfileBytes();
    OpenSheet();
    EXPECT_EQ(optionsPage->GetCaption(), QStringLiteral("Trade Report"));
    EXPECT_EQ(ComboText(IDC_DEFSTTLCUR), QStringLiteral("USD"));
    EXPECT_EQ(ComboText(IDC_SCHEME), QStringLiteral("PVD"));
    EXPECT_TRUE(Checked(IDC_SWITCHCURR));
    EXPECT_FALSE(Checked(IDC_CONFDEL));
    EXPECT_FALSE(ApplyEnabled());
    const QStringList shown = ShownTexts(sheet->GetWidget());
    for (const char* text : {"Default Settle curr. for Classic Market instruments:", "Replace CCP scheme with:",
                             "Switch Settle curr. to RUR if Price curr. is RUR", "Confirm deleting"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(text))) << text;

    Select(IDC_DEFSTTLCUR, QStringLiteral("RUR"));
    ClickBox(IDC_CONFDEL);
    EXPECT_TRUE(ApplyEnabled()) << "a change enables Apply";
    EXPECT_EQ(optionsPage->m_bModified, 1);
    EXPECT_EQ(optionsPage->m_strDefSttlCurCls, QStringLiteral("RUR")) << "the controls are read at once";
    CloseSheet();
    EXPECT_EQ(ProfileBytes(), before) << "closed without Apply or OK";
}

TEST_F(TradeRptPgTest, ApplyWritesTheFourKeysAndTheBlankSchemeAsOneBlank)
{
    OpenSheet();
    Select(IDC_SCHEME, QStringLiteral(" "));
    // The box starts checked, so one click clears it and "0" is stored. The currency and ConfDel
    // stay untouched, yet their keys are expected too: Apply writes unchanged values as well.
    ClickBox(IDC_SWITCHCURR);
    ASSERT_TRUE(ApplyEnabled());
    ClickApply();
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_EQ(optionsPage->m_bModified, 0);
    // Looks at the raw line, where the single blank before the line end is visible, with either
    // line ending.
    EXPECT_TRUE(ProfileBytes().contains("ReplaceSchemeWith= \n") || ProfileBytes().contains("ReplaceSchemeWith= \r\n"))
        << ProfileBytes().toStdString();
    EXPECT_EQ(Stored("DefSttlCurCls"), QStringLiteral("USD"));
    EXPECT_EQ(Stored("SwitchCurr"), QStringLiteral("0"));
    EXPECT_EQ(Stored("ConfDel"), QStringLiteral("0"));
}

TEST_F(TradeRptPgTest, TheTradeReportPageTakesTheAppliedValuesAtItsNextUse)
{
    // The report page exists before the options change, so the new values must reach a page
    // already in use.
    MakePage();
    FillNewReport();
    OpenSheet();
    Select(IDC_SCHEME, QStringLiteral("DCC"));
    ClickBox(IDC_CONFDEL);
    ClickApply();
    EXPECT_EQ(optionsPage->m_bModified, 0) << "applied";
    CloseSheet();

    // An instrument of the order book takes the applied scheme in place of "CCP".
    Choose("NWND");
    EXPECT_EQ(page->Model().f.reg, QStringLiteral("DCC"));
    // Deleting a report now asks first; No sends nothing.
    LoadAs(kTradeNEW, 1);
    ASSERT_TRUE(Enabled(IDC_DELETE));
    int asked = 0;
    {
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::MessageBox)
                return std::nullopt;
            ++asked;
            return IDNO;
        });
        // Runs while the hook is in scope, so the question is answered at once with No.
        Press(IDC_DELETE);
    }
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(page->sent.empty());
}

}  // namespace
}  // namespace trade_dlg_test
