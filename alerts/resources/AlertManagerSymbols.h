#pragma once

#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

// The resource symbols of the alert manager and of the condition pages of a rule's sheet, by which the
// language file keys them. The pages share their control ids where they show the same thing.
#define VANTOR_ALERT_MANAGER_SYMBOLS(X) \
    X(IDD_ALERT_MANAGER, 6149) \
    X(IDC_ALERT_TYPE_LABEL, 1250) \
    X(IDC_ALERT_KINDS, 1085) \
    X(IDC_ALERT_DESCRIPTION_LABEL, 1251) \
    X(IDC_ALERT_DESCRIPTION, 1016) \
    X(IDC_ALERT_RULES_LABEL, 1252) \
    X(IDC_ALERT_RULES, 1015) \
    X(IDC_ALERT_NEW, 1084) \
    X(IDC_ALERT_MODIFY, 1006) \
    X(IDC_ALERT_COPY, 1004) \
    X(IDC_ALERT_REMOVE, 1005) \
    X(IDC_ALERT_ORDER_GROUP, 1253) \
    X(IDC_ALERT_ORDER_RIGHT_TO_LEFT, 1113) \
    X(IDC_ALERT_ORDER_LEFT_TO_RIGHT, 1114) \
    X(IDD_ALERT_PAGE_PRICE_CHANGE, 6181) \
    X(IDD_ALERT_PAGE_MM_RULE, 6185) \
    X(IDD_ALERT_PAGE_NEWS, 6187) \
    X(IDD_ALERT_PAGE_FIRM_ACTIVITY, 6188) \
    X(IDD_ALERT_PAGE_TARGET_PRICE, 6190) \
    X(IDD_ALERT_PAGE_GAIN_LOSS, 6191) \
    X(IDC_AP_ISSUE_NAME, 1100) \
    X(IDC_AP_ISSUE, 1101) \
    X(IDC_AP_FIRM, 1102) \
    X(IDC_AP_FIRM_NAME, 1103) \
    X(IDC_AP_ISSUE_GROUP_TEXT, 1103) \
    X(IDC_AP_ISSUE_GROUP, 1116) \
    X(IDC_AP_FIRM_GROUP, 1127) \
    X(IDC_AP_ISSUE_CONTENT, 1196) \
    X(IDC_AP_FIRM_CONTENT, 1197) \
    X(IDC_AP_ISSUE_GROUPS, 1090) \
    X(IDC_AP_FIRM_GROUPS, 1094) \
    X(IDC_AP_ONE_ISSUE, 1118) \
    X(IDC_AP_ISSUE_GROUP_KIND, 1119) \
    X(IDC_AP_NO_ISSUE, 1120) \
    X(IDC_AP_ONE_FIRM, 1123) \
    X(IDC_AP_FIRM_GROUP_KIND, 1124) \
    X(IDC_AP_NO_FIRM, 1125) \
    X(IDC_AP_ISSUE_BOX, 1270) \
    X(IDC_AP_FIRM_BOX, 1271) \
    X(IDC_AP_ACTION_BOX, 1272) \
    X(IDC_AP_ACTION2_BOX, 1273) \
    X(IDC_AP_PRICE_BOX, 1277) \
    X(IDC_AP_ACTION_NONE, 1113) \
    X(IDC_AP_ACTION, 1114) \
    X(IDC_AP_ACTION2_NONE, 1109) \
    X(IDC_AP_ACTION2_QUOTE, 1110) \
    X(IDC_AP_ACTION2_REPORT, 1112) \
    X(IDC_AP_LAST_TRADE, 1104) \
    X(IDC_AP_BEST_BID, 1105) \
    X(IDC_AP_BEST_ASK, 1107) \
    X(IDC_AP_RISE_CURRENCY, 1151) \
    X(IDC_AP_DROP_CURRENCY, 1152) \
    X(IDC_AP_RISE, 1153) \
    X(IDC_AP_DROP, 1154) \
    X(IDC_AP_RISE_LABEL, 1278) \
    X(IDC_AP_DROP_LABEL, 1279) \
    X(IDC_AP_WORD, 1143) \
    X(IDC_AP_WORDS, 1144) \
    X(IDC_AP_TAPES, 1148) \
    X(IDC_AP_TAPES_EDIT, 1150) \
    X(IDC_AP_WORD_ADD, 1084) \
    X(IDC_AP_WORD_REMOVE, 1131) \
    X(IDC_AP_WORDS_BOX, 1280) \
    X(IDC_AP_TAPES_LABEL, 1281) \
    X(IDC_AP_MM_CHECK, 1211) \
    X(IDC_AP_MM_PERIOD, 1109) \
    X(IDC_AP_MM_HIDDEN, 1218) \
    X(IDC_AP_GL_NO_PRICE, 1104) \
    X(IDC_AP_GL_LAST_TRADE, 1122) \
    X(IDC_AP_GL_BEST_BID, 1106) \
    X(IDC_AP_GL_HIDDEN, 1108) \
    X(IDC_AP_GL_BEST_ASK, 1117) \
    X(IDC_AP_RISE_AMOUNT, 1155) \
    X(IDC_AP_RISE_PERCENT, 1156) \
    X(IDC_AP_DROP_AMOUNT, 1157) \
    X(IDC_AP_DROP_PERCENT, 1158) \
    X(IDC_AP_RISE_REF, 1159) \
    X(IDC_AP_RISE_REF_VALUE, 1161) \
    X(IDC_AP_DROP_REF, 1162) \
    X(IDC_AP_DROP_REF_VALUE, 1164) \
    X(IDC_AP_GAINS_ICON, 1214) \
    X(IDC_AP_LOSSES_ICON, 1217) \
    X(IDC_AP_ADD_QUOTE, 1160) \
    X(IDC_AP_RISE_PRICE, 1163) \
    X(IDC_AP_DROP_PRICE, 1165) \
    X(IDC_AP_WITHDRAW_QUOTE, 1166) \
    X(IDC_AP_VOLUME_UP, 1167) \
    X(IDC_AP_VOLUME_DOWN, 1168) \
    X(IDC_AP_ADD_QUOTE_ICON, 1220) \
    X(IDC_AP_RISE_PRICE_ICON, 1223) \
    X(IDC_AP_DROP_PRICE_ICON, 1746) \
    X(IDC_AP_WITHDRAW_QUOTE_ICON, 1229) \
    X(IDC_AP_VOLUME_UP_ICON, 1232) \
    X(IDC_AP_VOLUME_DOWN_ICON, 1234)

VANTOR_ALERT_MANAGER_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// The manager's and the condition pages' texts that are not in the string table's alert block.
inline constexpr UINT kAlertsColumnText = 192;      // "Alerts"
inline constexpr UINT kOneAlertOfKindText = 193;    // "Only one alert of this type can be created."
inline constexpr UINT kIssueLabelText = 194;        // "Issue"
inline constexpr UINT kFirmLabelText = 195;         // "Firm"
inline constexpr UINT kAlertSheetTitleText = 6234;  // "Alert"

// Enters the symbols and templates of the manager and the condition pages, and the Sound page's; later
// calls do nothing more.
void RegisterAlertManagerResources();
