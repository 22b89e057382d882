#pragma once

#include "shell/options/OptionPageSupport.h"

#include <QString>

// The options sheet's "Market Minder" page (5236): the Market Minder's page names, one a line, and its
// colouring time. Apply writes [MM<i>] "Name" for every line, [MMinder] "NumTabs" (the number of lines; 0
// for none) and "ColorTime", and tells the Market Minder (5299). More than kMaxPages pages are neither
// read nor written (the apply is refused with the error beep).
class CMMPropPage : public COptionsPage {
public:
    static constexpr int kMaxPages = 100;

    CMMPropPage();
    BOOL OnApply() override;

    QString m_strPages;
    int m_nColorTime = 300;

    // The names of the text's lines; a trailing line feed adds no page.
    static QStringList SplitPages(const QString& text);

protected:
    void DoDataExchange(DataExchange* dx) override;
};
