/*
 * Builds one filled record of each transaction kind, so that the tests for bodies, XML and signing
 * work on the same values. The functions return by value, and a test can spoil a field of its copy
 * without affecting others. Texts and decimals go through SetText and SetDecimal, the latter with
 * the format of the field. Several numbers lie above the signed range and some texts need care in
 * XML, so a change here shifts expected results in the tests that use it.
 */
#pragma once
// Filled transaction records shared by the body, XML and signing tests.
#include "link/Transactions.h"
#include "link/tests/TransactionTestSupport.h"

inline MsgOrder FilledOrder()
{
    MsgOrder o;
    // Has to come before the assignments, because the record is declared without an initialiser.
    InitMsgOrder(o);
    o.msg_action = 'N';
    // Above 2147483647, so it would come out negative if it were formatted as a signed number.
    o.id = 0xFFFFFFF0u;
    o.type = 'B';
    o.issueID = 1;
    SetText(o.issue_name, "NWND");
    // Twelve characters, the longest instrument code that signing accepts.
    SetText(o.i_code, "US0000000017");
    o.firmID = 1;
    SetText(o.firm_name, "ALFA");
    o.type_wks = 2;
    SetDecimal(o.price, kBcdPrice, "12.5");
    SetDecimal(o.qty, kBcdQuantity, "100");
    SetDecimal(o.res_qty, kBcdQuantity, "10");
    o.paycond = 'T';
    SetText(o.memo, "hedge");
    o.ext_id = 77;
    SetText(o.settl_pair, "ALFA01");
    o.quote_order = 1;
    o.order_type = 1;
    o.catalyst = 1;
    o.all_non = 0;
    SetDecimal(o.act_price, kBcdPrice, "0");
    SetDecimal(o.max_asset, kBcdMoney, "1250");
    o.mm = 0;
    o.leave = 65000;
    o.visible = 1;
    o.e_s = 0;
    return o;
}

inline MsgQuoteOrder FilledQuoteOrder()
{
    // Zeroed first, so fields not set below stay zero or empty.
    MsgQuoteOrder q{};
    q.msg_action = 'N';
    q.reply_flag = 0xFFFFFFFFu;
    q.type = 'A';
    q.issueID = 2;
    SetText(q.issue_name, "ACME");
    q.firmID = 1;
    SetDecimal(q.price, kBcdPrice, "54.1");
    SetDecimal(q.qty, kBcdQuantity, "800");
    q.paycond = 'E';
    SetText(q.dcc, "DVP");
    q.delivery_days = 2;
    SetText(q.memo, "mm quote");
    SetText(q.settl_pair, "ALFA01");
    q.mm = 1;
    q.leave = 65000;
    q.visible = 1;
    return q;
}

inline MsgTrade FilledTrade()
{
    MsgTrade t{};
    t.msg_action = 'N';
    t.id = 5;
    t.type = 'B';
    t.type_ext = 'R';
    t.status = 1;
    t.issueID = 3;
    SetText(t.issue_name, "BOND26");
    SetText(t.i_code, "XS0000000031");
    t.init_quoteID = 11;
    t.conf_quoteID = 12;
    SetDecimal(t.price, kBcdPrice, "12.5");
    SetDecimal(t.qty, kBcdQuantity, "40");
    // Covers the minus sign together with a fraction.
    SetDecimal(t.volume, kBcdMoney, "-500.25");
    t.repo_action = 0;
    // A date with no time of day, unlike delivery_date below, which has one.
    t.new_delivery_date = Moment{2026, 12, 15, 0, 0, 0, 0};
    t.incl_yield = 1;
    SetDecimal(t.rate, kBcdRate, "1.234567");
    SetDecimal(t.new_price, kBcdPrice, "99.8");
    SetDecimal(t.nkd_1, kBcdPrice, "0.12345");
    t.action = 'A';
    SetText(t.price_currency, "PCT");
    SetText(t.payment_currency, "USD");
    t.clear = 0x80000000u;
    t.myID = 1;
    SetText(t.my_name, "ALFA");
    t.my_type_wks = 2;
    t.contraID = 2;
    SetText(t.dcc, "DVP");
    t.delivery_date = Moment{2026, 12, 16, 10, 30, 5, 99};
    // Contains the characters that XML text has to escape: the ampersand and the angle brackets.
    SetText(t.memo, "R&D <2>");
    t.ext_id = 9;
    SetText(t.settl_pair, "ALFA01");
    return t;
}

inline MsgAssetOut FilledAssetOut()
{
    MsgAssetOut a{};
    a.msg_action = 'W';
    SetText(a.f_name, "ALFA");
    SetText(a.settl_pair, "ALFA01");
    SetText(a.depo_accounts, "A");
    SetText(a.name, "NWND");
    SetText(a.i_code, "US0000000017");
    a.active_type = 'S';
    SetDecimal(a.free, kBcdMoney, "1000.5");
    // Fits only in an unsigned 32-bit number.
    a.ext_id = 4000000000u;
    return a;
}
