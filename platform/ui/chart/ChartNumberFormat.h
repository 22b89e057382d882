#pragma once
// The conditional number format of a chart axis's labels, in the spreadsheet style of the language
// file's strings ("[>=1000][multiplier 0.001]0.0\M;[>0]0.0\T;#"): sections separated by ';', each
// with an optional condition ([>=n], [>n], [<=n], [<n], [=n], [<>n]) and an optional
// [multiplier m], then a pattern of digit places ('0' always shown, '#' shown when needed), one
// '.', ',' grouping thousands, and literals ("\x", "quoted text", or any other character). A value
// takes the first section whose condition holds (a section without one takes any value).
//
// The texts come from the language file: one that does not parse leaves the format plain (numbers
// as they are), never an error. Not supported: colours, percent and exponent forms, text sections.
#include <QString>

#include <vector>

class ChartNumberFormat {
public:
    // False when the text does not parse; the format is then plain. An empty text is plain.
    bool Parse(const QString& text);
    bool IsPlain() const { return m_sections.empty(); }
    QString Format(double value) const;

    // How a value is written without a format.
    static QString Plain(double value);

private:
    enum class Condition { None, Less, LessEqual, Equal, NotEqual, GreaterEqual, Greater };
    struct Section {
        Condition condition = Condition::None;
        double threshold = 0;
        double multiplier = 1;
        QString prefix;
        QString suffix;
        int integerZeros = 0;    // '0' places before the point
        int requiredDecimals = 0;
        int optionalDecimals = 0;
        bool grouping = false;
        bool places = false;     // a digit place or the point: the number is shown
    };
    static bool Holds(const Section& s, double value);
    static QString Apply(const Section& s, double value);

    std::vector<Section> m_sections;
};
