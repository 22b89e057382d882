/*
 * Decides whether a trade passes by three sections joined with "and": instrument, day of the trade
 * moment and kind. CTradesFilter hands saving, loading and describing to the sections, which keep
 * their state in plain public members that the dialog edits too. Dates pass through the settings
 * as text in the user's locale, so FilterDateText and ParseFilterDate have to agree on the form.
 * MomentDayRange repeats the moment section's interval test on packed numbers, so a change to
 * MatchDate must be made in Retake and MomentDayRange::Match as well.
 */
#include "trades/TradesFilter.h"

#include "trades/TradesFilterDlg.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/localisation/Localization.h"

#include "link/Moment.h"
#include "tables/TradeItem.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kFilterFromString = 575;
constexpr int kFilterToString = 446;
constexpr UINT kFilterInstrString = 220;
constexpr UINT kFilterListString = 286;
constexpr UINT kFilterGroupString = 401;
constexpr int kFilterMomentString = 565;
constexpr int kFilterTypeString = 566;

QDate TradesFilterSystemDate() { return QDate::currentDate(); }

// A static inside the function exists from its first use, whatever order the program's files are
// initialised in. Being atomic, the clock can be replaced while another thread reads it.
std::atomic<FilterLocalDateFn>& TradesFilterClock()
{
    static std::atomic<FilterLocalDateFn> clock{&TradesFilterSystemDate};
    return clock;
}

// A decimal as the profile's integer reading takes it: leading digits count, anything else is 0.
int TradesFilterInt(const QString& text)
{
    const QByteArray bytes = text.trimmed().left(63).toLatin1();
    return static_cast<int>(std::strtol(bytes.constData(), nullptr, 10));
}

QString ShortDateWithFullYear(const QLocale& locale)
{
    // "dd.MM.yy" becomes "dd.MM.yyyy". The test for "yyyy" comes first because the replacement
    // would otherwise double a year that already has four letters.
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

}  // namespace

void SetFilterLocalDate(FilterLocalDateFn clock) { TradesFilterClock() = clock ? clock : &TradesFilterSystemDate; }
QDate FilterLocalDate() { return TradesFilterClock().load()(); }

QString FilterDateFormat() { return ShortDateWithFullYear(QLocale()); }

QString FilterDateText(const QDate& date)
{
    if (!date.isValid())
        return {};
    const QLocale locale;
    return locale.toString(date, ShortDateWithFullYear(locale));
}

// Tries the written form first, then the locale's own short and long forms, and returns the first
// usable date. With a short form of "dd.MM.yy", "05.03.26" fails the four-digit form, is read as
// 1926 and moved to 2026, while "05.03.75" stays 1975.
QDate ParseFilterDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QLocale locale;
    for (const QString& format : {ShortDateWithFullYear(locale), locale.dateFormat(QLocale::ShortFormat),
                                  locale.dateFormat(QLocale::LongFormat)}) {
        QDate date = locale.toDate(trimmed, format);
        // A four-digit format also reads "26" as the year 26: the short form reads it.
        if (!date.isValid() || (format.contains(QLatin1String("yyyy")) && date.year() < 1000))
            continue;
        // A two-digit year of an older file means this century.
        if (!format.contains(QLatin1String("yyyy")) && date.year() < 1950)
            date = date.addYears(100);
        return date;
    }
    return {};
}

// The 1 stands in for a missing key only: a text without leading digits reads as 0, which hides
// the kind.
int ReadFilterFlag(const QString& section, const QString& key)
{
    return TradesFilterInt(ReadProfileString(section, key, QStringLiteral("1")));
}

void WriteFilterInt(const QString& section, const QString& key, int value)
{
    GetProfileWriter().WriteProfileInt(section, key, value);
}

