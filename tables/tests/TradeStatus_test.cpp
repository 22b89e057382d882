// The status vocabulary: texts that lead back to their codes, the sides' views, unknown codes and texts.
#include "tables/TradeStatus.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(TradeStatus, EveryStatusTextLeadsBackToItsOwnCode)
{
    // A report row read back from its text (a paste, a filter) must find the status it was shown for: no
    // two codes share a plain text, and every side's text is either the plain one or its own.
    QSet<QString> plain;
    int known = 0;
    for (int code = -5; code <= 300; ++code) {
        const TradeStatusEntry* entry = FindTradeStatus(code);
        if (!entry)
            continue;
        ++known;
        const QString text = TradeStatusText(code);
        EXPECT_FALSE(text.isEmpty()) << code;
        EXPECT_FALSE(plain.contains(text)) << "two codes shown as " << text.toStdString();
        plain.insert(text);
        const TradeStatusEntry* back = FindTradeTypeEntry(text);
        ASSERT_NE(back, nullptr) << code;
        EXPECT_EQ(back->code, code);
    }
    EXPECT_GT(known, 0);
}

TEST(TradeStatus, TheTwoSidesOfANewTradeSeeItDifferentlyAndOfACancelledOneAlike)
{
    // The initiator waits for a confirmation the confirmer is advised of; a cancellation reads the same.
    EXPECT_EQ(TradeStatusText(1), QStringLiteral("NEW"));
    EXPECT_EQ(TradeStatusText(1, TradeStatusSide::Initiator), QStringLiteral("UNC"));
    EXPECT_EQ(TradeStatusText(1, TradeStatusSide::Confirmer), QStringLiteral("ADV"));
    for (TradeStatusSide side : {TradeStatusSide::Plain, TradeStatusSide::Initiator, TradeStatusSide::Confirmer})
        EXPECT_EQ(TradeStatusText(5, side), QStringLiteral("CXL"));
    EXPECT_EQ(FindTradeTypeEntry(QStringLiteral("UNC")), nullptr) << "a side's text is no status of its own";
}

TEST(TradeStatus, UnknownCodeShowsItsNumberAndUnknownTextFindsNothing)
{
    for (int code : {0, 6, 13, 34, 255, -1}) {
        EXPECT_EQ(FindTradeStatus(code), nullptr) << code;
        EXPECT_EQ(TradeStatusText(code), QString::number(code));
        EXPECT_EQ(TradeStatusText(code, TradeStatusSide::Confirmer), QString::number(code));
    }
    // Only the plain text, exactly: a side text or another case is no status.
    for (const char* text : {"new", "UNC", "ADV", "", " NEW", "NEWS"})
        EXPECT_EQ(FindTradeTypeEntry(QLatin1String(text)), nullptr) << text;
}

TEST(TradeStatus, GroupsTheNewAndTheDeletedCodes)
{
    for (int code = 0; code <= 40; ++code) {
        EXPECT_EQ(IsNewTradeStatus(code), code == 1 || code == 14 || code == 32) << code;
        EXPECT_EQ(IsDeletedTradeStatus(code), code == 3 || code == 4 || code == 5 || code == 11) << code;
    }
}

}  // namespace
