#pragma once

#include "toolkit/lists/SizeInfoBase.h"

#include <array>

class Dc;

// The fixed column layout of the small lists drawn under a plain header band (an order book's bid and
// ask lists, the own-order lists of the order dialogs, the assets history, the IPO participants):
// every definition is always shown, in definition order, each between a minimum width (its sample's
// extent + 5) and a maximum (a multiple of the minimum). Dragging a column edge keeps the total width.
// At most 64 columns: a longer definition table is refused.
class CSizeInfo : public CSizeInfoBase {
public:
    static constexpr int kMaxColumns = 64;

    CSizeInfo();
    ~CSizeInfo() override;

    // Measured in the list font; the header band is the height of "X" + 6.
    bool InitColumns(std::span<const QString> samples, std::span<const int> multipliers,
                     std::span<const ColumnFormat> formats, std::span<const QString> names) override;
    int GetColumnCount() const override { return m_count; }
    int GetDefinitionCount() const override { return m_count; }
    // Spreads a total width over the columns one pixel at a time, held between the sums of the
    // minimum and maximum widths.
    void FitToWidth(int width) override;
    int GetTotalWidth() const override;
    void SetColumnWidth(int column, int width) override;
    int GetColumnWidth(int column) const override;
    // The caption, or the setting name when the layout has none.
    QString GetCaption(int column) const override;
    ColumnFormat GetColumnFormat(int column) const override;
    int GetColumnId(int column) const override { return column; }
    // The colour-table folder of the list's rows; 9: none of its own.
    virtual int GetColorFolder() const { return 9; }
    // The plain header band: each column a raised cell filled with the colour, its caption centred.
    virtual void PaintHeader(Dc& dc, COLORREF colour) const;

    // The owner's section of the settings: each column as "name,width,letter", then "Visible". Loading
    // stops at a value with fewer than three parts (false), keeping what it set so far.
    bool LoadColumns(const QString& section);
    void SaveColumns(const QString& section) const;

    // The column whose right edge lies less than 5 pixels from x (the last one excluded); -1 for none.
    int HitColumnEdge(int x) const;
    // Moves the right edge of the column to x; the columns right of it give or take the difference.
    void DragColumnEdge(int column, int x);

    int GetMinWidth(int column) const;
    int GetMaxWidth(int column) const;
    QString GetColumnName(int column) const;
    void SetColumnFormat(int column, ColumnFormat format);

protected:
    // Measures every column again in the font (the list font for none); widths go back to the minimum.
    void MeasureColumns(const LOGFONT* font);

    QString GetDefinitionName(int definition) const override { return GetColumnName(definition); }

private:
    bool IsColumn(int column) const { return column >= 0 && column < m_count; }

    int m_count = 0;
    std::array<int, kMaxColumns> m_width{};
    std::array<int, kMaxColumns> m_minWidth{};
    std::array<int, kMaxColumns> m_maxWidth{};
    std::array<ColumnFormat, kMaxColumns> m_format{};
    std::array<QString, kMaxColumns> m_name;
    std::array<QString, kMaxColumns> m_sample;
    std::array<int, kMaxColumns> m_multiplier{};
};
