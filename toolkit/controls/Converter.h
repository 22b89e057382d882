#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

// Decimal text as the decimal edits hold it: an optional '-', digits, an optional '.' and digits. The
// decimal point is always "."; only the thousands separator comes from the user's locale.
//
// The converter of a decimal edit: formats such a text with the locale's digit grouping, removes the
// grouping again, and checks a text against digit limits and value limits.
class IBCDCvt {
public:
    virtual ~IBCDCvt() = default;
    // Both parse the text as a decimal; a zero limit is no limit. The first sets the second limit, the
    // second the first (both refuse a greater value).
    virtual void SetUpperLimit(const QString& text) = 0;
    virtual void SetUpperLimit2(const QString& text) = 0;
    // -1 (or, for the significant digits, 0 and below): no limit.
    virtual void SetMaxSignificantDigits(int digits) = 0;
    virtual void SetMaxIntegerDigits(int digits) = 0;
    virtual void SetMaxFractionDigits(int digits) = 0;
    virtual int GetMaxSignificantDigits() const = 0;
    virtual int GetMaxIntegerDigits() const = 0;
    virtual int GetMaxFractionDigits() const = 0;
    // Digits per group (0: no grouping).
    virtual void SetGrouping(int digits) = 0;
    // True when the text keeps every limit. Characters other than digits, '-' and '.' are left to
    // Format, which refuses them.
    virtual bool IsValid(const QString& text) const = 0;
    // The text without its thousands separators.
    virtual QString Unformat(const QString& text) const = 0;
    // The text grouped, with exactly the decimals it has (a trailing point stays, and so does a lone
    // '-', so that a sign typed first is not lost); throws CConverterError when the text is not a decimal.
    virtual QString Format(const QString& text) const = 0;
};

// The formatting refused a text (it is not a decimal).
class CConverterError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The decimal edits' converter over the user's locale as Qt reports it (QLocale's default). Negatives are
// always written with a leading '-', whatever the locale's own order: the sign handling of the edit and
// the packed decimal parsers read only that form. Where the locale groups with "." (German, for instance)
// the converter groups with a blank instead, because "." is the decimal point. A leading zero is always
// written before the point.
class CConverter : public IBCDCvt {
public:
    explicit CConverter(const QLocale& locale = QLocale());

    void SetUpperLimit(const QString& text) override;
    void SetUpperLimit2(const QString& text) override;
    void SetMaxSignificantDigits(int digits) override { m_nMaxSignificant = digits; }
    void SetMaxIntegerDigits(int digits) override { m_nMaxInteger = digits; }
    void SetMaxFractionDigits(int digits) override { m_nMaxFraction = digits; }
    int GetMaxSignificantDigits() const override { return m_nMaxSignificant; }
    int GetMaxIntegerDigits() const override { return m_nMaxInteger; }
    int GetMaxFractionDigits() const override { return m_nMaxFraction; }
    void SetGrouping(int digits) override { m_nGrouping = digits < 0 ? 0 : digits; }
    bool IsValid(const QString& text) const override;
    QString Unformat(const QString& text) const override;
    QString Format(const QString& text) const override;

    // Format without the exception: nullopt for a text that is not a decimal.
    std::optional<QString> TryFormat(const QString& text) const;
    // The separator written between groups (at most four characters).
    const QString& ThousandSeparator() const { return m_strThousand; }

private:
    QString m_strThousand;
    int m_nGrouping = 3;
    int m_nMaxSignificant = -1;
    int m_nMaxInteger = -1;
    int m_nMaxFraction = 0;
    // Packed decimals of 32 digits with 16 decimals, signed.
    std::uint8_t m_limit1[16] = {};
    std::uint8_t m_limit2[16] = {};
};
