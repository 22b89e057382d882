// The decimal edit and its converter: typing with grouping and digit limits in an English and a German
// locale, the sign, the value without grouping, the limits set by the dialogs, and the decimal data
// exchanges.
#include "toolkit/controls/BcdEdit.h"
#include "toolkit/controls/Converter.h"
#include "toolkit/dialogs/DecimalExchange.h"

#include "toolkit/tests/DataControlsTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/ControlStyles.h"

#include <QLocale>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace data_controls_test;

constexpr BcdFormat kPriceFormat = 0x100005;     // 16 digits, 5 decimals
constexpr BcdFormat kQuantityFormat = 0x120004;  // 18 digits, 4 decimals

// The locale of the test's edits: QLocale's default while the test runs.
class DecimalEdit : public ::testing::TestWithParam<QLocale::Language> {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(GetParam(), GetParam() == QLocale::German ? QLocale::Germany : QLocale::UnitedStates));
        ASSERT_TRUE(dialog.Open());
        dialog.GetWidget()->activateWindow();
    }
    void TearDown() override
    {
        dialog.DestroyWindow();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // The English text in the test locale's grouping.
    static QString Shown(const char* english)
    {
        QString text = QString::fromLatin1(english);
        if (GetParam() == QLocale::German)
            text.replace(QLatin1Char(','), QLatin1Char(' '));
        return text;
    }
    void Subclass(CBcdEdit& edit, int id = IDC_PRICE)
    {
        ASSERT_TRUE(edit.SubclassDlgItem(static_cast<UINT>(id), &dialog));
        edit.SetFocus();
    }
    static void Type(CBcdEdit& edit, const char* keys) { QTest::keyClicks(edit.GetWidget(), QString::fromLatin1(keys)); }
    static int Caret(const CBcdEdit& edit)
    {
        int start = 0;
        int end = 0;
        edit.GetSel(start, end);
        return start == end ? start : -1;
    }

    ControlsDialog dialog;
};

TEST_P(DecimalEdit, TypingGroupsTheDigitsAndRefusesWhatTheFormatCannotHold)
{
    const struct {
        BcdFormat format;  // 0: a default edit
        bool negative;
        const char* keys;
        const char* shown;
        int caret;  // -1: at the end
    } cases[] = {
        {kPriceFormat, false, "1234567.123456", "1,234,567.12345", -1},  // the sixth decimal refused
        {kPriceFormat, false, "12.", "12.", -1},                         // a trailing point stays
        {kPriceFormat, false, "1234", "1,234", -1},
        {kPriceFormat, false, "123456789012", "12,345,678,901", -1},     // 11 integer digits
        {kPriceFormat, false, "1.2.3", "1.23", -1},                      // one point only
        {kPriceFormat, false, "1a2b-3 ,", "123", -1},                    // letters, blanks and '-' dropped
        {0, false, "5.75", "5.", -1},                                    // a default edit has no decimals
        {0, true, "-1234", "-1,234", -1},                                // a sign typed first stays
        {kQuantityFormat, true, "12-34", "-1,234", -1},                  // '-' anywhere: negative
        {kQuantityFormat, true, "1234--", "1,234", -1},                  // twice: positive again
        {0x108005, true, "99999999999", "9,999,999,999", -1},            // a signed price's top digit is below 8
        {0x108005, true, "79999999999.9", "79,999,999,999.9", -1},
    };
    UINT id = 2000;
    for (const auto& c : cases) {
        auto edit = c.format ? std::make_unique<CBcdEdit>(c.format) : std::make_unique<CBcdEdit>();
        edit->AllowNegative(c.negative);
        ASSERT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, RECT{300, 10, 450, 32}, &dialog, ++id));
        edit->SetFocus();
        Type(*edit, c.keys);
        const QString shown = Shown(c.shown);
        EXPECT_EQ(edit->GetWindowText(), shown) << c.keys;
        EXPECT_EQ(Caret(*edit), c.caret < 0 ? shown.size() : c.caret) << c.keys;
        EXPECT_TRUE(edit->GetModify()) << c.keys;
        edit->DestroyWindow();
    }
}

TEST_P(DecimalEdit, CaretStaysAfterTheDigitTypedInTheMiddle)
{
    CBcdEdit edit(kPriceFormat);
    Subclass(edit);
    Type(edit, "1234");
    edit.SetSel(1, 1);  // after the "1"
    Type(edit, "9");    // 19,234
    EXPECT_EQ(edit.GetWindowText(), Shown("19,234"));
    EXPECT_EQ(Caret(edit), 2);
    edit.SetSel(2, 2);  // before the separator
    Type(edit, "5");    // 195,234
    EXPECT_EQ(edit.GetWindowText(), Shown("195,234"));
    EXPECT_EQ(Caret(edit), 3);
}

