#pragma once
// The asset statistics over the sandbox: ALFA's pair "ALF77" with its bank account B-7701 (money) and
// depository account D-7701 (securities), asset and trade rows put in at the exchange, the exchange day
// fixed at 2026/12/15, and the asset views read back as their cell texts.
#include "assets/AssetStat_DO.h"
#include "assets/tests/AssetsSandboxTest.h"

#include "toolkit/tests/support/RecordingTransfer.h"

#include "link/Link.h"
#include "tables/WholeTable.h"
#include "tables/tests/TradeTestSupport.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace asset_test {

inline CSPBuffer Pair77(char settlType = 'D')
{
    CSPBuffer b;
    b.firm_name = QStringLiteral("ALFA");
    b.settl_pair = QStringLiteral("ALF77");
    b.depo_accounts = QStringLiteral("K7");
    b.curr_code = QStringLiteral("USD");
    b.depo_code = QStringLiteral("DEPO");
    b.depo_num = QStringLiteral("D-7701");
    b.bank_code = QStringLiteral("BANK");
    b.bank_num = QStringLiteral("B-7701");
    b.bank_accounts = QStringLiteral("A");
    b.settl_type = settlType;
    return b;
}

// A trade of the fixture: ALFA's side is the initiator unless said otherwise.
struct TradeRow {
    std::string issue = "KORV";
    std::string iCode = "KV0000000011";
    std::string qty = "10";
    std::string volume = "1000.00";
    std::string initName = "ALFA";
    std::string initAction = "P";
    std::string initPair = "ALF77";
    std::string confName = "BETA";
    std::string confAction = "S";
    std::string confPair = "BET01";
    std::string status = "18";
    std::string moment = "2026/12/15 10:00:00.00";

    CellTexts Cells() const
    {
        return {{"type", "B"},          {"status", status},         {"issue_name", issue},
                {"i_code", iCode},      {"price", "100.00000"},     {"qty", qty},
                {"volume", volume},     {"trade_moment", moment},   {"init_name", initName},
                {"init_action", initAction}, {"init_pair", initPair}, {"conf_name", confName},
                {"conf_action", confAction}, {"conf_pair", confPair}};
    }
};

class AssetStatTest : public AssetsSandboxTest {
protected:
    void SetUp() override
    {
        AssetsSandboxTest::SetUp();
        savedFirm_ = g_strLoginName1.Get();
        g_strLoginName1.Set(QStringLiteral("ALFA"));
        SetAssetSortOrder(AssetSortOrder{});
    }
    void TearDown() override
    {
        views_.clear();
        SetAssetSortOrder(AssetSortOrder{});
        g_strLoginName1.Set(savedFirm_);
        g_nClockDelta = savedDelta_;
        AssetsSandboxTest::TearDown();
    }

    std::uint32_t Insert(const char* table, const CellTexts& cells)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(sandbox.Exchange().InsertRow(table, cells, &id, &error)) << error;
        return id;
    }
    void Change(const char* table, std::uint32_t id, const CellTexts& cells)
    {
        std::string error;
        EXPECT_TRUE(sandbox.Exchange().ChangeRow(table, id, cells, &error)) << error;
    }
    void Delete(const char* table, std::uint32_t id)
    {
        std::string error;
        EXPECT_TRUE(sandbox.Exchange().DeleteRow(table, id, &error)) << error;
    }

    // A security of the depository account (type 'I'), or money of the bank account (type 'M').
    std::uint32_t Asset(const std::string& name, const std::string& iCode, char type = 'I',
                        const std::string& free = "100", const std::string& blocked = "0",
                        const std::string& accounts = "A")
    {
        const bool money = type == 'M';
        return Insert("Asset", {{"code", money ? "BANK" : "DEPO"},
                                {"acct_num", money ? "B-7701" : "D-7701"},
                                {"name", name},
                                {"i_code", iCode},
                                {"firm_name", "ALFA"},
                                {"active_type", std::string(1, type)},
                                {"initial", free},
                                {"free", free},
                                {"blocked", blocked},
                                {"accounts", accounts}});
    }
    std::uint32_t Trade(const TradeRow& row) { return Insert("Trade", row.Cells()); }

    // A view on the pair (every pair when not chosen), its tables loaded.
    CAssetStat_DO& View(bool choosePair = true, char settlType = 'D')
    {
        views_.push_back(std::make_unique<WholeTable<CAssetStat_DO>>(registry));
        CAssetStat_DO& view = *views_.back();
        EXPECT_TRUE(WaitUntil([&] {
            return view.IsSynchronized() && view.AllAssets().IsSynchronized() && view.OwnTrades().IsSynchronized();
        }));
        if (choosePair)
            view.SetSPFilter(CGridFilterBySP(CSPItem(1, Pair77(settlType))));
        return view;
    }

    // Every row's fifteen cell texts, as a paint reads them.
    static std::vector<QStringList> Texts(CAssetStat_DO& view)
    {
        std::vector<QStringList> rows;
        for (int i = 0; i < view.GetCount(); ++i) {
            if (!view.SelectItem(i))
                break;
            QStringList cells;
            for (int c = 0; c < 15; ++c) {
                QString text;
                view.GetDisplayText(c, text);
                cells << text;
            }
            rows.push_back(cells);
        }
        return rows;
    }
    // The texts of the row with the id; empty when the view does not show it.
    static QStringList RowTexts(CAssetStat_DO& view, std::uint32_t id)
    {
        const int index = view.FindIndexById(static_cast<int>(id));
        if (index < 0)
            return {};
        return Texts(view)[static_cast<std::size_t>(index)];
    }
    static std::vector<int> Ids(const CAssetStat_DO& view)
    {
        std::vector<int> ids;
        for (int i = 0; i < view.GetCount(); ++i)
            ids.push_back(view.GetItemId(i));
        return ids;
    }
    // The statistics cells 9..14 of the row.
    static QStringList Stats(CAssetStat_DO& view, std::uint32_t id) { return RowTexts(view, id).mid(9); }

    // The exchange's time message as the link takes it, for the day given.
    static void TellServerTime(int year, int month, int day)
    {
        LarnixMsg msg;
        msg.type = link_msg::ServerTime;
        msg.fromLibrary = true;
        LarnixMsgCompose(&msg, "211111", year, month, day, 12, 0, 0);
        OnLinkMessage(&msg, nullptr);
    }

    trade_test::ClockScope clock{"2026/12/15 12:00:00"};
    std::vector<std::unique_ptr<CAssetStat_DO>> views_;

private:
    QString savedFirm_;
    int savedDelta_ = g_nClockDelta.load();
};

}  // namespace asset_test