QString DescribeInstrument(CInstrumentSection& instrument)
{
    // Mode 0 and unknown modes keep label 0 and are described with an empty label.
    UINT label = 0;
    switch (instrument.m_nMode) {
    case 1: label = kFilterInstrString; break;
    case 2: label = kFilterListString; break;
    case 3: label = kFilterGroupString; break;
    default: break;
    }
    return instrument.DescribeWithLabel(label ? MakeLocalizedString(label) : QString());
}

QDate MomentDay(const Moment& moment) { return QDate(moment.year, moment.month, moment.day); }

namespace {

qint64 PackedDate(const QDate& date) { return MomentDayRange::PackedDay(date.year(), date.month(), date.day()); }

}  // namespace

// Copies the mode and ends that Take compares on its next call, then packs the interval into a
// first day and a count. From 5 to 7 March 2024 gives 1036389 and 1036391, so a count of 3; 4
// March gives a difference of -1, which turns into a huge unsigned number and fails the single
// comparison in Match.
void MomentDayRange::Retake(const CMomentSection& section)
{
    m_taken = true;
    m_mode = section.m_nMode;
    m_from = section.m_from;
    m_to = section.m_to;
    // A moment's packed day lies between 0 and that of the year 65536: ends kept within them give the
    // same answers.
    const qint64 past = MomentDayRange::PackedDay(65536, 0, 0);
    // An unset From starts at the lowest packed day and an unset To ends at the highest, which
    // leaves that side open.
    const qint64 first = m_from.isValid() ? std::clamp<qint64>(PackedDate(m_from), 0, past) : 0;
    // The lower bound is -1, not 0, so that a To before the year 0 ends up below first and lets no
    // day pass.
    const qint64 last = m_to.isValid() ? std::clamp<qint64>(PackedDate(m_to), -1, past) : past;
    m_first = first;
    // Neither end set: no day passes.
    m_count = (!m_from.isValid() && !m_to.isValid()) || last < first ? 0 : static_cast<quint64>(last - first + 1);
}

// --- the trade moment

void CMomentSection::Save(const QString& section)
{
    WriteFilterInt(section, m_strName + QLatin1String(" Mode"), m_nMode);
    // An unset date is written empty (it comes back as today).
    WriteText(section, " From", FilterDateText(m_from));
    WriteText(section, " To", FilterDateText(m_to));
}

// Saved dates are read in mode 2 only; in the other modes both ends are today, whatever the
// settings hold.
void CMomentSection::Load(const QString& section)
{
    const QDate today = FilterLocalDate();
    m_from = today;
    m_to = today;
    m_nMode = TradesFilterInt(ReadProfileString(section, m_strName + QLatin1String(" Mode"), QStringLiteral("0")));
    if (m_nMode != 2)
        return;
    // An end that is missing or cannot be read also falls back to today.
    const QDate from = ParseFilterDate(ReadText(section, " From"));
    const QDate to = ParseFilterDate(ReadText(section, " To"));
    m_from = from.isValid() ? from : today;
    m_to = to.isValid() ? to : today;
}

QString CMomentSection::Describe()
{
    if (m_nMode == 1)
        return FilterDateText(FilterLocalDate()) + QLatin1String("; ");
    if (m_nMode != 2)
        return {};
    QString text;
    if (m_from.isValid())
        text += QStringLiteral("[%1:%2]").arg(MakeLocalizedString(kFilterFromString), FilterDateText(m_from));
    if (m_to.isValid())
        text += QStringLiteral("[%1:%2]").arg(MakeLocalizedString(kFilterToString), FilterDateText(m_to));
    return text + QLatin1String("; ");
}

void CMomentSection::Clear()
{
    m_nMode = 0;
    m_from = FilterLocalDate();
    m_to = m_from;
}

bool CMomentSection::Match(const QString& value) { return MatchDate(ParseFilterDate(value)); }

