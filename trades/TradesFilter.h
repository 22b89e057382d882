#pragma once
// The trades filter: which trades the Trades page shows (and the aggregated-orders bar's pop-up asks
// for), by instrument, by the day of the trade moment and by the kind of trade. Kept in a settings
// section ("TradesFilter" for the Trades page) in the form the workstation has always written: dates
// as date-only texts in the user's locale, the repo flags under "R1" and "R2" alone.
//
// The moment and type sections are shared with the reports filter.
#include "toolkit/lists/FilterSection.h"

#include "tables/DataFilter.h"

#include "link/Moment.h"

#include <QDate>
#include <QString>

class CTradeItem;
class StreamRegistry;
class Window;

// The workstation's local date, which "Today" compares with (never the exchange clock); a test's clock
// in its place, null restores the local one.
using FilterLocalDateFn = QDate (*)();
void SetFilterLocalDate(FilterLocalDateFn clock);
QDate FilterLocalDate();

// A date as the settings keep it (date-only, the user's locale, four-digit years) and back; an empty or
// unreadable text gives a null date.
QString FilterDateText(const QDate& date);
// That form as a date picture (the letters of QLocale's date formats).
QString FilterDateFormat();
QDate ParseFilterDate(const QString& text);
// A flag of a filter's settings (missing: 1) and a decimal written there through the profile writer.
int ReadFilterFlag(const QString& section, const QString& key);
void WriteFilterInt(const QString& section, const QString& key, int value);

// The instrument section described under the label of its mode ("Instr", "List", "Group").
QString DescribeInstrument(CInstrumentSection& instrument);
// The instrument section cleared, then the one instrument.
void SetFilterSingleIssue(CInstrumentSection& instrument, const QString& issueName);

// The day of a moment; a null date for a moment that is no day.
QDate MomentDay(const Moment& moment);

// Modes: 0 every day, 1 today, 2 an interval of whole days (From, To; either may be unset, "none");
// a hand-edited other mode passes everything. Keys: name + " Mode", " From", " To".
class CMomentSection : public CFilterSection {
public:
    explicit CMomentSection(const QString& name) : CFilterSection(name) {}

    void Save(const QString& section) override;
    void Load(const QString& section) override;
    QString Describe() override;
    // Mode 0, From and To today.
    void Clear() override;
    // The value is a date as FilterDateText writes it.
    bool Match(const QString& value) override;
    bool MatchDate(const QDate& day) const;

    int m_nMode = 0;
    // A null date is "none" (not valid).
    QDate m_from;
    QDate m_to;
};

// True when year, month and day name a day of the calendar: QDate::isValid's answer, without its call,
// for the years a moment holds.
inline bool IsCalendarDay(int year, int month, int day)
{
    static constexpr unsigned char kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year == 0 || month < 1 || month > 12 || day < 1)
        return false;
    if (day <= kMonthDays[month - 1])
        return true;
    return month == 2 && day == 29 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// A moment section's interval worked out once for many moments: its ends as packed days, so that a
// moment is judged by its own year, month and day without a date made of them. Take asks the section
// again and works the ends out only when its mode or ends changed. The answers are MatchDate's for the
// moment's day.
class MomentDayRange {
public:
    // False when the section passes every moment ("All" or a mode it does not know).
    bool Narrows() const { return m_mode == 1 || m_mode == 2; }
    void Take(const CMomentSection& section)
    {
        if (!m_taken || m_mode != section.m_nMode || m_from != section.m_from || m_to != section.m_to)
            Retake(section);
    }
    bool Match(const CMomentSection& section, const Moment& moment) const
    {
        if (m_mode != 2)
            return section.MatchDate(MomentDay(moment));
        if (!IsCalendarDay(moment.year, moment.month, moment.day))
            return false;
        // One comparison: days outside the interval come in no pattern, a branch on each end would be
        // guessed wrong often.
        const qint64 day = PackedDay(moment.year, moment.month, moment.day);
        return static_cast<quint64>(day - m_first) < m_count;
    }

    // Year, month and day as one number in their order (a valid month and day take nine bits).
    static qint64 PackedDay(qint64 year, int month, int day) { return year * 512 + month * 32 + day; }

private:
    void Retake(const CMomentSection& section);

    int m_mode = 0;
    QDate m_from;
    QDate m_to;
    bool m_taken = false;
    // Mode 2: the packed days from first on, count of them (0: no day passes); both ends kept within the
    // packed days a moment can have.
    qint64 m_first = 0;
    quint64 m_count = 0;
};

// Five kinds: B bilateral, Q by quote, C client or unilateral, A auction, I IPO; 1 shows. Keys: name +
// the letter. Any other letter never passes.
class CTypeSection : public CFilterSection {
public:
    explicit CTypeSection(const QString& name) : CFilterSection(name) {}

    void Save(const QString& section) override;
    void Load(const QString& section) override;
    QString Describe() override;
    void Clear() override { SetAll(1); }
    // The first character is the kind letter.
    bool Match(const QString& value) override;
    bool MatchLetter(char letter) const;
    virtual void SetAll(int value);
    bool AllFive(int value) const;

    int m_nB = 1;
    int m_nQ = 1;
    int m_nC = 1;
    int m_nA = 1;
    int m_nI = 1;

protected:
    QString DescribeFive() const;
};

// The trades' kinds with the two repo parts, R1 (first part) and R2 (second part), keyed "R1" and
// "R2" without the section's name. A repo trade is judged by its repo part alone.
class CTradesTypeSection : public CTypeSection {
public:
    explicit CTradesTypeSection(const QString& name) : CTypeSection(name) {}

    void Save(const QString& section) override;
    void Load(const QString& section) override;
    QString Describe() override;
    void SetAll(int value) override;
    bool MatchTrade(const CTradeItem& trade) const;

    int m_nR1 = 1;
    int m_nR2 = 1;
};

class CTradesFilter : public ItfDataFilter {
public:
    // Every section cleared.
    CTradesFilter();
    // Cleared, then the one instrument.
    explicit CTradesFilter(const QString& issueName);

    // The record is a CTradeItem.
    bool Accept(const void* record) override;
    bool AcceptTrade(const CTradeItem& trade);
    // "UseFilter", then the instrument, moment and type sections; every key is written.
    void SaveSettings(const char* section) override;
    void LoadSettings(const char* section) override;
    void Reset() override;
    // Runs "Set Filter for Trades" on this filter; true after OK.
    bool EditDialog() override;
    QString GetDescription() override;

    // The instrument section cleared, then the one instrument (a record dropped on the Trades page).
    void SetTradesFilterIssue(const QString& issueName);

    // Where the dialog opens: over this window (none: the application's), its listing list on this
    // registry (none: the program's).
    Window* m_pDialogParent = nullptr;
    StreamRegistry* m_pDialogRegistry = nullptr;

    CInstrumentSection m_instrument{QStringLiteral("Instrument")};
    CMomentSection m_moment{QStringLiteral("Trade Moment")};
    CTradesTypeSection m_type{QStringLiteral("Type")};
};
