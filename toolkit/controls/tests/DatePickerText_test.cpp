/*
 * Checks SetDatePickerText and GetDatePickerMoment against real picker windows. The fixture
 * creates one picker with DTS_SHOWNONE and one without, since an empty text can be taken only
 * where a "none" state exists. The tests set a known value, apply a text or a time, and read the
 * picker through GetDatePickerMoment or through Show, which asks the control itself to the
 * millisecond. The cases keep apart texts that set a value, texts that fall back to 1 January
 * 1900, and texts that are refused and change nothing.
 */
#include "toolkit/controls/DatePickerText.h"

#include "platform/ui/DateTimeCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// "none" and "error" stand in for a date, so a single string comparison covers the picker's state
// as well as its value.
std::string Show(const DateTimeCtrl& picker)
{
    QDateTime value;
    const DWORD state = picker.GetTime(value);
    if (state == GDT_NONE)
        return "none";
    if (state != GDT_VALID)
        return "error";
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString();
}

class DatePickerText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.Create(QStringLiteral("TestWindow"), QStringLiteral("pickers"), WS_OVERLAPPEDWINDOW,
                                  RECT{0, 0, 320, 120}, nullptr, 0));
        ASSERT_TRUE(picker.Create(WS_VISIBLE | DTS_SHOWNONE, RECT{0, 0, 150, 24}, &parent, 30));
        ASSERT_TRUE(plain.Create(WS_VISIBLE, RECT{0, 30, 150, 54}, &parent, 31));
    }

    Window parent;
    DateTimeCtrl picker;
    DateTimeCtrl plain;  // without a "none" state
};

TEST_F(DatePickerText, TextsSetThePickerAndReadBackInTheShortestFormThatKeepsTheTime)
{
    struct Case {
        const char* text;
        const char* value;     // the picker's value after the text was set
        const char* readBack;  // GetDatePickerMoment
    };
    // The year 70 is read as 2070, and a fourth time field is dropped: 00:00:02:35 becomes
    // 00:00:02.
    const Case cases[] = {
        {"", "none", ""},
        {"05/03/24", "2024-03-05 00:00:00.000", "05/03/24"},
        {"05/03/2024 09:07", "2024-03-05 09:07:00.000", "05/03/24 09:07"},
        {"05/03/24 00:07", "2024-03-05 00:07:00.000", "05/03/24 00:07"},
        {"05/03/24 09:07:02", "2024-03-05 09:07:02.000", "05/03/24 09:07:02"},
        {"05/03/24 00:00:02:35", "2024-03-05 00:00:02.000", "05/03/24 00:00:02"},
        {"31/12/70 23:59:59", "2070-12-31 23:59:59.000", "31/12/70 23:59:59"},
        // A text ParseMoment cannot read sets 1 January 1900, never "none".
        {"05/03", "1900-01-01 00:00:00.000", "01/01/00"},
        {"tomorrow", "1900-01-01 00:00:00.000", "01/01/00"},
    };
    for (const Case& c : cases) {
        // Each case starts from a value that no text in the table produces, so a call that changed
        // nothing would show.
        ASSERT_TRUE(picker.SetTime(QDateTime(QDate(2011, 11, 11), QTime(11, 11, 11))));
        EXPECT_TRUE(SetDatePickerText(QString::fromLatin1(c.text), picker)) << c.text;
        EXPECT_EQ(Show(picker), c.value) << c.text;
        EXPECT_EQ(GetDatePickerMoment(picker).toStdString(), c.readBack) << c.text;
    }
}

TEST_F(DatePickerText, ReadsThePickersOwnValueToTheSecond)
{
    // Milliseconds are cut, not rounded: 02.990 reads as 02, and half a second past midnight reads
    // as the bare date.
    ASSERT_TRUE(picker.SetTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2, 990))));
    EXPECT_EQ(GetDatePickerMoment(picker), QStringLiteral("05/03/24 09:07:02"));
    ASSERT_TRUE(picker.SetTime(QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0, 500))));
    EXPECT_EQ(GetDatePickerMoment(picker), QStringLiteral("05/03/24"));
    ASSERT_TRUE(picker.SetTime(nullptr));
    EXPECT_EQ(GetDatePickerMoment(picker), QString());
}

TEST_F(DatePickerText, RefusedValuesLeaveThePickerAsItWas)
{
    const QDateTime before(QDate(2011, 11, 11), QTime(11, 11, 11));
    ASSERT_TRUE(plain.SetTime(before));
    EXPECT_FALSE(SetDatePickerText(QString(), plain)) << "no \"none\" state without DTS_SHOWNONE";
    EXPECT_EQ(Show(plain), "2011-11-11 11:11:11.000");

    ASSERT_TRUE(picker.SetTime(before));
    // These texts have the form of a moment but name no real one: 31 February, hour 24, minute 60,
    // day 0. Unlike "tomorrow" they are refused instead of becoming 1 January 1900.
    for (const char* text : {"31/02/24", "05/03/24 24:00", "05/03/24 09:60", "00/03/24"}) {
        EXPECT_FALSE(SetDatePickerText(QString::fromLatin1(text), picker)) << text;
        EXPECT_EQ(Show(picker), "2011-11-11 11:11:11.000") << text;
    }
}

}  // namespace