// Both ends belong to the interval, and a From later than To passes nothing.
bool CMomentSection::MatchDate(const QDate& day) const
{
    switch (m_nMode) {
    case 0: return true;
    // The clock is asked on each call, so "today" moves on at midnight without the filter being
    // loaded again.
    case 1: return day == FilterLocalDate();
    case 2:
        if (!day.isValid())
            return false;
        if (m_from.isValid() && m_to.isValid())
            return m_from <= day && day <= m_to;
        if (m_from.isValid())
            return day >= m_from;
        if (m_to.isValid())
            return day <= m_to;
        // Neither end set: no day passes.
        return false;
    default: return true;
    }
}

// --- the kinds

void CTypeSection::Save(const QString& section)
{
    WriteFilterInt(section, m_strName + u'B', m_nB);
    WriteFilterInt(section, m_strName + u'Q', m_nQ);
    WriteFilterInt(section, m_strName + u'C', m_nC);
    WriteFilterInt(section, m_strName + u'A', m_nA);
    WriteFilterInt(section, m_strName + u'I', m_nI);
}

void CTypeSection::Load(const QString& section)
{
    m_nB = ReadFilterFlag(section, m_strName + u'B');
    m_nQ = ReadFilterFlag(section, m_strName + u'Q');
    m_nC = ReadFilterFlag(section, m_strName + u'C');
    m_nA = ReadFilterFlag(section, m_strName + u'A');
    m_nI = ReadFilterFlag(section, m_strName + u'I');
}

// Virtual, so that Clear, which is defined in this class, also sets the two repo flags of a
// CTradesTypeSection.
void CTypeSection::SetAll(int value) { m_nB = m_nQ = m_nC = m_nA = m_nI = value; }

// Compares exactly: a flag holding 2 from a hand-edited file makes both AllFive(1) and AllFive(0)
// false.
bool CTypeSection::AllFive(int value) const
{
    return m_nB == value && m_nQ == value && m_nC == value && m_nA == value && m_nI == value;
}

QString CTypeSection::DescribeFive() const
{
    QString text;
    if (m_nB)
        text += QLatin1String("[B]");
    if (m_nQ)
        text += QLatin1String("[Q]");
    if (m_nC)
        text += QLatin1String("[C]");
    if (m_nA)
        text += QLatin1String("[A]");
    if (m_nI)
        text += QLatin1String("[I]; ");
    return text;
}

QString CTypeSection::Describe()
{
    // With every kind shown there is no restriction to report, so the text is empty.
    if (AllFive(1))
        return {};
    if (AllFive(0))
        return QStringLiteral("None;");
    return DescribeFive();
}

bool CTypeSection::Match(const QString& value)
{
    // The range test comes before the narrowing to char, which would drop the high byte: U+0142
    // would turn into 0x42, the letter B.
    return !value.isEmpty() && value.at(0).unicode() < 0x80 && MatchLetter(static_cast<char>(value.at(0).unicode()));
}

bool CTypeSection::MatchLetter(char letter) const
{
    switch (letter) {
    case 'B': return m_nB == 1;
    case 'Q': return m_nQ == 1;
    case 'C': return m_nC == 1;
    case 'A': return m_nA == 1;
    case 'I': return m_nI == 1;
    default: return false;
    }
}

void CTradesTypeSection::Save(const QString& section)
{
    CTypeSection::Save(section);
    // These keys lack the section's name, so two such sections saved under one settings section
    // would overwrite each other's repo flags.
    WriteFilterInt(section, QStringLiteral("R1"), m_nR1);
    WriteFilterInt(section, QStringLiteral("R2"), m_nR2);
}

void CTradesTypeSection::Load(const QString& section)
{
    CTypeSection::Load(section);
    m_nR1 = ReadFilterFlag(section, QStringLiteral("R1"));
    m_nR2 = ReadFilterFlag(section, QStringLiteral("R2"));
}

void CTradesTypeSection::SetAll(int value)
{
    CTypeSection::SetAll(value);
    m_nR1 = m_nR2 = value;
}

