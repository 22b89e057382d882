// The "I/O History" dialog offscreen over the sandbox: what the filter offers, which movements it lists and
// how ("-CL" for a fixed asset), the return button only on a delivery, drops only on the filter, and the
// return of a delivery made on the withdrawal page, checked in the exchange's record, with its confirmation,
// a refusal and a missing firm.
#include "assets/tests/AssetWithDrawTestSupport.h"

#include "toolkit/tests/ComboTestSupport.h"
#include "toolkit/tests/ControlHost.h"

#include "toolkit/colours/AppColorTable.h"

#include "tables/DataDriver.h"

namespace asset_withdraw_test {
namespace {

// A record held by a drop.
class HeldRecords : public RecordDataObject {
public:
    // Serialises the records at once and keeps the block, so the driver passed in may be a
    // temporary that is gone by the time the drop is examined.
    explicit HeldRecords(const CDataDriver& records) : m_block(records.Serialize()) {}
    std::optional<DataBlock> GetRecordBlock() const override { return m_block; }

private:
    DataBlock m_block;
};

// Builds the smallest record the drops need: one row with the single column issue_name. The column
// and the row are added before the text is set, since cell 0, 0 doesn't exist until then.
CDataDriver HistoryRecord(const char* issueName)
{
    CDataDriver records;
    records.SetTableName(QStringLiteral("AssetIO"));
    records.SetClassTag(QStringLiteral("class_CAssetsHistoryItem"));
    records.AddColumn(QStringLiteral("issue_name"), kColTextA, 0, 0);
    records.AddRows(1);
    records.SetString(0, 0, QString::fromLatin1(issueName));
    return records;
}

class AssetsHistoryTest : public AssetWithDrawTest {
protected:
    void TearDown() override
    {
        // The dialog goes before the base class clears the global table pointers and frees the
        // tables, so that it never outlives the data it shows.
        dialog.reset();
        AssetWithDrawTest::TearDown();
    }
    // Adds the row on the exchange side and returns the id given to it there. The row reaches the
    // history table later through the stream, so callers wait for it before using the id. Failures
    // are reported with EXPECT because gtest's ASSERT can't be used in a function that returns a
    // value.
    std::uint32_t AddMovement(const char* name, char kind, const char* free, int status, const char* pair = "ALF01")
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow(
            "AssetIO",
            {{"moment", "2026/12/15 09:00:00.00"}, {"firm_name", "ALFA"}, {"settl_pair", pair}, {"depo_accounts", "A"},
             {"name", name}, {"i_code", kNoIssueCode}, {"active_type", std::string(1, kind)}, {"code", "DEPO"},
             {"acct_num", "D-0001"}, {"free", free}, {"opcode", "F"}, {"ext_id", "0"}, {"status", std::to_string(status)}},
            &id, &error))
            << error;
        return id;
    }
    CAssetsHistoryDlg& MakeDialog()
    {
        dialog = std::make_unique<CAssetsHistoryDlg>();
        EXPECT_TRUE(dialog->Create(IDD_ASSETS_HISTORY, nullptr));
        dialog->ShowWindow(SW_SHOW);
        return *dialog;
    }
    // The instrument keys the list shows, in its order.
    QStringList Listed()
    {
        // Reads the table rather than the painted list. That works for the filter tests because
        // the filter narrows the rows of the table itself.
        QStringList names;
        for (const CAssetsHistoryItem& item : history->Rows())
            names << item.GetDisplayName();
        return names;
    }
    // Focuses the movement's row as the user's click does.
    void Focus(std::uint32_t id)
    {
        // A row added just before may not have arrived yet. The index is looked up again after the
        // wait, because a position holds only until the next row is inserted.
        ASSERT_TRUE(WaitUntil([&] { return history->FindIndexById(static_cast<int>(id)) >= 0; }));
        dialog->ListWnd().GetListWindow().SetFocusRow(history->FindIndexById(static_cast<int>(id)), TRUE);
    }
    // Sends a real mouse click to the widget, so a disabled or unconnected button would show up as
    // a missing effect.
    void Click(int id) { QTest::mouseClick(dialog->GetDlgItem(id)->GetWidget(), Qt::LeftButton); }
    bool ReturnEnabled() { return dialog->GetDlgItem(IDC_AH_RETURN)->IsWindowEnabled() != FALSE; }
    QStringList Offered()
    {
        QStringList items;
        for (int i = 0; i < dialog->FilterCombo().GetCount(); ++i)
            items << dialog->FilterCombo().GetLBText(i);
        return items;
    }

