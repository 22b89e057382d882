// The alert record: what a new record holds, what clearing empties and what it keeps, and copies.
#include "alerts/AlertRecord.h"

#include "alerts/tests/AlertTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using alert_test::Level;
using alert_test::Selection;

// Every field set to something other than a new record's.
CAlertRecord Fired()
{
    // The two price levels are not set below, so they come from this fifth entry of the shared
    // list. The clearing test spells out their values, which means that reordering the list or
    // editing that entry breaks it.
    CAlertRecord r = alert_test::RulesOfEveryKind()[4];
    r.m_Firm = Selection("ALFA");
    r.m_NewsTapes = Selection("", 1, {QStringLiteral("QVL")});
    r.m_nActivity = 8;
    r.m_strSound = QStringLiteral("up.mid");
    r.m_strNote = QStringLiteral("note");
    r.m_nAction = 1;
    r.m_nAction2 = 2;
    r.m_Words = {QStringLiteral("w")};
    r.m_bEnabled = 1;
    r.m_nObjectId = 77;
    r.m_bHVN = 1;
    r.m_nEvent = 4;
    r.m_bRising = 1;
    r.m_bSelected = 1;
    r.m_strCaption = QStringLiteral("ZBK2");
    // The bitmap and the mask get different numbers because clearing treats them differently: 6166
    // goes back to 0 while 6167 stays.
    r.m_nBitmap = 6166;
    r.m_nMask = 6167;
    r.m_crCaption = 0xFF;
    r.m_rcBox = RECT{1, 2, 30, 40};
    CAlertLine line;
    line.m_nWidth = 50;
    line.m_nFormat = 0x811;
    line.m_crBack = 0xD4C4B4;
    line.m_strText = QStringLiteral("Price");
    // Two identical cells let a test change one and still have a second to compare, and show that
    // a copy carries more than the first.
    r.m_Lines = {line, line};
    r.m_moment = Moment{2026, 12, 15, 10, 30, 5, 0};
    r.m_strAlert = QStringLiteral("gained");
    r.m_strFirm = QStringLiteral("ALFA");
    r.m_strPrice = QStringLiteral("13.10");
    r.m_strCurrency = QStringLiteral("USD");
    r.m_strQuantity = QStringLiteral("100");
    r.m_strTypeName = QStringLiteral("Price Gains & Losses");
    return r;
}

void ExpectCleared(const CAlertRecord& r)
{
    // Holds only what a new record and a cleared one have in common. The levels, the mask, the
    // moment and the log texts are left out because Clear() keeps them, so each caller checks
    // those itself.
    EXPECT_EQ(r.m_nType, 0);
    EXPECT_EQ(r.m_bEnabled, 0u);
    EXPECT_EQ(r.m_Issue, CItemGroup());
    EXPECT_EQ(r.m_Firm, CItemGroup());
    EXPECT_EQ(r.m_NewsTapes, CItemGroup());
    EXPECT_EQ(r.m_nPriceTypes, 0u);
    EXPECT_EQ(r.m_nActivity, 0u);
    EXPECT_TRUE(r.m_strSound.isEmpty());
    EXPECT_TRUE(r.m_strNote.isEmpty());
    EXPECT_TRUE(r.m_Words.empty());
    EXPECT_EQ(r.m_nAction, 0);
    EXPECT_EQ(r.m_nAction2, 0);
    EXPECT_EQ(r.m_nObjectId, 0);
    EXPECT_EQ(r.m_bHVN, 0u);
    EXPECT_EQ(r.m_nEvent, 0u);
    EXPECT_EQ(r.m_bRising, 0u);
    EXPECT_EQ(r.m_bSelected, 0u);
    EXPECT_EQ(r.m_nBitmap, 0u);
    EXPECT_EQ(r.m_crCaption, 0u);
    EXPECT_TRUE(r.m_strCaption.isEmpty());
    // An unset box is -1 on all four sides, not 0.
    EXPECT_EQ(r.m_rcBox, (RECT{-1, -1, -1, -1}));
    EXPECT_TRUE(r.m_Lines.empty());
}

TEST(AlertRecord, ANewRecordIsClearedWithEmptyLevelsANullMomentAndNoLogTexts)
{
    const CAlertRecord r;
    ExpectCleared(r);
    EXPECT_EQ(r.m_Rise, CAlertLevel());
    EXPECT_EQ(r.m_Drop, CAlertLevel());
    // Comparing with a default level would pass whatever the defaults were, so the two fields are
    // also pinned to 0 here.
    EXPECT_EQ(r.m_Rise.m_nRefKind, 0);
    EXPECT_EQ(r.m_Rise.m_bPercent, 0);
    EXPECT_EQ(r.m_nMask, 0u);
    EXPECT_TRUE(IsMomentNull(r.m_moment));
    for (const QString* text : {&r.m_strAlert, &r.m_strFirm, &r.m_strPrice, &r.m_strCurrency, &r.m_strQuantity,
                                &r.m_strTypeName})
        EXPECT_TRUE(text->isEmpty());
}

