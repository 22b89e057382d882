/*
 * Pins down the XML text of the order, trade, asset withdrawal and crypto test forms. Records from
 * the fixtures are formatted into caller-owned buffers, and the result is compared either as a
 * whole or by single lines. A positive return value is the length without the terminator; a
 * negative one is a refusal. The later tests cover the edges: escaping, buffers one byte too
 * small, widest values, and decimals or dates that are not valid.
 */
#include "link/TransactionXml.h"

#include "link/tests/TransactionFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Folds both outcomes into one string. A refusal gives "<failed>" followed by whatever text is
// left in the buffer, so comparing with exactly "<failed>" also proves that the buffer was
// emptied.
std::string OrderXml(const MsgOrder& order, int size = kMsgOrderXmlBuffer)
{
    std::string buffer(static_cast<std::size_t>(size), '#');
    const int n = FormatMsgOrderXml(order, buffer.data(), size);
    return n < 0 ? "<failed>" + std::string(buffer.c_str()) : std::string(buffer.data(), static_cast<std::size_t>(n));
}

// The whole form is compared, so order, line ends and number formats are all fixed here. The id
// 4294967280 is 0xFFFFFFF0 and must print as unsigned, not as -16. Prices keep five decimals and
// money two, even when they are zero.
TEST(TransactionXml, OrderFormIsOneLinePerFieldInBodyOrder)
{
    EXPECT_EQ(OrderXml(FilledOrder()),
              "<MsgOrder>\n"
              "<msg_action>N</msg_action>\n"
              "<id>4294967280</id>\n"
              "<type>B</type>\n"
              "<issueID>1</issueID>\n"
              "<issue_name>NWND</issue_name>\n"
              "<i_code>US0000000017</i_code>\n"
              "<firmID>1</firmID>\n"
              "<firm_name>ALFA</firm_name>\n"
              "<type_wks>2</type_wks>\n"
              "<price>12.50000</price>\n"
              "<qty>100</qty>\n"
              "<res_qty>10</res_qty>\n"
              "<paycond>T</paycond>\n"
              "<memo>hedge</memo>\n"
              "<ext_id>77</ext_id>\n"
              "<settl_pair>ALFA01</settl_pair>\n"
              "<quote_order>1</quote_order>\n"
              "<order_type>1</order_type>\n"
              "<catalyst>1</catalyst>\n"
              "<all_non>0</all_non>\n"
              "<act_price>0.00000</act_price>\n"
              "<max_asset>1250.00</max_asset>\n"
              "<mm>0</mm>\n"
              "<leave>65000</leave>\n"
              "<visible>1</visible>\n"
              "<e_s>0</e_s>\n"
              "</MsgOrder>\n");
}

TEST(TransactionXml, FreshOrderWritesBlankCharactersAndZeros)
{
    MsgOrder order;
    InitMsgOrder(order);
    // InitMsgOrder sets this character to a blank; zero is put in to show that both values are
    // written as a blank, since a zero byte cannot stand in the text.
    order.paycond = 0;
    const std::string xml = OrderXml(order);
    EXPECT_NE(xml.find("<msg_action> </msg_action>\n"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<paycond> </paycond>\n"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<issue_name></issue_name>\n"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<price>0.00000</price>\n<qty>0</qty>\n"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<max_asset>0.00</max_asset>\n"), std::string::npos) << xml;
}

