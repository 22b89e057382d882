/*
 * Builds four dialog templates in memory and registers them with Resources, so that tests can open
 * dialogs by number without a resource script. One is an order dialog with a control of each
 * common kind; the other three share one layout and differ in id, caption and label.
 * RegisterSampleResources has to run before a dialog or page with one of these ids is opened. The
 * control ids are what a test then uses to reach the controls.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Resources.h"

// A sample dialog template, the way a resource editor lays one out, and three small property pages.
inline constexpr UINT IDD_SAMPLE = 5000;
inline constexpr UINT IDD_PAGE_GENERAL = 5001;
inline constexpr UINT IDD_PAGE_COLOURS = 5002;
inline constexpr UINT IDD_PAGE_FONTS = 5003;
inline constexpr int IDC_NAME = 1001;
inline constexpr int IDC_QUANTITY = 1002;
inline constexpr int IDC_STOPS = 1003;
// The two radio buttons need neighbouring ids, because CheckRadioButton takes a first and a last
// id and treats what lies between as one group.
inline constexpr int IDC_BUY = 1004;
inline constexpr int IDC_SELL = 1005;
inline constexpr int IDC_MARKET = 1006;
inline constexpr int IDC_ACCOUNTS = 1007;
inline constexpr int IDC_DETAILS = 1008;
// All three pages use this same id for their edit, so it must be looked up through the page it is
// wanted from.
inline constexpr int IDC_PAGE_EDIT = 1101;

inline void RegisterSampleResources()
{
    // Styles of a control that the Tab key stops at. Labels, the group box and the second radio
    // button are given theirs without WS_TABSTOP.
    const DWORD tab = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    DialogTemplate d;
    d.id = IDD_SAMPLE;
    d.symbol = QStringLiteral("IDD_SAMPLE");
    d.caption = QStringLiteral("Order");
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    d.rect = RECT{0, 0, 236, 150};
    d.fontName = QStringLiteral("Sans Serif");
    d.fontPointSize = 8;
    // The order of the items is the tab order, and a label's mnemonic goes to the control after
    // it, so each label stands just before its edit. WS_GROUP on IDC_BUY opens the radio group,
    // and the next WS_GROUP, on IDC_MARKET, closes it. The combo box's height of 62 units includes
    // its dropped list, which is why its rectangle reaches over the progress bar's.
    d.items = {
        {IDC_STATIC, {}, QStringLiteral("STATIC"), QStringLiteral("&Name:"), WS_CHILD | WS_VISIBLE | SS_LEFT, 0, RECT{7, 9, 57, 17}},
        {IDC_NAME, QStringLiteral("IDC_NAME"), QStringLiteral("EDIT"), {}, tab | WS_BORDER | ES_AUTOHSCROLL, 0, RECT{60, 7, 170, 19}},
        {IDC_STATIC, {}, QStringLiteral("STATIC"), QStringLiteral("&Quantity:"), WS_CHILD | WS_VISIBLE | SS_LEFT, 0, RECT{7, 25, 57, 33}},
        {IDC_QUANTITY, QStringLiteral("IDC_QUANTITY"), QStringLiteral("EDIT"), {}, tab | WS_BORDER | ES_AUTOHSCROLL | ES_RIGHT, 0, RECT{60, 23, 120, 35}},
        {IDC_STOPS, QStringLiteral("IDC_STOPS"), QStringLiteral("BUTTON"), QStringLiteral("View &stop orders"), tab | BS_AUTOCHECKBOX, 0, RECT{60, 40, 170, 50}},
        {IDC_STATIC, {}, QStringLiteral("BUTTON"), QStringLiteral("Side"), WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, RECT{7, 54, 120, 82}},
        {IDC_BUY, QStringLiteral("IDC_BUY"), QStringLiteral("BUTTON"), QStringLiteral("&Buy"), tab | WS_GROUP | BS_AUTORADIOBUTTON, 0, RECT{14, 66, 60, 76}},
        {IDC_SELL, QStringLiteral("IDC_SELL"), QStringLiteral("BUTTON"), QStringLiteral("S&ell"), WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, RECT{64, 66, 110, 76}},
        {IDC_MARKET, QStringLiteral("IDC_MARKET"), QStringLiteral("COMBOBOX"), {}, tab | WS_GROUP | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 0, RECT{60, 88, 170, 150}},
        {IDC_ACCOUNTS, QStringLiteral("IDC_ACCOUNTS"), QStringLiteral("LISTBOX"), {}, tab | WS_BORDER | LBS_NOTIFY | WS_VSCROLL, 0, RECT{126, 54, 229, 84}},
        {IDC_DETAILS, QStringLiteral("IDC_DETAILS"), QStringLiteral("msctls_progress32"), {}, WS_CHILD | WS_VISIBLE, 0, RECT{7, 108, 229, 116}},
        {IDOK, QStringLiteral("IDOK"), QStringLiteral("BUTTON"), QStringLiteral("OK"), tab | WS_GROUP | BS_DEFPUSHBUTTON, 0, RECT{125, 129, 175, 143}},
        {IDCANCEL, QStringLiteral("IDCANCEL"), QStringLiteral("BUTTON"), QStringLiteral("Cancel"), tab | BS_PUSHBUTTON, 0, RECT{179, 129, 229, 143}},
    };
    // Index 8 is IDC_MARKET's place, counted from 0, so the label lands right before the combo box
    // its mnemonic is for. An item added or removed above shifts this index.
    d.items.insert(d.items.begin() + 8, {IDC_STATIC, {}, QStringLiteral("STATIC"), QStringLiteral("&Market:"), WS_CHILD | WS_VISIBLE | SS_LEFT, 0, RECT{7, 90, 57, 98}});
    Resources::AddDialog(d);

    // The pages are child dialogs, to be hosted by a property sheet, where the caption serves as
    // the tab's text.
    auto page = [&](UINT id, const QString& symbol, const QString& caption, const QString& label) {
        DialogTemplate p;
        p.id = id;
        p.symbol = symbol;
        p.caption = caption;
        p.style = WS_CHILD | WS_CAPTION | DS_CONTROL;
        p.rect = RECT{0, 0, 210, 110};
        p.fontName = QStringLiteral("Sans Serif");
        p.items = {
            {IDC_STATIC, {}, QStringLiteral("STATIC"), label, WS_CHILD | WS_VISIBLE, 0, RECT{7, 9, 80, 17}},
            {IDC_PAGE_EDIT, QStringLiteral("IDC_PAGE_EDIT"), QStringLiteral("EDIT"), {}, tab | WS_BORDER, 0, RECT{84, 7, 200, 19}},
            {IDC_STATIC + 0, {}, QStringLiteral("BUTTON"), QStringLiteral("Options"), WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, RECT{7, 26, 200, 100}},
        };
        Resources::AddDialog(p);
    };
    page(IDD_PAGE_GENERAL, QStringLiteral("IDD_PAGE_GENERAL"), QStringLiteral("General"), QStringLiteral("&Workstation:"));
    page(IDD_PAGE_COLOURS, QStringLiteral("IDD_PAGE_COLOURS"), QStringLiteral("Colours"), QStringLiteral("&Scheme:"));
    page(IDD_PAGE_FONTS, QStringLiteral("IDD_PAGE_FONTS"), QStringLiteral("Fonts"), QStringLiteral("&List font:"));
}