    std::unique_ptr<CAssetsHistoryDlg> dialog;
};

TEST_F(AssetsHistoryTest, TheFilterOffersTheCurrenciesButPctThenTheInstruments)
{
    MakeDialog();
    const QStringList offered = Offered();
    EXPECT_FALSE(offered.contains(QStringLiteral("PCT")));
    for (const char* code : {"USD", "EUR", "GBP", "CHF", "KRNX"})
        EXPECT_TRUE(offered.contains(QString::fromLatin1(code))) << code;
    // The loop above has to find CHF first: indexOf gives -1 for a missing entry, which would
    // satisfy this comparison too.
    EXPECT_LT(offered.indexOf(QStringLiteral("CHF")), offered.indexOf(QStringLiteral("KRNX")));
}

TEST_F(AssetsHistoryTest, MovementsAreListedByTheirInstrumentKeyAndFoundByIt)
{
    // Kind L is what adds the suffix: the name USD is listed as USD-CL, a key distinct from that
    // of a plain USD movement.
    AddMovement("USD", 'L', "5.00", 0);
    AddMovement("", 'M', "7.00", 0);
    MakeDialog();
    ASSERT_TRUE(WaitUntil([&] { return Listed().contains(QStringLiteral("USD-CL")); }));
    EXPECT_FALSE(Listed().contains(QString())) << "a movement without a name is never listed";
    EXPECT_TRUE(Listed().contains(QStringLiteral("NWND")));

    // A history record dropped on the filter narrows the list to its instrument key.
    CDataDriver dropped = HistoryRecord("USD-CL");
    // Calls the drop handler directly, with no drag; whether a position accepts a drop is the
    // matter of CanAcceptData in the next test. The result 1 means the record was taken.
    EXPECT_EQ(dialog->OnDataDropped(&dropped, 0, 0), 1);
    EXPECT_EQ(dialog->Filter(), QStringLiteral("USD-CL"));
    ASSERT_TRUE(WaitUntil([&] { return Listed() == QStringList{QStringLiteral("USD-CL")}; })) << Listed().join(u',').toStdString();
    // "&All" lists everything again.
    Click(IDC_AH_ALL);
    // The filter changes at once, but the rows come back later and have to be waited for.
    EXPECT_TRUE(dialog->Filter().isEmpty());
    EXPECT_TRUE(WaitUntil([&] { return Listed().contains(QStringLiteral("NWND")) && Listed().contains(QStringLiteral("USD-CL")); }));
    // A currency chosen in the combo.
    combo_test::Choose(qobject_cast<QComboBox*>(dialog->FilterCombo().GetWidget()), QStringLiteral("USD"));
    // The filter compares the whole key: with USD chosen, the USD-CL movement added above must not
    // appear.
    EXPECT_TRUE(WaitUntil([&] { return Listed() == QStringList{QStringLiteral("USD")}; })) << Listed().join(u',').toStdString();
}