// The clear value 2147483648 has its top bit set and must not turn negative. The delivery date
// carries 99 hundredths, which the form leaves out, and the zero repo_action is written as a
// blank.
TEST(TransactionXml, TradeFormEscapesTheMemoAndPrintsDecimalsAndMoments)
{
    MsgTrade trade = FilledTrade();
    std::string buffer(kMsgTradeXmlBuffer, '#');
    const int n = FormatMsgTradeXml(trade, buffer.data());
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(n)),
              "<MsgTrade>\n"
              "<msg_action>N</msg_action>\n"
              "<id>5</id>\n"
              "<type>B</type>\n"
              "<type_ext>R</type_ext>\n"
              "<status>1</status>\n"
              "<issueID>3</issueID>\n"
              "<issue_name>BOND26</issue_name>\n"
              "<i_code>XS0000000031</i_code>\n"
              "<init_quoteID>11</init_quoteID>\n"
              "<conf_quoteID>12</conf_quoteID>\n"
              "<price>12.50000</price>\n"
              "<qty>40</qty>\n"
              "<volume>-500.25</volume>\n"
              "<repo_action> </repo_action>\n"
              "<new_delivery_date>2026/12/15 00:00:00</new_delivery_date>\n"
              "<incl_yield>1</incl_yield>\n"
              "<rate>1.234567</rate>\n"
              "<new_price>99.80000</new_price>\n"
              "<nkd_1>0.12345</nkd_1>\n"
              "<action>A</action>\n"
              "<price_currency>PCT</price_currency>\n"
              "<payment_currency>USD</payment_currency>\n"
              "<clear>2147483648</clear>\n"
              "<myID>1</myID>\n"
              "<my_name>ALFA</my_name>\n"
              "<my_type_wks>2</my_type_wks>\n"
              "<contraID>2</contraID>\n"
              "<dcc>DVP</dcc>\n"
              "<delivery_date>2026/12/16 10:30:05</delivery_date>\n"
              "<memo>R&amp;D &lt;2&gt;</memo>\n"
              "<ext_id>9</ext_id>\n"
              "<settl_pair>ALFA01</settl_pair>\n"
              "</MsgTrade>\n");
}

// The ext_id of 4000000000 lies above the signed 32-bit range, so it checks unsigned printing in
// this form too.
TEST(TransactionXml, AssetWithdrawalForm)
{
    char buffer[kMsgAssetOutXmlBuffer];
    const int n = FormatMsgAssetOutXml(FilledAssetOut(), buffer);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)),
              "<MsgAssetOut>\n"
              "<msg_action>W</msg_action>\n"
              "<f_name>ALFA</f_name>\n"
              "<settl_pair>ALFA01</settl_pair>\n"
              "<depo_accounts>A</depo_accounts>\n"
              "<name>NWND</name>\n"
              "<i_code>US0000000017</i_code>\n"
              "<active_type>S</active_type>\n"
              "<free>1000.50</free>\n"
              "<ext_id>4000000000</ext_id>\n"
              "</MsgAssetOut>\n");
}

// Users type these texts, so characters with a meaning in XML must come out as data. Line breaks
// and tabs are written as numeric references, which also keeps the rule of one line per field.
TEST(TransactionXml, NoTextOrCharacterCanAddMarkup)
{
    struct Case {
        const char* memo;
        const char* written;
    };
    const Case cases[] = {
        {"a&b", "a&amp;b"},
        {"</memo><id>1</id>", "&lt;/memo&gt;&lt;id&gt;1&lt;/id&gt;"},
        {"say \"hi\" 'x'", "say &quot;hi&quot; &apos;x&apos;"},
        {"line\nbreak\r\ttab", "line&#10;break&#13;&#9;tab"},
        {"plain text", "plain text"},
    };
    for (const Case& c : cases) {
        MsgOrder order = FilledOrder();
        SetText(order.memo, c.memo);
        EXPECT_NE(OrderXml(order).find(std::string("<memo>") + c.written + "</memo>\n"), std::string::npos) << c.memo;
    }
    MsgOrder order = FilledOrder();
    // Single-character fields go through the same escaping as texts.
    order.msg_action = '<';
    EXPECT_NE(OrderXml(order).find("<msg_action>&lt;</msg_action>\n"), std::string::npos);
}

