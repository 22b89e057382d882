#pragma once

#include "platform/ui/post/Messages.h"

// The system's own window messages (WM_USER + n); the numbers are fixed and cross subsystems.
// Toolkit linking: WM_FE_SETVIEWRATE and WM_FE_SETVIEWRATEIFSET carry a const QString* (the currency
// code) in wParam; WM_FE_GETVIEWRATE answers one; WM_FE_BUILDCONTEXTMENU carries a Menu* in wParam and
// the request flags in lParam; WM_FE_ACTIVEWINDOW wParam 0 sets the active toolkit window to the Hwnd
// in lParam (Hwnd::ToParam, 0 clears it), wParam 1 writes it to the Hwnd* in lParam.
inline constexpr UINT WM_FE_SETISSUE = 1225;
inline constexpr UINT WM_LOGIN_IDENTITY = 1226;   // (0, 0): the exchange told who the user is
inline constexpr UINT WM_FE_NOTIFY = 1227;
inline constexpr UINT WM_LOGIN_OK = 1228;
inline constexpr UINT WM_LOGIN_FAILED = 1229;
inline constexpr UINT WM_FE_SELCHANGED = 1230;
inline constexpr UINT WM_MAIN_PROGRESS = 1232;
inline constexpr UINT WM_LINK_USERINFO = 1233;    // lParam: LarnixMsg copy of MsgUserInfo
inline constexpr UINT WM_LINK_CHATTEXT = 1234;    // lParam: LarnixMsg copy, to be answered
inline constexpr UINT WM_LINK_CHATCALL = 1235;
inline constexpr UINT WM_LINK_CHATHOLD = 1236;
inline constexpr UINT WM_LINK_CHATHANGUP = 1237;  // lParam 0: the chat server went away
inline constexpr UINT WM_FE_SETTINGSCHANGED = 1239;
inline constexpr UINT WM_FE_CONTENTCHANGED = 1240;
inline constexpr UINT WM_LOGIN_STATUS = 1241;
inline constexpr UINT WM_LINK_COMMANDERS = 1242;
inline constexpr UINT WM_TAB_SHOWNEWS = 1243;
inline constexpr UINT WM_TAB_SHOWREPORT = 1247;
inline constexpr UINT WM_FE_SETVIEWRATE = 1249;
inline constexpr UINT WM_FE_HASVIEWRATE = 1250;
inline constexpr UINT WM_FE_GETVIEWRATE = 1251;
inline constexpr UINT WM_FE_BUILDCONTEXTMENU = 1252;
inline constexpr UINT WM_FE_SETHELPCONTEXT = 1253;
inline constexpr UINT WM_FE_LISTEDGE = 1254;
inline constexpr UINT WM_FE_CONTROLCMD = 1255;
inline constexpr UINT WM_FE_WATCHCHANGED = 1256;
inline constexpr UINT WM_FE_ACTIVEWINDOW = 1257;
inline constexpr UINT WM_FE_SETVIEWSTOP = 1259;
inline constexpr UINT WM_FE_SETVIEWRATEIFSET = 1260;
inline constexpr UINT WM_MAIN_ASSETWARNING = 1262;
inline constexpr UINT WM_FE_FILTERKEY = 1263;
inline constexpr UINT WM_FE_CHARTDEFAULTS = 1264;
inline constexpr UINT WM_FE_YIELDREPLY = 1265;
inline constexpr UINT WM_LINK_MMSTAT = 1268;
inline constexpr UINT WM_MAIN_FORWARD = 1269;
inline constexpr UINT WM_MAIN_CLOSENOW = 1270;
inline constexpr UINT WM_FE_SETLIMITS = 1271;
inline constexpr UINT WM_FE_EXPORTLIMITS = 1272;
inline constexpr UINT WM_FE_IMPORTLIMITS = 1273;
inline constexpr UINT WM_FE_CLEARLIMITS = 1274;
inline constexpr UINT WM_FE_LISTHSCROLL = 1275;
inline constexpr UINT WM_FE_ORDERCHOSEN = 1276;
inline constexpr UINT WM_FE_INITVIEWRATE = 1277;
inline constexpr UINT WM_FE_DEFCUSTCHANGED = 1278;
inline constexpr UINT WM_FE_UPDATESCROLL = 1279;
// Posted by the currency table's listener to a toolkit window or dialog: the rates changed; the
// window looks its rate up again on its own thread. One post at a time per window.
inline constexpr UINT WM_FE_RATESCHANGED = 1280;