TEST_F(AssetsHistoryTest, ReturnIsOfferedOnlyOnADeliveryAndDropsCountOnlyOnTheFilter)
{
    // The two movements differ only in status, 14 against 15, so the status alone decides whether
    // the button is enabled.
    const std::uint32_t delivered = AddMovement("KRNX", 'I', "40.00", 14);
    const std::uint32_t returned = AddMovement("KRNX", 'I', "40.00", 15);
    MakeDialog();
    EXPECT_FALSE(ReturnEnabled());
    Focus(delivered);
    EXPECT_TRUE(WaitUntil([&] { return ReturnEnabled(); }));
    // Comes after the delivery on purpose: the button is on by then, so the wait proves that
    // moving the focus turns it off.
    Focus(returned);
    EXPECT_TRUE(WaitUntil([&] { return !ReturnEnabled(); }));

    HeldRecords record(HistoryRecord("KRNX"));
    RECT combo;
    // The rectangle arrives in screen coordinates and is converted, since the drop positions below
    // are relative to the dialog. The first lies 2 pixels inside the combo, the second 20 pixels
    // beyond its right edge at the same height.
    dialog->FilterCombo().GetWindowRect(&combo);
    dialog->ScreenToClient(&combo);
    EXPECT_TRUE(dialog->CanAcceptData(&record, 0, combo.left + 2, combo.top + 2));
    EXPECT_FALSE(dialog->CanAcceptData(&record, 0, combo.right + 20, combo.top + 2));
    EXPECT_FALSE(dialog->CanAcceptData(&record, 0, 40, 120)) << "on the list";
}

// Follows one lot through both windows: 40 of the 700 KRNX are delivered from the page, leaving
// 660, and the return in the dialog brings the page back to 700. The page stays open throughout,
// so its figure has to follow the table by itself.
TEST_F(AssetsHistoryTest, ADeliveryMadeOnThePageComesBackByReturn)
{
    // The delivery, on the withdrawal page.
    CAssetWithDrawDlg& p = MakePage();
    TypeCustomer("ALF01");
    Kind(IDC_AW_SECURITIES);
    Pick(IDC_AW_INSTRUMENT, "KRNX");
    Check(IDC_AW_DELIVER, true);
    Type(IDC_AW_SECUR_AMOUNT, "40");
    Press(IDC_AW_WITHDRAW);
    ASSERT_EQ(p.GetFields().status, QStringLiteral("Withdrawal accepted"));
    ASSERT_TRUE(WaitUntil([&] { return p.GetFields().securFree == QStringLiteral("660"); }));

    MakeDialog();
    std::uint32_t id = 0;
    // The test didn't insert this movement, so its id is unknown and is searched for by name and
    // status. Zero stands for not found yet.
    ASSERT_TRUE(WaitUntil([&] {
        for (const CAssetsHistoryItem& item : history->Rows())
            if (item.name == QLatin1String("KRNX") && item.status == 14)
                id = static_cast<std::uint32_t>(item.id);
        return id != 0;
    }));
    {
        CAssetsHistoryItem item;
        ASSERT_TRUE(history->CopyItemById(static_cast<int>(id), item));
        EXPECT_EQ(item.GetCellText(8), QStringLiteral("DF"));
    }
    Focus(id);
    ASSERT_TRUE(WaitUntil([&] { return ReturnEnabled(); }));
    // Forgets the delivery's own request, so that the count of one below refers to the return
    // alone.
    Exchange().ClearReceived();
    // Has to exist before the click, because the confirmation box is raised while the click is
    // handled.
    BoxRecorder boxes;
    Click(IDC_AH_RETURN);
    ASSERT_EQ(Sent().size(), 1u);
    // The return repeats the delivery's pair, account, instrument and amount under the action r,
    // compared byte for byte with a request composed independently of the dialog.
    EXPECT_EQ(Hex(Sent()[0]), Hex(Composed('r', "ALF01", "A", "KRNX", kNoIssueCode, 'I', "40")));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("Request for assets return from Dravo was submitted to Clearing Center.\r\n"
                             "It may take some time to perform this operation"));
    // The exchange's record of the return arrives by the stream, after the confirmation box, hence
    // the wait.
    EXPECT_TRUE(WaitUntil([&] {
        for (const CAssetsHistoryItem& item : history->Rows())
            if (item.name == QLatin1String("KRNX") && item.GetCellText(8) == QLatin1String("RF"))
                return true;
        return false;
    }));
    EXPECT_TRUE(WaitUntil([&] { return p.GetFields().securFree == QStringLiteral("700"); })) << "given back";
}