QString CTradesTypeSection::Describe()
{
    // The base class's Describe is not used, because "all" and "none" must hold for seven flags
    // here: with the five letters on and R1 off, the kinds still have to be listed.
    if (AllFive(1) && m_nR1 == 1 && m_nR2 == 1)
        return {};
    if (AllFive(0) && m_nR1 == 0 && m_nR2 == 0)
        return QStringLiteral("None;");
    QString text = DescribeFive();
    if (m_nR1)
        text += QLatin1String("[R1]");
    if (m_nR2)
        text += QLatin1String("[R2]; ");
    return text;
}

// For a repo trade the five letters are not consulted: one of type B with repo_action '3' is shown
// when m_nR2 is 1, even if m_nB is 0. An action not listed below counts as R2.
bool CTradesTypeSection::MatchTrade(const CTradeItem& trade) const
{
    if (!trade.IsRepo())
        return MatchLetter(trade.type);
    switch (trade.repo_action) {
    case ' ':
    case '1':
    case '2':
    case '5':
    case '6': return m_nR1 == 1;
    default: return m_nR2 == 1;
    }
}

// --- the filter

CTradesFilter::CTradesFilter() { Reset(); }

// The delegated constructor resets every section first, so only the instrument narrows the result.
CTradesFilter::CTradesFilter(const QString& issueName) : CTradesFilter() { SetTradesFilterIssue(issueName); }

void SetFilterSingleIssue(CInstrumentSection& instrument, const QString& issueName)
{
    // Cleared before the mode and name are set, so that nothing of an earlier selection stays
    // beside the new one.
    instrument.Clear();
    instrument.m_nMode = 1;
    instrument.m_strStr = issueName;
}

void CTradesFilter::SetTradesFilterIssue(const QString& issueName) { SetFilterSingleIssue(m_instrument, issueName); }

void CTradesFilter::Reset()
{
    m_instrument.Clear();
    m_moment.Clear();
    m_type.SetAll(1);
}

bool CTradesFilter::Accept(const void* record)
{
    // The cast is unchecked, so a caller must pass a CTradeItem; null is rejected.
    return record && AcceptTrade(*static_cast<const CTradeItem*>(record));
}

bool CTradesFilter::AcceptTrade(const CTradeItem& trade)
{
    // The tests stop at the first failure. A moment that is no calendar day becomes a null date,
    // which an interval rejects and mode 0 lets through.
    return m_instrument.Match(trade.issue_name) && m_moment.MatchDate(MomentDay(trade.trade_moment)) &&
           m_type.MatchTrade(trade);
}

bool CTradesFilter::EditDialog()
{
    // Returns only once the modal dialog has closed. The dialog is given this filter itself, so
    // after OK the new choices are already in it.
    CTradesFilterDlg dialog(this, m_pDialogRegistry ? *m_pDialogRegistry : TheStreamRegistry(), m_pDialogParent);
    return dialog.DoModal() == IDOK;
}

void CTradesFilter::SaveSettings(const char* section)
{
    ItfDataFilter::SaveSettings(section);
    const QString name = QString::fromLatin1(section);
    m_instrument.Save(name);
    m_moment.Save(name);
    m_type.Save(name);
}

void CTradesFilter::LoadSettings(const char* section)
{
    ItfDataFilter::LoadSettings(section);
    const QString name = QString::fromLatin1(section);
    m_instrument.Load(name);
    // The mode is known only after the section has loaded, so the group is expanded here and not
    // earlier.
    if (m_instrument.m_nMode == 3)
        m_instrument.ExpandGroup();
    m_moment.Load(name);
    m_type.Load(name);
}

QString CTradesFilter::GetDescription()
{
    return DescribeInstrument(m_instrument) + m_moment.DescribeWithLabel(MakeLocalizedString(kFilterMomentString)) +
           m_type.DescribeWithLabel(MakeLocalizedString(kFilterTypeString));
}
