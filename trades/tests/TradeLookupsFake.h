/*
 * Lets the trade report rules run without open tables: a test fills the public maps and fields,
 * passes the object where the page's lookups are expected, and the overrides answer from what is
 * held at the time of the call. Instruments built by TradeIssue go into their map by name, while
 * the rates and scheme days start with usable entries. A miss gives an empty string, zero, false
 * or the caller's default, so leaving an entry out takes a rule down its missing-data path.
 */
#pragma once
// A report page's tables as maps for the model tests: instruments, currency rates, scheme days, accrued
// interest, the settlement pair's currency, firm names, the settings and a fixed exchange clock.
#include "trades/TradeReportModel.h"

#include "link/Bcd.h"

#include <map>
#include <set>

// Every instrument built here has id 7, so a test that tells two apart by id must set its own. The
// settlement currency EUR differs from the price currency USD, which makes a mix-up of the two
// visible.
inline CIssuesWideItem TradeIssue(const char* name, std::uint32_t type, std::uint32_t kind = 0,
                                  const char* properties = "",
                                  int deliveryDays = 0)
{
    CIssuesWideItem item;
    item.id = 7;
    item.name = QString::fromLatin1(name);
    item.full_name = QStringLiteral("Full ") + item.name;
    item.type = type;
    item.issue_type = kind;
    item.properties = QString::fromLatin1(properties);
    item.delivery_days = deliveryDays;
    item.currency = QStringLiteral("USD");
    item.price_currency = QStringLiteral("USD");
    item.settl_currency = QStringLiteral("EUR");
    item.depo_accounts = QStringLiteral("DA");
    item.deleted = ' ';
    BcdFromTextA(item.nominal, kBcdPrice, "1000");
    BcdFromTextA(item.lot_DBQ, kBcdQuantity, "1");
    return item;
}

// The tables behind a report page's rules as maps, with a fixed clock; Base is the page's lookups.
template <class Base>
class FakeLookupsOf : public Base {
public:
    bool FindInstrument(const QString& name, CIssuesWideItem& item) const override
    {
        const auto at = instruments.find(name);
        if (at == instruments.end()) {
            // A miss overwrites item too, with a fresh one made from the asked name and then
            // cleared, so nothing of the caller's previous instrument stays in it.
            item = CIssuesWideItem(name);
            item.Clear(1);
            return false;
        }
        item = at->second;
        return true;
    }
    QString CurrencyRate(const QString& code) const override
    {
        const auto at = rates.find(code);
        return at == rates.end() ? QString() : at->second;
    }
    int SchemeSettleDays(const QString& reg) const override
    {
        const auto at = schemeDays.find(reg);
        return at == schemeDays.end() ? 0 : at->second;
    }
    bool SchemeUSCalendar(const QString& reg) const override { return usSchemes.count(reg) != 0; }
    bool AccruedInterest(std::uint32_t, const Moment& delivery, QString& out) const override
    {
        // Noted before the empty check, so a test can read the date asked for even when no
        // interest is given; out is then left as it was.
        askedDelivery = delivery;
        if (accrued.isEmpty())
            return false;
        out = accrued;
        return true;
    }
    bool SettlPairCurrency(const QString&, const QString& customer, QString& currency) const override
    {
        if (customer.isEmpty() || pairCurrency.isEmpty())
            return false;
        currency = pairCurrency;
        return true;
    }
    QString FirmFullName(const QString& firm) const override
    {
        return firm == QLatin1String("BETA") ? QStringLiteral("Beta Brokers") : QString();
    }
    QString OwnFirm() const override { return QStringLiteral("ALFA"); }
    Moment Now() const override { return now; }
    QString ProfileString(const char* section, const char* key, const QString& defaultValue) const override
    {
        // The map key joins both parts: section CBQWnd and key ColorTime are looked up as
        // CBQWnd/ColorTime.
        const auto at = profile.find(QString::fromLatin1(section) + u'/' + QString::fromLatin1(key));
        return at == profile.end() ? defaultValue : at->second;
    }
    int ProfileInt(const char* section, const char* key, int defaultValue) const override
    {
        const auto at = profile.find(QString::fromLatin1(section) + u'/' + QString::fromLatin1(key));
        // A value that is present but not a number gives 0, not the default, because toInt returns
        // 0 on failure.
        return at == profile.end() ? defaultValue : at->second.toInt();
    }

    std::map<QString, CIssuesWideItem> instruments;
    std::map<QString, QString> rates{{QStringLiteral("USD"), QStringLiteral("1.000000")},
                                     {QStringLiteral("EUR"), QStringLiteral("2.000000")},
                                     {QStringLiteral("RUR"), QStringLiteral("0.010000")}};
    std::map<QString, int> schemeDays{{QStringLiteral("T+N"), 2}, {QStringLiteral("CCP"), 2},
                                      {QStringLiteral("D-DVP"), 3}, {QStringLiteral("U-US"), 1}};
    std::set<QString> usSchemes{QStringLiteral("U-US")};
    std::map<QString, QString> profile;
    QString accrued;
    QString pairCurrency;
    mutable Moment askedDelivery{};
    // Two calendar days on is Sunday the 13th, two weekdays on is Tuesday the 15th, so the two
    // ways of counting give different dates.
    Moment now{2026, 12, 11, 10, 10, 0, 0};  // a Friday
};

using FakeTradeLookups = FakeLookupsOf<TradeReportLookups>;