TEST_F(AssetsHistoryTest, AFailedReturnIsToldInAWarningBoxAndSendsNothingWithoutTheFirm)
{
    const std::uint32_t delivered = AddMovement("KRNX", 'I', "40.00", 14);
    MakeDialog();
    Focus(delivered);
    ASSERT_TRUE(WaitUntil([&] { return ReturnEnabled(); }));
    {
        // Scripted before the click, since it applies to the next request. The refusal's text must
        // reach the user unchanged, and the request still counts as sent.
        ScriptRefusal("No delivery of KRNX to return");
        BoxRecorder boxes;
        Click(IDC_AH_RETURN);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("No delivery of KRNX to return"));
        EXPECT_EQ(Sent().size(), 1u);
    }
    Exchange().ClearReceived();
    // Takes away just the global pointer; the fixture still owns the table, and the pointer is put
    // back at the end of the test.
    g_pParticipantsDataObject = nullptr;
    BoxRecorder boxes;
    // Without the firm the failure is told three ways, by one beep, the status text and a box, and
    // it happens before anything is sent.
    const std::size_t beeps = VoiceBeepsDuring(Exchange(), [&] { Click(IDC_AH_RETURN); });
    EXPECT_EQ(beeps, 1u);
    EXPECT_EQ(dialog->Status(), QStringLiteral("Error: Firm not found"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Error: Firm not found"));
    EXPECT_TRUE(Sent().empty());
    g_pParticipantsDataObject = firms.get();
}

TEST_F(AssetsHistoryTest, TheScreenshotShowsADeliverySelectedInTheAssetsColours)
{
    AddMovement("USD", 'M', "1500.00", 1);
    const std::uint32_t delivered = AddMovement("KRNX", 'I', "40.00", 14);
    // The program's colour scheme: the list paints its rows in the "Assets" folder's colours.
    struct Scheme {
        // The member table is fully built before this body runs, so the global never points at an
        // unfinished one. The destructor clears the pointer before the table itself is destroyed.
        Scheme() { g_pAppColorTable = &table; }
        ~Scheme() { g_pAppColorTable = nullptr; }
        CAppColorTable table;
    } scheme;
    // The program makes its scheme before its tables: the rows' text colour too.
    history->LoadColors();
    CAssetsHistoryDlg& d = MakeDialog();
    d.ShowWindow(SW_SHOWNORMAL);
    // Two movements were added here and the others come with the sandbox; with four rows there are
    // both even and odd ones to look at.
    ASSERT_TRUE(WaitUntil([&] { return d.ListWnd().GetListWindow().GetRowCount() >= 4; }));
    Focus(delivered);
    ASSERT_TRUE(WaitUntil([&] { return ReturnEnabled(); }));
    d.ListWnd().GetListWindow().SetFocus();
    // Lets the pending focus and selection messages take effect before the list is invalidated;
    // the second delivery below then completes the repaint for the picture.
    ASSERT_TRUE(DeliverPosts());
    d.ListWnd().GetListWindow().Invalidate();
    ASSERT_TRUE(DeliverPosts());
    SaveScreenshot(d.GetWidget(), QStringLiteral("assets-io-history.png"));
    // Even rows white and odd ones striped in the folder's light grey (a list without colours is grey
    // throughout), the texts black.
    const QImage rows = d.ListWnd().GetListWindow().GetWidget()->grab().toImage();
    bool white = false;
    bool stripe = false;
    bool black = false;
    for (int y = 0; y < rows.height(); ++y)
        for (int x = 0; x < rows.width(); ++x) {
            // Drops the alpha byte, which is FF for an opaque pixel: white is read as FFFFFFFF and
            // would otherwise never equal FFFFFF.
            const QRgb pixel = rows.pixel(x, y) & 0x00FFFFFFu;
            // Each flag stays set once a matching pixel is found, so one exact match anywhere in
            // the image is enough.
            white = white || pixel == 0xFFFFFFu;
            stripe = stripe || pixel == 0xF0F0F0u;
            black = black || pixel == 0u;
        }
    EXPECT_TRUE(white);
    EXPECT_TRUE(stripe);
    EXPECT_TRUE(black);
}

}  // namespace
}  // namespace asset_withdraw_test
