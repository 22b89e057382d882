/*
 * Keeps the user-defined currency in one process-wide store behind a mutex and moves it to and
 * from the settings file. Getters go through ReadKept, which loads the values on first use and
 * lets a small function copy out what it needs under the lock. Setters change the store first and
 * release the lock before they write to the file or raise the version of the conversion inputs.
 * The rest turns the entry moment into ISO text and back, with the locale's formats as a fallback,
 * and decides from one copy of the values whether a reminder is due.
 */
#include "tables/CurrencyUserSettings.h"

#include "tables/CurRate.h"
#include "tables/TableServices.h"

#include "platform/os/Profile.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include <mutex>
#include <string>

namespace {

const char* const kCodeKey = "Code";
const char* const kRateKey = "Rate";
const char* const kCurrKey = "Curr";
const char* const kDateKey = "Date";
const char* const kRemindKey = "fRemind";

struct Store {
    std::mutex mutex;
    bool loaded = false;
    UserCurrency values;
};

Store& TheStore()
{
    static Store store;
    return store;
}

QString ReadSetting(const std::string& path, const char* key, const char* defaultValue)
{
    // Decodes UTF-8, the encoding Write hands to the profile writer.
    return QString::fromStdString(GetPrivateProfileString(kUserCurrencySection, key, defaultValue, path));
}

// Kept calls this with the store's lock held, so two threads making the first use cannot both
// load.
UserCurrency ReadSettings()
{
    const std::string path = GetTableServices().GetProfilePath();
    UserCurrency values;
    values.code = ReadSetting(path, kCodeKey, "");
    values.rate = ReadSetting(path, kRateKey, "");
    values.curr = ReadSetting(path, kCurrKey, "USD");
    values.remind = GetPrivateProfileInt(kUserCurrencySection, kRemindKey, 0, path) != 0;
    values.dateValid = ParseUserCurrencyDate(ReadSetting(path, kDateKey, ""), QLocale(), values.date);
    return values;
}

// The kept values, read from the settings on the first call of the run. The store's lock is held.
UserCurrency& Kept(Store& store)
{
    if (!store.loaded) {
        store.values = ReadSettings();
        store.loaded = true;
    }
    return store.values;
}

// Runs read on the kept values under the lock and returns its result by value, so nothing refers
// to the store afterwards. The mutex is not recursive: read must not call another getter or setter
// of this store.
template <typename Read>
auto ReadKept(Read read)
{
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return read(Kept(store));
}

bool Write(const char* key, const QString& value)
{
    return GetTableServices().WriteProfileString(kUserCurrencySection, key, value.toUtf8().constData());
}

// Clears the output first, so every refusal leaves a null moment. Milliseconds are cut to
// hundredths: 345 ms becomes 34.
bool MomentFromDateTime(const QDate& date, const QTime& time, Moment& moment)
{
    ClearMoment(moment);
    if (!date.isValid() || !time.isValid())
        return false;
    const Moment read{static_cast<std::uint16_t>(date.year()), static_cast<std::uint8_t>(date.month()),
                      static_cast<std::uint8_t>(date.day()),  static_cast<std::uint8_t>(time.hour()),
                      static_cast<std::uint8_t>(time.minute()), static_cast<std::uint8_t>(time.second()),
                      static_cast<std::uint8_t>(time.msec() / 10)};
    // The year is tested on the QDate, not on the narrowed 16-bit copy, which could have wrapped
    // into the range.
    if (date.year() < 1900 || date.year() > 2999 || ValidateMoment(read) != kResultOk || IsMomentNull(read))
        return false;
    moment = read;
    return true;
}

// Splits at the first T. A text without one is a date at midnight; a time that cannot be read
// makes the whole text fail instead of falling back to midnight.
bool ParseIsoDate(const QString& text, Moment& moment)
{
    const qsizetype t = text.indexOf(u'T');
    const QDate date = QDate::fromString(t < 0 ? text : text.left(t), Qt::ISODate);
    QTime time(0, 0);
    if (t >= 0) {
        const QString timeText = text.mid(t + 1);
        time = QTime::fromString(timeText, Qt::ISODateWithMs);
        if (!time.isValid())
            time = QTime::fromString(timeText, Qt::ISODate);
    }
    return MomentFromDateTime(date, time, moment);
}

// The locale's time formats without a time zone, which the old workstation never wrote.
QString WithoutTimeZone(QString format)
{
    // Takes the blanks before the zone along with it: "HH:mm:ss t" becomes "HH:mm:ss".
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    return format.remove(zone).trimmed();
}

QString WithFourDigitYears(QString format)
{
    // The test keeps a four-digit format as it is; replacing inside "yyyy" would make eight
    // letters of it. "dd.MM.yy" becomes "dd.MM.yyyy".
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// The forms a date-time of the locale may take, the fullest first.
QStringList LocaleFormats(const QLocale& locale)
{
    QStringList dates;
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QString format = locale.dateFormat(type);
        dates << WithFourDigitYears(format) << format;
    }
    QStringList times;
    for (const QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat})
        times << WithoutTimeZone(locale.timeFormat(type));
    QStringList formats;
    for (const QString& date : dates) {
        for (const QString& time : times)
            formats << date + u' ' + time;
        formats << date;
    }
    // A locale format that already has "yyyy" was added twice above, so its repeats go here; the
    // order of the rest stays.
    formats.removeDuplicates();
    return formats;
}

