#include "sandbox/TableShapes.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

// The replicated tables in catalogue order: "name:type[length]" per field, as the schema catalogue
// lists them. Kept here until the catalogue itself can be walked by name.
struct ShapeText {
  const char* table;
  const char* fields;
};
constexpr ShapeText kShapeTexts[] = {
    {"Event",
     "id:u4 rev:u4 moment:t real_moment:t firm:c7 wks:c31 category:c31 severity:u1 "
     "in_msg:w255 out_msg:w255"},
    {"Registry",
     "id:u4 rev:u4 section:c31 item_name:c31 item_value:w255 area:a"},
    {"Registry_hist",
     "id:u4 rev:u4 section:c31 item_name:c31 item_value:w255 area:a history_id:u4 "
     "history_event:u4 history_moment:t history_action:a"},
    {"Firm",
     "id:u4 rev:u4 name:c7 properties:c255 connect_addresses:c255 trade_on_off:u1 inn:w32 "
     "full_name:o255 phone:w255 city:o255 create_moment:t modify_moment:t delete_moment:t "
     "deleted:a modified:a"},
    {"Firm_hist",
     "id:u4 rev:u4 name:c7 properties:c255 connect_addresses:c255 trade_on_off:u1 inn:w32 "
     "full_name:o255 phone:w255 city:o255 create_moment:t modify_moment:t delete_moment:t "
     "deleted:a modified:a history_id:u4 history_event:u4 history_moment:t history_action:a"},
    {"Workstation",
     "id:u4 rev:u4 firmID:u4 firm_name:c7 name:c31 properties:c255 password:c255 "
     "extra_pwd:c255 versions:c63 language_id:u1"},
    {"Workstation_hist",
     "id:u4 rev:u4 firmID:u4 firm_name:c7 name:c31 properties:c255 password:c255 "
     "extra_pwd:c255 versions:c63 language_id:u1 history_id:u4 history_event:u4 "
     "history_moment:t history_action:a"},
    {"Issue",
     "id:u4 rev:u4 name:c7 properties:c255 registration_number:w31 ISIN:c12 full_name:o255 "
     "currency:c3 nominal:d16.5 price_currency:c3 settl_currency:c3 delivery_days:u1 "
     "total_amt:d16.0 type:u4 lot_volume:d16.0 issue_type:u1 pips:u1 end_ipo:t members_date:t "
     "z_ipo:d16.5 risk:d16.5 trade_on_off:u1 prec:u1 frac:i1 listlogdate:t cutoffdate:t "
     "create_moment:t delete_moment:t modify_moment:t deleted:a depo_accounts:c3 lstg:c7 "
     "bid_best_price:d16.5 ask_best_price:d16.5 bid_inside_price:d16.5 bid_inside_size:d16.0 "
     "bid_changed:t bid_change:a bid_change_alert:a ask_inside_price:d16.5 "
     "ask_inside_size:d16.0 ask_changed:t ask_change:a ask_change_alert:a trade_moment:t "
     "trade_price:d16.5 trade_size:d16.0 trade_changed:t trade_change:a "
     "trade_change_delta:s16.5 min_trade_price:d16.5 max_trade_price:d16.5 day_size:d16.0 "
     "day_vol:s26.2 open_price:d16.5 average_price:d16.5 previous_close:d16.5 "
     "market_price:d16.5 aisle:d3.0 aisle_rule:u1 aisle1:d3.0 aisle1_rule:u1 aisle2:d3.0 "
     "aisle2_rule:u1 aisle_ccp:d3.0 aisle_ccp_rule:u1 range:d3.0 range_rule:u1 range_ccp:d3.0 "
     "range_ccp_rule:u1 lot:d16.0 lot_DBQ:d16.0 official_open:d16.5 official_close:d16.5 "
     "official_current:d16.5 index_price:d16.5 market_price1:d16.5 market_price2:d16.5 "
     "market_price3:d16.5 depo_credit_lot:d16.5 depo_debit_lot:d16.5 bank_credit_lot:d16.5 "
     "bank_debit_lot:d16.5"},
    {"Issue_hist",
     "id:u4 rev:u4 name:c7 properties:c255 registration_number:w31 ISIN:c12 full_name:o255 "
     "currency:c3 nominal:d16.5 price_currency:c3 settl_currency:c3 delivery_days:u1 "
     "total_amt:d16.0 type:u4 lot_volume:d16.0 issue_type:u1 pips:u1 end_ipo:t members_date:t "
     "z_ipo:d16.5 risk:d16.5 trade_on_off:u1 prec:u1 frac:i1 listlogdate:t cutoffdate:t "
     "create_moment:t delete_moment:t modify_moment:t deleted:a depo_accounts:c3 lstg:c7 "
     "bid_best_price:d16.5 ask_best_price:d16.5 bid_inside_price:d16.5 bid_inside_size:d16.0 "
     "bid_changed:t bid_change:a bid_change_alert:a ask_inside_price:d16.5 "
     "ask_inside_size:d16.0 ask_changed:t ask_change:a ask_change_alert:a trade_moment:t "
     "trade_price:d16.5 trade_size:d16.0 trade_changed:t trade_change:a "
     "trade_change_delta:s16.5 min_trade_price:d16.5 max_trade_price:d16.5 day_size:d16.0 "
     "day_vol:s26.2 open_price:d16.5 average_price:d16.5 previous_close:d16.5 "
     "market_price:d16.5 aisle:d3.0 aisle_rule:u1 aisle1:d3.0 aisle1_rule:u1 aisle2:d3.0 "
     "aisle2_rule:u1 aisle_ccp:d3.0 aisle_ccp_rule:u1 range:d3.0 range_rule:u1 range_ccp:d3.0 "
     "range_ccp_rule:u1 lot:d16.0 lot_DBQ:d16.0 official_open:d16.5 official_close:d16.5 "
     "official_current:d16.5 index_price:d16.5 market_price1:d16.5 market_price2:d16.5 "
     "market_price3:d16.5 depo_credit_lot:d16.5 depo_debit_lot:d16.5 bank_credit_lot:d16.5 "
     "bank_debit_lot:d16.5 history_id:u4 history_event:u4 history_moment:t history_action:a"},
    {"Quote",
     "id:u4 rev:u4 moment:t type:a issueID:u4 issue_name:c7 i_code:c12 firmID:u4 firm_name:c7 "
     "wks:c31 price:d16.5 qty:d16.0 res_qty:d16.0 init_qty:d16.0 paycond:a dcc:c3 "
     "delivery_days:u1 change:a memo:w31 ext_id:u4 settl_pair:c7 inn:w32 depo_accounts:c3 "
     "bank_accounts:c3 visible:u1 lstg:c7 ipo:u1 quote_order:u1 order_type:u1 catalyst:u1 "
     "all_non:u1 act_price:d16.5 max_asset:s26.2 leave:u2 nkd_1:d16.5 yield:s16.5 type_wks:u1 "
     "mm:u1 e_s:u1 status:u1"},
    {"Quote_hist",
     "id:u4 rev:u4 moment:t type:a issueID:u4 issue_name:c7 i_code:c12 firmID:u4 firm_name:c7 "
     "wks:c31 price:d16.5 qty:d16.0 res_qty:d16.0 init_qty:d16.0 paycond:a dcc:c3 "
     "delivery_days:u1 change:a memo:w31 ext_id:u4 settl_pair:c7 inn:w32 depo_accounts:c3 "
     "bank_accounts:c3 visible:u1 lstg:c7 ipo:u1 quote_order:u1 order_type:u1 catalyst:u1 "
     "all_non:u1 act_price:d16.5 max_asset:s26.2 leave:u2 nkd_1:d16.5 yield:s16.5 type_wks:u1 "
     "mm:u1 e_s:u1 status:u1 history_id:u4 history_event:u4 history_moment:t history_action:a"},
    {"SaveOrder",
     "id:u4 rev:u4 quoteID:u4 moment:t type:a issueID:u4 issue_name:c7 i_code:c12 firmID:u4 "
     "firm_name:c7 wks:c31 price:d16.5 qty:d16.0 res_qty:d16.0 init_qty:d16.0 paycond:a "
     "dcc:c3 delivery_days:u1 memo:w31 ext_id:u4 settl_pair:c7 inn:w32 depo_accounts:c3 "
     "bank_accounts:c3 visible:u1 lstg:c7 quote_order:u1 order_type:u1 all_non:u1 leave:u2 "
     "type_wks:u1 mm:u1 e_s:u1"},
    {"RepoQuotes",
     "id:u4 rev:u4 moment:t firmID:u4 firm_name:c7 wks:c31 repo_action:a issue_name:c7 "
     "list_issues:c255 qty:d16.0 volume:s26.2 payment_currency:c3 rate:d8.4 haircut:d8.4 "
     "repo_days:u2 settl_pair:c7 dcc:c3 delivery_days:u1 memo:w31 ext_id:u4 leave:u2 "
     "non_standart:a status:u1"},
    {"RepoQuotes_hist",
     "id:u4 rev:u4 moment:t firmID:u4 firm_name:c7 wks:c31 repo_action:a issue_name:c7 "
     "list_issues:c255 qty:d16.0 volume:s26.2 payment_currency:c3 rate:d8.4 haircut:d8.4 "
     "repo_days:u2 settl_pair:c7 dcc:c3 delivery_days:u1 memo:w31 ext_id:u4 leave:u2 "
     "non_standart:a status:u1 history_id:u4 history_event:u4 history_moment:t "
     "history_action:a"},
    {"Trade",
     "id:u4 rev:u4 type:a type_ext:a status:u1 issueID:u4 issue_name:c7 i_code:c12 "
     "price:d16.5 qty:d16.0 lot_volume:d16.0 volume:s26.2 nkd_1:d16.5 repo_action:a "
     "trade_ref:u4 repurchase:s26.2 new_delivery_date:t incl_yield:u1 rate:d16.6 "
     "new_price:d16.5 trade_moment:t affirm_moment:t price_currency:c3 price_rate:d16.6 "
     "payment_currency:c3 payment_rate:d16.6 clear:u4 dcc:c3 delivery_date:t init_quoteID:u4 "
     "init_ID:u4 init_name:c7 init_wks:c31 init_action:a init_memo:w31 init_ext_id:u4 "
     "init_pair:c7 init_type_wks:u1 conf_quoteID:u4 conf_ID:u4 conf_name:c7 conf_wks:c31 "
     "conf_action:a conf_memo:w31 conf_ext_id:u4 conf_pair:c7 conf_type_wks:u1 "
     "depo_accounts:c3 bank_accounts:c3 visible:u1 vis_price:u1 lstg:c7 market:u1"},
    {"Trade_hist",
     "id:u4 rev:u4 type:a type_ext:a status:u1 issueID:u4 issue_name:c7 i_code:c12 "
     "price:d16.5 qty:d16.0 lot_volume:d16.0 volume:s26.2 nkd_1:d16.5 repo_action:a "
     "trade_ref:u4 repurchase:s26.2 new_delivery_date:t incl_yield:u1 rate:d16.6 "
     "new_price:d16.5 trade_moment:t affirm_moment:t price_currency:c3 price_rate:d16.6 "
     "payment_currency:c3 payment_rate:d16.6 clear:u4 dcc:c3 delivery_date:t init_quoteID:u4 "
     "init_ID:u4 init_name:c7 init_wks:c31 init_action:a init_memo:w31 init_ext_id:u4 "
     "init_pair:c7 init_type_wks:u1 conf_quoteID:u4 conf_ID:u4 conf_name:c7 conf_wks:c31 "
     "conf_action:a conf_memo:w31 conf_ext_id:u4 conf_pair:c7 conf_type_wks:u1 "
     "depo_accounts:c3 bank_accounts:c3 visible:u1 vis_price:u1 lstg:c7 market:u1 "
     "history_id:u4 history_event:u4 history_moment:t history_action:a"},
    {"News",
     "id:u4 rev:u4 moment:t source_id:c15 priority:u1 category:w30 subject:o80 opt_info:w80 "
     "keywords:w255 body:o4095"},
    {"Asset",
     "id:u4 rev:u4 code:c7 acct_num:c23 name:c7 i_code:c12 firm_name:c7 active_type:a "
     "initial:s26.2 free:s26.2 blocked:s26.2 accounts:c3"},
    {"SettlPair",
     "id:u4 rev:u4 firm_name:c7 settl_pair:c7 depo_code:c7 depo_num:c23 bank_code:c7 "
     "bank_num:c23 curr_code:c3 depo_accounts:c3 bank_accounts:c3 depo_out:a bank_out:a "
     "inn:w32 buy_sell_enable:a issue_type_enabled:a auction_allowed:a night_allowed:a "
     "settl_type:a client_inn:w32"},
    {"AssetIO",
     "id:u4 rev:u4 moment:t firm_name:c7 settl_pair:c7 depo_accounts:c3 name:c7 i_code:c12 "
     "active_type:a code:c7 acct_num:c23 free:s26.2 opcode:a ext_id:u4 status:u1"},
    {"IsCode",
     "id:u4 rev:u4 issue_name:c7 i_code:c12 i_code_s:w12"},
    {"RightSale",
     "id:u4 rev:u4 issueID:u4 issue_name:c7 firmID:u4 firm_name:c7 r_sale:a r_purchase:a"},
    {"Bond",
     "id:u4 rev:u4 issueID:u4 delivery_date:t nkd_1:d16.5"},
    {"Aggregate",
     "id:u4 rev:u4 moment:t type:a issueID:u4 issue_name:c7 lstg:c7 price:d16.5 qty:d16.0 "
     "yield:s16.5"},
    {"Limit",
     "id:u4 rev:u4 my_firm:c7 contra_firm:c7 total_unlimited:u1 total_vol:s26.2 "
     "shs_unlimited:u1 shs_vol:s26.2 shs_bid:u1 shs_ask:u1 shs_dvp:u1 bon_unlimited:u1 "
     "bon_vol:s26.2 repo_unlimited:u1 repo_vol:s26.2 repo_bid:u1 repo_ask:u1"},
    {"LegalLimit",
     "id:u4 rev:u4 firm_name:c7 free:s26.2 freeCC:s26.2 totalCC:s26.2 settl_pair:c7"},
};