TEST_P(DecimalEdit, EditingKeysKeepWorking)
{
    CBcdEdit edit(kPriceFormat);
    Subclass(edit);
    Type(edit, "12345");
    edit.SetSel(0, 0);
    QTest::keyClick(edit.GetWidget(), Qt::Key_Delete);
    EXPECT_EQ(edit.GetWindowText(), Shown("2,345"));
    QTest::keyClick(edit.GetWidget(), Qt::Key_End);
    QTest::keyClick(edit.GetWidget(), Qt::Key_Backspace);
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("234"));
    QTest::keyClick(edit.GetWidget(), Qt::Key_Home);
    Type(edit, "9");
    EXPECT_EQ(edit.GetWindowText(), Shown("9,234"));
    EXPECT_EQ(Caret(edit), 2) << "moved by the separator the digit brought";
}

TEST_P(DecimalEdit, ValueIsTheTextWithoutGroupingAndSetValueOfTheShownTextNotifiesNothing)
{
    CBcdEdit signedEdit(kQuantityFormat);
    signedEdit.AllowNegative();
    Subclass(signedEdit);
    signedEdit.SetValue(QStringLiteral("-1234.50"));
    EXPECT_EQ(signedEdit.GetWindowText(), Shown("-1,234.50"));
    EXPECT_EQ(signedEdit.GetValue(), QStringLiteral("-1234.50"));
    RunPosts();
    dialog.TakeCommands();
    signedEdit.SetValue(Shown("-1,234.50"));
    signedEdit.SetValue(QStringLiteral("-1234.50"));
    RunPosts();
    EXPECT_TRUE(dialog.TakeCommands().empty()) << "the text shown already";
    signedEdit.SetValue(QStringLiteral("7"));
    RunPosts();
    EXPECT_FALSE(dialog.TakeCommands().empty());
    signedEdit.SetValue(QStringLiteral("not a number"));
    EXPECT_EQ(signedEdit.GetWindowText(), QStringLiteral("7")) << "a text the formatting refuses changes nothing";

    CBcdEdit unsignedEdit(kQuantityFormat);
    Subclass(unsignedEdit, IDC_QUANTITY);
    unsignedEdit.SetValue(QStringLiteral("-1234.5"));
    EXPECT_EQ(unsignedEdit.GetWindowText(), Shown("1,234.5")) << "an edit without negatives drops the sign";
    EXPECT_EQ(unsignedEdit.GetValue(), QStringLiteral("1234.5"));

    CBcdEdit displayOnly;
    Subclass(displayOnly, IDC_AMOUNT);
    displayOnly.SetBackColor(0x00E0FFFF);  // the light yellow of a field the user cannot change
    displayOnly.GetWidget()->grab();
    EXPECT_EQ(displayOnly.GetWidget()->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xE0));
    displayOnly.SetConverter(nullptr);
    displayOnly.SetValue(QStringLiteral("1234.5"));
    Type(displayOnly, "9");
    EXPECT_EQ(displayOnly.GetWindowText(), QStringLiteral("1234.5")) << "typing is refused, SetValue shows as given";
    EXPECT_EQ(displayOnly.GetValue(), QStringLiteral("1234.5"));
}

TEST_P(DecimalEdit, ContextMenuOffersTheClipboardCommandsAndOnRequestTheRestoreItem)
{
    CBcdEdit quantity(kQuantityFormat);
    Subclass(quantity, IDC_QUANTITY);
    quantity.SetOfferRestore();
    quantity.SetValue(QStringLiteral("1234"));
    quantity.SetSel(0, 0);
    RunPosts();
    dialog.TakeCommands();
    const auto menu = user_input::RightClick(quantity, QPoint(5, 5), ID_NEWITEM);
    ASSERT_TRUE(menu);
    const QStringList shown = menu->Texts();
    EXPECT_EQ(shown, (QStringList{"Restore required quantity", "-", "Undo (grey)", "-", "Cut (grey)", "Copy (grey)",
                                  shown.at(6), "Delete (grey)", "-", "Select All"}));
    EXPECT_EQ(dialog.TakeCommands(), (std::vector<std::pair<int, UINT>>{{IDC_QUANTITY, 111u}}))
        << "the parent is asked to restore the quantity";

    CBcdEdit price(kPriceFormat);
    Subclass(price);
    EXPECT_EQ(user_input::RightClick(price, QPoint(5, 5))->Texts().first(), QStringLiteral("Undo (grey)"));
    EXPECT_EQ(user_input::RightClick(price, QPoint(5, 5))->Texts().last(), QStringLiteral("Select All (grey)"))
        << "nothing to select";
    price.SetValue(QStringLiteral("42.5"));
    user_input::RightClick(price, QPoint(5, 5), ID_SELECTALL);
    int start = 0;
    int end = 0;
    price.GetSel(start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 4));
    EXPECT_EQ(user_input::RightClick(price, QPoint(5, 5))->Texts().at(2), QStringLiteral("Cut"));
    EXPECT_FALSE(user_input::RightClick(price, QPoint(-5, -5))) << "no menu outside the client area";
}