bool ParseLocaleDate(const QString& text, const QLocale& locale, Moment& moment)
{
    for (const QString& format : LocaleFormats(locale)) {
        QDateTime read = locale.toDateTime(text, format);
        if (!read.isValid()) {
            const QDate date = locale.toDate(text, format);
            if (!date.isValid())
                continue;
            // A date without a time counts as midnight.
            read = QDateTime(date, QTime(0, 0));
        }
        QDate date = read.date();
        // Two digits read as 19yy: up to 70 they are 20yy.
        if (!format.contains(QLatin1String("yyyy")) && date.year() >= 1900 && date.year() <= 1970)
            date = date.addYears(100);
        // A reading outside the accepted years does not end the search; the next format may still
        // give a usable moment.
        if (MomentFromDateTime(date, read.time(), moment))
            return true;
    }
    return false;
}

}  // namespace

bool IsReservedCurrencyCode(const QString& code)
{
    // Blanks are ignored but case is not: " USD " is reserved, "usd" is not. An empty code is not
    // reserved, so callers test for it themselves.
    const QString trimmed = code.trimmed();
    for (const char* reserved : {"PCT", "USD", "RUR", "EUR"})
        if (trimmed == QLatin1String(reserved))
            return true;
    return false;
}

QString GetUserCurrencyCode()
{
    return ReadKept([](const UserCurrency& kept) {
        return IsReservedCurrencyCode(kept.code) ? QString() : kept.code.trimmed();
    });
}

QString GetUserCurrencyRate()
{
    return ReadKept([](const UserCurrency& kept) { return kept.rate; });
}

QString GetUserCurrencyCurr()
{
    return ReadKept([](const UserCurrency& kept) { return kept.curr; });
}

bool GetUserCurrencyDate(Moment& date)
{
    return ReadKept([&date](const UserCurrency& kept) {
        date = kept.date;
        // SetUserCurrency stores dateValid and date as given, so a date marked invalid may hold
        // leftovers that must not reach the caller.
        if (!kept.dateValid)
            ClearMoment(date);
        return kept.dateValid;
    });
}

bool GetUserCurrencyRemind()
{
    return ReadKept([](const UserCurrency& kept) { return kept.remind; });
}

UserCurrency GetUserCurrency()
{
    return ReadKept([](const UserCurrency& kept) { return kept; });
}

void SetUserCurrency(const UserCurrency& values)
{
    Store& store = TheStore();
    {
        std::lock_guard lock(store.mutex);
        store.values = values;
        // Marks the store as loaded even if the settings were never read; otherwise the next
        // getter would overwrite these values with the file's.
        store.loaded = true;
    }
    // Raised after the new values are in place: a price converted from the old ones carries the
    // old version and stops serving.
    ConversionInputsChanged();
}

void SetUserCurrency(const QString& code, const QString& rate, const QString& curr)
{
    Store& store = TheStore();
    {
        std::lock_guard lock(store.mutex);
        // Loads the settings first if need be, so the date and the remind flag that stay are the
        // saved ones, not defaults.
        UserCurrency& kept = Kept(store);
        kept.code = code;
        kept.rate = rate;
        kept.curr = curr;
    }
    ConversionInputsChanged();
}

bool SaveUserCurrency(const UserCurrency& values)
{
    SetUserCurrency(values);
    // Every key is attempted: after a failure the writer skips the rest on its own.
    bool written = Write(kCodeKey, values.code);
    // The write stands left of && so that it is called even after an earlier one failed.
    written = Write(kRateKey, values.rate) && written;
    written = Write(kCurrKey, values.curr) && written;
    written = Write(kRemindKey, QString::number(values.remind ? 1 : 0)) && written;
    const QString date = values.dateValid ? FormatUserCurrencyDate(values.date) : QString();
    return Write(kDateKey, date) && written;
}

bool SaveUserCurrencyRemind(bool remind)
{
    {
        Store& store = TheStore();
        std::lock_guard lock(store.mutex);
        // The flag takes no part in conversions, so their version is not raised here.
        Kept(store).remind = remind;
    }
    return Write(kRemindKey, QString::number(remind ? 1 : 0));
}

void ForgetUserCurrency()
{
    Store& store = TheStore();
    {
        std::lock_guard lock(store.mutex);
        store.values = UserCurrency();
        store.loaded = false;
    }
    ConversionInputsChanged();
}

QString FormatUserCurrencyDate(const Moment& date)
{
    if (IsMomentNull(date) || ValidateMoment(date) != kResultOk)
        return {};
    const QDate day(date.year, date.month, date.day);
    // Hundredths go back to milliseconds: 34 becomes 340, which MomentFromDateTime divides by 10
    // again.
    const QTime time(date.hour, date.minute, date.second, date.hundredths * 10);
    return day.toString(Qt::ISODate) + u'T' + time.toString(Qt::ISODateWithMs);
}

bool ParseUserCurrencyDate(const QString& text, const QLocale& locale, Moment& date)
{
    ClearMoment(date);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    // ISO is tried first because it reads the same under every locale; the locale's formats are
    // tried only when it fails.
    return ParseIsoDate(trimmed, date) || ParseLocaleDate(trimmed, locale, date);
}

bool IsUserCurrencyReminderDue(const Moment& today)
{
    const UserCurrency kept = GetUserCurrency();
    if (IsReservedCurrencyCode(kept.code) || kept.code.trimmed().isEmpty() || !kept.remind)
        return false;
    // Only calendar days count: a rate entered at 09:00 is not due at 18:00 the same day but is
    // due just after midnight.
    return !kept.dateValid || CompareMomentsToUnit(kept.date, today, kMomentDays) < 0;
}