ColumnShape ParseField(std::string_view text) {
  ColumnShape column;
  const std::size_t colon = text.find(':');
  column.name = std::string(text.substr(0, colon));
  std::string_view type = text.substr(colon + 1);
  column.kind = type[0];
  const std::string length(type.substr(1));
  column.p1 = 0;
  column.p2 = 0;
  if (!length.empty()) {
    column.p1 = std::atoi(length.c_str());
    const std::size_t dot = length.find('.');
    if (dot != std::string::npos) column.p2 = std::atoi(length.c_str() + dot + 1);
  }
  if (column.kind == 'i') column.p1 = 1;
  return column;
}

std::vector<TableShape> BuildShapes() {
  std::vector<TableShape> shapes;
  for (const ShapeText& text : kShapeTexts) {
    TableShape shape;
    shape.name = text.table;
    std::string_view fields = text.fields;
    while (!fields.empty()) {
      const std::size_t blank = fields.find(' ');
      shape.columns.push_back(ParseField(fields.substr(0, blank)));
      if (blank == std::string_view::npos) break;
      fields.remove_prefix(blank + 1);
    }
    shapes.push_back(std::move(shape));
  }
  return shapes;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

int TableShape::FindColumn(std::string_view column) const {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (SameName(columns[i].name, column)) return static_cast<int>(i);
  }
  return -1;
}