TEST_P(DecimalEdit, DigitLimitsOfTheDialogsAreClampedToTheFormat)
{
    const struct {
        BcdFormat format;
        const char* call;
        int a, b;
        bool useTotal;
        std::array<int, 3> limits;  // significant, integer, fraction
    } cases[] = {
        {kQuantityFormat, "SetPrecision", 2, 15, true, {15, 13, 2}},
        {kPriceFormat, "SetPrecision", 2, 15, true, {15, 11, 2}},  // the format has 11 integer digits
        {0, "SetPrecision", 2, 15, true, {15, 13, 2}},
        {kPriceFormat, "SetPrecision", -1, 10, true, {10, 11, 5}},
        {kPriceFormat, "SetPrecision", 3, 0, false, {-1, 11, 3}},
        {kPriceFormat, "SetPrecision", 7, 0, false, {-1, 11, 5}},
        {0, "SetPrecision", -1, 0, false, {-1, -1, -1}},
        {kPriceFormat, "SetDigitLimits", 3, -1, false, {-1, 3, 5}},
        {kPriceFormat, "SetDigitLimits", 20, 2, false, {-1, 11, 2}},
        {0, "SetDigitLimits", -1, -1, false, {-1, -1, -1}},
        {kPriceFormat, "SetMaxDigits", 16, 5, false, {16, 11, 5}},
        {0, "SetMaxDigits", 0, 2, false, {-1, -1, 2}},
    };
    for (const auto& c : cases) {
        auto edit = c.format ? std::make_unique<CBcdEdit>(c.format) : std::make_unique<CBcdEdit>();
        const QString call = QString::fromLatin1(c.call);
        if (call == QLatin1String("SetPrecision"))
            edit->SetPrecision(c.a, c.b, c.useTotal);
        else if (call == QLatin1String("SetDigitLimits"))
            edit->SetDigitLimits(c.a, c.b);
        else
            edit->SetMaxDigits(c.a, c.b);
        const CConverter* cvt = edit->GetConverter();
        EXPECT_EQ((std::array<int, 3>{cvt->GetMaxSignificantDigits(), cvt->GetMaxIntegerDigits(),
                                      cvt->GetMaxFractionDigits()}),
                  c.limits)
            << c.call << " " << c.a << " " << c.b;
    }
}

TEST_P(DecimalEdit, ConverterChecksEveryLimit)
{
    CConverter cvt;
    cvt.SetMaxIntegerDigits(3);
    cvt.SetMaxFractionDigits(2);
    const struct {
        const char* text;
        bool valid;
    } digitCases[] = {
        {"999", true}, {"-999", false}, {"-99", true}, {"1,000", false}, {"99.99", true}, {"9.999", false},
        {"", true},    {".", true},     {"12.", true},
    };
    for (const auto& c : digitCases)
        EXPECT_EQ(cvt.IsValid(Shown(c.text)), c.valid) << c.text;

    CConverter significant;
    significant.SetMaxFractionDigits(-1);
    significant.SetMaxSignificantDigits(4);
    for (const auto& [text, valid] : std::initializer_list<std::pair<const char*, bool>>{
             {"0001234", true}, {"12345", false}, {"12.34", true}, {"1.2345", false}, {"0000", true}, {"00000", false}})
        EXPECT_EQ(significant.IsValid(QString::fromLatin1(text)), valid) << text;

    CConverter limited;
    limited.SetMaxFractionDigits(-1);
    limited.SetUpperLimit(QStringLiteral("1000"));
    limited.SetUpperLimit2(QStringLiteral("500.5"));
    for (const auto& [text, valid] : std::initializer_list<std::pair<const char*, bool>>{
             {"500.5", true}, {"500.51", false}, {"-2000", true}, {"999", false},
             {"99999999999999999999", false}})  // beyond the wide form: above every limit
        EXPECT_EQ(limited.IsValid(QString::fromLatin1(text)), valid) << text;
}