// A cut form would be malformed, so the formatter must give everything or nothing. The exact
// boundary is tried from both sides.
TEST(TransactionXml, FormThatDoesNotFitIsRefusedNotCut)
{
    const std::string whole = OrderXml(FilledOrder());
    const int length = static_cast<int>(whole.size());
    // One byte more than the text is needed for the terminator; with exactly length bytes the form
    // is refused.
    EXPECT_EQ(OrderXml(FilledOrder(), length + 1), whole);
    EXPECT_EQ(OrderXml(FilledOrder(), length), "<failed>");

    MsgOrder order = FilledOrder();
    SetText(order.memo, std::string(31, '&').c_str());
    // The larger buffer lets the escaped form be measured before its tight size is tried.
    const int escaped = static_cast<int>(OrderXml(order, 4096).size());
    // Each '&' becomes the five characters of &amp;. The memo "hedge" of 5 characters is replaced
    // by 31 * 5 = 155, so the form grows by 150.
    EXPECT_EQ(escaped, length + 31 * 5 - 5);
    EXPECT_EQ(OrderXml(order, escaped), "<failed>");
    EXPECT_EQ(FormatMsgOrderXml(order, nullptr, 100), -1);
    // One byte has room for the terminator alone: the call fails, yet it must still leave an empty
    // string behind.
    char one[1];
    EXPECT_EQ(FormatMsgOrderXml(order, one, 1), -1);
    EXPECT_EQ(one[0], 0);
}

// Every text and character at its longest and escaped at its widest, every number at its widest.
TEST(TransactionXml, LongestFormsFitTheirBuffers)
{
    // The double quote is written as the six characters of &quot;, as wide as any escape used
    // here. 31 of them fill the memo, and shorter fields rely on SetText cutting the string to
    // their size.
    const std::string q31(31, '"');
    MsgOrder order{};
    order.msg_action = order.type = order.paycond = '"';
    SetText(order.issue_name, q31.c_str());
    SetText(order.i_code, q31.c_str());
    SetText(order.firm_name, q31.c_str());
    SetText(order.memo, q31.c_str());
    SetText(order.settl_pair, q31.c_str());
    order.id = order.issueID = order.firmID = order.ext_id = 4294967295u;
    order.type_wks = order.quote_order = order.order_type = order.catalyst = order.all_non = order.mm = 255;
    order.visible = order.e_s = 255;
    order.leave = 65535;
    SetDecimal(order.price, kBcdPrice, "99999999999.99999");
    SetDecimal(order.act_price, kBcdPrice, "99999999999.99999");
    SetDecimal(order.qty, kBcdQuantity, "9999999999999999");
    SetDecimal(order.res_qty, kBcdQuantity, "9999999999999999");
    SetDecimal(order.max_asset, kBcdMoney, "-999999999999999999999999.99");
    const std::string xml = OrderXml(order);
    // On failure the message shows the length the form takes in a 4096-byte buffer, which tells
    // how large the constant has to be.
    EXPECT_NE(xml.substr(0, 8), "<failed>") << OrderXml(order, 4096).size();

    MsgTrade trade{};
    trade.msg_action = trade.type = trade.type_ext = trade.repo_action = trade.action = '"';
    SetText(trade.issue_name, q31.c_str());
    SetText(trade.i_code, q31.c_str());
    SetText(trade.price_currency, q31.c_str());
    SetText(trade.payment_currency, q31.c_str());
    SetText(trade.my_name, q31.c_str());
    SetText(trade.dcc, q31.c_str());
    SetText(trade.memo, q31.c_str());
    SetText(trade.settl_pair, q31.c_str());
    trade.id = trade.issueID = trade.init_quoteID = trade.conf_quoteID = trade.clear = trade.myID = 4294967295u;
    trade.contraID = trade.ext_id = 4294967295u;
    trade.status = trade.incl_yield = trade.my_type_wks = 255;
    // Each part of a moment prints with a fixed number of digits, so any valid date is as wide as
    // another; this one only has to pass the validity check.
    trade.new_delivery_date = trade.delivery_date = Moment{2999, 12, 31, 23, 59, 59, 99};
    SetDecimal(trade.price, kBcdPrice, "99999999999.99999");
    SetDecimal(trade.new_price, kBcdPrice, "99999999999.99999");
    SetDecimal(trade.nkd_1, kBcdPrice, "99999999999.99999");
    SetDecimal(trade.rate, kBcdRate, "9999999999.999999");
    SetDecimal(trade.qty, kBcdQuantity, "9999999999999999");
    SetDecimal(trade.volume, kBcdMoney, "-999999999999999999999999.99");
    std::string big(4096, 0);
    // The call without a size is held to the formatter's default limit, although big has more
    // room. The second call, with 4096, only supplies the needed length for the message.
    EXPECT_GT(FormatMsgTradeXml(trade, big.data()), 0) << FormatMsgTradeXml(trade, big.data(), 4096);

    MsgAssetOut asset{};
    asset.msg_action = asset.active_type = '"';
    SetText(asset.f_name, q31.c_str());
    SetText(asset.settl_pair, q31.c_str());
    SetText(asset.depo_accounts, q31.c_str());
    SetText(asset.name, q31.c_str());
    SetText(asset.i_code, q31.c_str());
    SetDecimal(asset.free, kBcdMoney, "-999999999999999999999999.99");
    asset.ext_id = 4294967295u;
    EXPECT_GT(FormatMsgAssetOutXml(asset, big.data()), 0) << FormatMsgAssetOutXml(asset, big.data(), 4096);
}

