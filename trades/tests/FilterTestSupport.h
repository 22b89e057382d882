#pragma once
// The filters' tests without a session: a settings directory of each test with its profile writer, the
// trades' resources, an American locale and a local date of 15 December 2026 while the exchange is a day
// ahead, and the user's firm ALFA.
#include "trades/TradesFilter.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "quotes/resources/QuoteOrderSymbols.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/Link.h"
#include "tables/ExchangeClock.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <string>

namespace filter_test {

inline QDate Today() { return QDate(2026, 12, 15); }
// The exchange is already a day ahead: "Today" must not follow it.
inline Moment ExchangeNow() { return Moment{2026, 12, 16, 1, 0, 0, 0}; }

inline Moment At(const QDate& day, int hour = 14)
{
    return Moment{static_cast<std::uint16_t>(day.year()), static_cast<std::uint8_t>(day.month()),
                  static_cast<std::uint8_t>(day.day()), static_cast<std::uint8_t>(hour), 30, 0, 0};
}

class FilterSettingsTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        RegisterTradeAssetAlertResources();
        RegisterQuoteOrderResources();
        GetProfileWriter().Reset(app_->m_pszProfileName);
        // "UseFilter" goes through the tables' profile writer: the program's one.
        SetTableServices(&services_);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        SetFilterLocalDate(&Today);
        SetExchangeClock(&ExchangeNow);
        g_strLoginName1.Set(QStringLiteral("ALFA"));
    }
    void TearDown() override
    {
        g_strLoginName1.Clear();
        SetFilterLocalDate(nullptr);
        SetExchangeClock(nullptr);
        SetTableServices(nullptr);
        QLocale::setDefault(QLocale::system());
        LanguageFileTest::TearDown();
    }
    static std::string Read(const char* section, const QString& key)
    {
        return ReadProfileString(QString::fromLatin1(section), key, QStringLiteral("<absent>")).toStdString();
    }

    CToolkitTableServices services_;
};

}  // namespace filter_test