TEST_P(DecimalEdit, FormatKeepsTheDecimalsTypedAndRefusesWhatIsNoDecimal)
{
    CConverter cvt;
    for (const auto& [text, shown] : std::initializer_list<std::pair<const char*, const char*>>{
             {"1234567.1", "1,234,567.1"}, {"-1234", "-1,234"}, {"0012", "12"}, {".5", "0.5"}, {"1000.", "1,000."},
             {"-0.000", "-0.000"}, {"123", "123"}, {"", ""}, {"-", "-"}})
        EXPECT_EQ(cvt.Format(QString::fromLatin1(text)), Shown(shown)) << text;
    for (const char* bad : {"abc", "1-2", "1.2.3", ".", "-.", "1e5", "--1"})
        EXPECT_THROW(cvt.Format(QString::fromLatin1(bad)), CConverterError) << bad;
    cvt.SetGrouping(0);
    EXPECT_EQ(cvt.Format(QStringLiteral("1234567")), QStringLiteral("1234567"));
    EXPECT_EQ(cvt.Unformat(Shown("1,234,567.5")), QStringLiteral("1234567.5"));
}

TEST_P(DecimalEdit, ConvertShowsTheValueGroupedAndSavesItWithoutTheGrouping)
{
    CBcdEdit price(kPriceFormat);
    Subclass(price);
    QString level = QStringLiteral("1234567.5");
    dialog.exchange = [&](DataExchange* dx) { DDX_ConvertString(price, dx, level); };
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    EXPECT_EQ(price.GetWindowText(), Shown("1,234,567.5"));
    level.clear();
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(level, QStringLiteral("1234567.5"));

    // A converter of the dialog's own: the text as a number of hundredths.
    struct Hundredths final : CTextCvt<long long> {
        void TextToValue(const QString& text, long long& value) const override
        {
            value = static_cast<long long>(text.toDouble() * 100 + 0.5);
        }
        QString ValueToText(const long long& value) const override { return QString::number(value / 100.0, 'f', 2); }
    };
    long long cents = 123456789;
    dialog.exchange = [&](DataExchange* dx) { DDX_Convert(price, Hundredths(), dx, cents); };
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    EXPECT_EQ(price.GetWindowText(), Shown("1,234,567.89"));
    cents = 0;
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(cents, 123456789);

    QString plain = QStringLiteral("4321.5");
    dialog.exchange = [&](DataExchange* dx) { DDX_BcdEdit(dx, price, plain); };
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    EXPECT_EQ(price.GetWindowText(), Shown("4,321.5"));
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(plain, QStringLiteral("4321.5"));
}

TEST_P(DecimalEdit, BcdTextThatDoesNotParseKeepsTheDialogOpenAndTheValueUntouched)
{
    CBcdEdit price;  // no digit limits of its own
    Subclass(price);
    std::array<std::uint8_t, 8> value{};
    ASSERT_EQ(BcdFromTextA(value.data(), kPriceFormat, "42.5"), kResultOk);
    const auto before = value;
    dialog.exchange = [&](DataExchange* dx) { DDX_BcdText(nullptr, value.data(), dx, price, kPriceFormat); };
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    EXPECT_EQ(price.GetWindowText(), QStringLiteral("42.50000"));

    price.SetValue(QStringLiteral("123456789012345"));  // more integer digits than the price holds
    {
        BoxRecorder boxes;
        EXPECT_FALSE(dialog.UpdateData(TRUE)) << "the dialog stays open";
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Please enter a number."));
    }
    EXPECT_EQ(value, before) << "a wrong price never reaches the order";

    price.SetValue(QStringLiteral("7.25"));
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    std::array<std::uint8_t, 8> expected{};
    ASSERT_EQ(BcdFromTextA(expected.data(), kPriceFormat, "7.25"), kResultOk);
    EXPECT_EQ(value, expected);

    // A plain edit of the same value fails the same way.
    dialog.exchange = [&](DataExchange* dx) { DDX_TextWithConverter(dx, nullptr, value.data(), IDC_QUANTITY, kPriceFormat); };
    dialog.SetDlgItemText(IDC_QUANTITY, QStringLiteral("7.2x"));
    {
        BoxRecorder boxes;
        EXPECT_FALSE(dialog.UpdateData(TRUE));
        EXPECT_EQ(boxes.boxes.size(), 1u);
    }
    EXPECT_EQ(value, expected);

    // A routine of the dialog's own gets the text and the direction.
    std::vector<int> directions;
    const BcdTextConverter routine = [&](QString& text, std::uint8_t*, BcdFormat, int direction) {
        directions.push_back(direction);
        if (direction == kBcdTextLoad)
            text = QStringLiteral("99");
    };
    dialog.exchange = [&](DataExchange* dx) { DDX_BcdText(&routine, value.data(), dx, price, kPriceFormat); };
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    EXPECT_EQ(price.GetWindowText(), QStringLiteral("99"));
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(directions, (std::vector<int>{kBcdTextLoad, kBcdTextSave}));
}

INSTANTIATE_TEST_SUITE_P(Locales, DecimalEdit, ::testing::Values(QLocale::English, QLocale::German),
                         [](const auto& info) { return QLocale::languageToString(info.param).toStdString(); });

}  // namespace