const std::vector<TableShape>& CatalogueShapes() {
  static const std::vector<TableShape> shapes = BuildShapes();
  return shapes;
}

const TableShape* FindTableShape(std::string_view table) {
  for (const TableShape& shape : CatalogueShapes()) {
    if (SameName(shape.name, table)) return &shape;
  }
  return nullptr;
}

char ColumnLayoutLetter(const ColumnShape& column) {
  switch (column.kind) {
    case 'u':
      return column.p1 == 1 ? '1' : column.p1 == 2 ? '2' : '4';
    case 'i':
    case 'a':
      return '1';
    case 'c':
    case 'w':
      return 'c';
    case 'o':
      return 'o';
    case 't':
      return 't';
    default:
      return '%';
  }
}

int ColumnWireWidth(const ColumnShape& column) {
  switch (column.kind) {
    case 'u':
      return column.p1;
    case 'i':
    case 'a':
      return 1;
    case 't':
      return 8;
    case 'd':
    case 's':
      return (column.p1 + 1) / 2;
    default:
      return 0;
  }
}

std::string ColumnSchemeFormat(const ColumnShape& column) {
  std::string format(1, ColumnLayoutLetter(column));
  format += column.kind;
  char length[32] = "";
  if (column.kind == 'd' || column.kind == 's') {
    std::snprintf(length, sizeof length, "%d.%d", column.p1, column.p2);
  } else if (column.kind != 'a' && column.kind != 't' && column.kind != 'i') {
    std::snprintf(length, sizeof length, "%d", column.p1);
  }
  return format + length;
}