TEST(AlertRecord, ClearingKeepsTheLevelsTheMaskTheMomentAndTheLogTexts)
{
    CAlertRecord r = Fired();
    r.Clear();
    ExpectCleared(r);
    // The arguments repeat the levels of the entry that Fired() starts from; Clear() must leave
    // both as they were.
    EXPECT_EQ(r.m_Rise, Level("5", "USD", "12.50", 0, 1));
    EXPECT_EQ(r.m_Drop, Level("0.75", "USD", "11.90", 5, 0));
    EXPECT_EQ(r.m_nMask, 6167u);
    // The year and the second stand for the whole moment, taken from near either end of 2026-12-15
    // 10:30:05.
    EXPECT_EQ(r.m_moment.year, 2026);
    EXPECT_EQ(r.m_moment.second, 5);
    EXPECT_EQ(r.m_strAlert, QStringLiteral("gained"));
    EXPECT_EQ(r.m_strFirm, QStringLiteral("ALFA"));
    EXPECT_EQ(r.m_strPrice, QStringLiteral("13.10"));
    EXPECT_EQ(r.m_strCurrency, QStringLiteral("USD"));
    EXPECT_EQ(r.m_strQuantity, QStringLiteral("100"));
    EXPECT_EQ(r.m_strTypeName, QStringLiteral("Price Gains & Losses"));
}

TEST(AlertRecord, ACopyCarriesTheRuleAndTheFiring)
{
    const CAlertRecord fired = Fired();
    const CAlertRecord copy = fired;
    // The shared helper compares the rule part; the checks after it cover what a firing adds, such
    // as the caption, box, cells and moment.
    alert_test::ExpectSameRule(copy, fired, "copy");
    EXPECT_EQ(copy.m_nObjectId, 77);
    EXPECT_EQ(copy.m_bHVN, 1u);
    EXPECT_EQ(copy.m_nEvent, 4u);
    EXPECT_EQ(copy.m_bRising, 1u);
    EXPECT_EQ(copy.m_bSelected, 1u);
    EXPECT_EQ(copy.m_strCaption, QStringLiteral("ZBK2"));
    EXPECT_EQ(copy.m_nBitmap, 6166u);
    EXPECT_EQ(copy.m_nMask, 6167u);
    EXPECT_EQ(copy.m_crCaption, 0xFFu);
    EXPECT_EQ(copy.m_rcBox, (RECT{1, 2, 30, 40}));
    ASSERT_EQ(copy.m_Lines.size(), 2u);
    // The second cell is examined, so a copy that kept only the first would fail.
    EXPECT_EQ(copy.m_Lines[1].m_nWidth, 50);
    EXPECT_EQ(copy.m_Lines[1].m_nFormat, 0x811u);
    EXPECT_EQ(copy.m_Lines[1].m_crBack, 0xD4C4B4u);
    EXPECT_EQ(copy.m_Lines[1].m_strText, QStringLiteral("Price"));
    EXPECT_EQ(copy.m_moment.minute, 30);
    EXPECT_EQ(copy.m_strTypeName, fired.m_strTypeName);
    EXPECT_EQ(copy.m_strQuantity, fired.m_strQuantity);
}

// Copies share their cells until one of them changes a cell (the tooltip measures them): the change
// stays in that copy, in either direction, and clearing one copy leaves the other its cells.
TEST(AlertRecord, ACellChangedInOneCopyLeavesTheOtherCopiesAsTheyWere)
{
    CAlertRecord filed = Fired();
    CAlertRecord shown = filed;
    CAlertRecord logged = filed;
    // Writing through shown must give it cells of its own; filed and logged keep the earlier ones.
    shown.m_Lines[0].m_rect = RECT{3, 3, 120, 20};
    shown.m_Lines[1].m_strText = QStringLiteral("Measured");
    EXPECT_EQ(filed.m_Lines[1].m_strText, QStringLiteral("Price"));
    // std::as_const selects the const access, so that reading logged does not count as a change
    // and cannot be what separates it from the others.
    EXPECT_EQ(std::as_const(logged).m_Lines[1].m_strText, QStringLiteral("Price"));
    EXPECT_EQ(shown.m_Lines[0].m_rect, (RECT{3, 3, 120, 20}));

    // Now the other direction: the record the copies were made from changes, and both copies must
    // still read the width of 50 set in Fired().
    filed.m_Lines[1].m_nWidth = 0;
    EXPECT_EQ(std::as_const(logged).m_Lines[1].m_nWidth, 50);
    EXPECT_EQ(std::as_const(shown).m_Lines[1].m_nWidth, 50);

    // Growing the list is a change too: logged goes from 2 cells to 3 while filed stays at 2.
    logged.m_Lines.push_back(CAlertLine{});
    EXPECT_EQ(logged.m_Lines.size(), 3u);
    EXPECT_EQ(filed.m_Lines.size(), 2u);
    filed.Clear();
    EXPECT_TRUE(filed.m_Lines.empty());
    EXPECT_EQ(shown.m_Lines.size(), 2u);
    // After filed is cleared, the cells of shown must still be readable, not just counted. Their
    // texts are "Price" and "Measured", both non-empty, so the loop adds 1 twice and ends at 2.
    std::size_t cells = 0;
    for (const CAlertLine& line : std::as_const(shown).m_Lines)
        cells += line.m_strText.isEmpty() ? 0 : 1;
    EXPECT_EQ(cells, 2u);
}

}  // namespace