// Digits and dates are checked before they are printed, and one bad field refuses the whole form
// with its own code, distinct from the one for a text that is too long.
TEST(TransactionXml, RecordWithAnInvalidDecimalOrMomentIsRefused)
{
    MsgOrder order = FilledOrder();
    // The digit '0' has code 48, and 48 + 12 = 60 is the code of '<'.
    order.price[7] = 0x3C;  // a nibble of 12 would print as '<'
    char text[kMsgOrderXmlBuffer];
    EXPECT_EQ(FormatMsgOrderXml(order, text), kXmlInvalidField);
    EXPECT_STREQ(text, "");

    MsgTrade trade = FilledTrade();
    trade.delivery_date.month = 13;
    char tradeText[kMsgTradeXmlBuffer];
    EXPECT_EQ(FormatMsgTradeXml(trade, tradeText), kXmlInvalidField);
    // The record is filled again so that the bad month above does not hide the result for the
    // empty date.
    trade = FilledTrade();
    trade.new_delivery_date = Moment{};  // no date is fine
    EXPECT_GT(FormatMsgTradeXml(trade, tradeText), 0);
    EXPECT_NE(std::string(tradeText).find("<new_delivery_date>0000/00/00 00:00:00</new_delivery_date>"),
              std::string::npos);

    MsgAssetOut asset = FilledAssetOut();
    // Both halves of this byte are 15, which is no decimal digit.
    asset.free[0] = 0xFF;
    char assetText[kMsgAssetOutXmlBuffer];
    EXPECT_EQ(FormatMsgAssetOutXml(asset, assetText), kXmlInvalidField);
}

// Zero and blank must give the same text, while other characters appear as they are. The form
// takes 50 characters and a terminator, so 64 bytes are enough.
TEST(TransactionXml, CryptoTestText)
{
    char buffer[64];
    ASSERT_GT(FormatCryptoTestXml(' ', buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "<MsgCryptoTest>\n<dummy> </dummy>\n</MsgCryptoTest>\n");
    ASSERT_GT(FormatCryptoTestXml(0, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "<MsgCryptoTest>\n<dummy> </dummy>\n</MsgCryptoTest>\n");
    ASSERT_GT(FormatCryptoTestXml('Q', buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "<MsgCryptoTest>\n<dummy>Q</dummy>\n</MsgCryptoTest>\n");
}

} // namespace
