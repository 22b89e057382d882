#pragma once

#include "toolkit/lists/SizeInfoBase.h"

#include <vector>

// The extensible column layout of the lists under a drag header: the user hides, shows, reorders and
// resizes the columns, and the layout keeps them in its settings section ("Visible" and one
// "name,width,letter" per shown column). The definitions never change after the list kind built
// them; the shown columns are copies of definitions with their own width and format. A layout is
// made with new by its header window's owner and ends with Release. It does not draw: the header
// window does.
class CSizeInfoEx : public CSizeInfoBase {
public:
    // A definition (id = its own index) or a shown column (id = its definition's index).
    struct CColumn {
        ColumnFormat format = 0;
        int id = 0;
        int width = 0;
        QString name;
        friend bool operator==(const CColumn&, const CColumn&) = default;
    };

    // Where a point lies on the header band.
    enum class HitKind { Outside, Inside, Edge };
    struct ColumnHit {
        HitKind kind = HitKind::Outside;
        int column = -1;
        friend bool operator==(const ColumnHit&, const ColumnHit&) = default;
    };

    CSizeInfoEx();
    ~CSizeInfoEx() override;

    // Names trimmed of blanks; widths are the samples' extents in the list font; multipliers unused.
    bool InitColumns(std::span<const QString> samples, std::span<const int> multipliers,
                     std::span<const ColumnFormat> formats, std::span<const QString> names) override;
    int GetColumnCount() const override { return static_cast<int>(m_shown.size()); }
    int GetDefinitionCount() const override { return static_cast<int>(m_definitions.size()); }
    void FitToWidth(int) override {}
    int GetTotalWidth() const override;
    void SetColumnWidth(int column, int width) override;
    int GetColumnWidth(int column) const override;
    // The caption of the definition named as the shown column, else the column's name; at most 255
    // characters.
    QString GetCaption(int column) const override;
    ColumnFormat GetColumnFormat(int column) const override;
    int GetColumnId(int column) const override;

    // Shows every definition in definition order, unpinned, at its default width.
    virtual void ResetVisibleColumns();
    virtual void SaveColumns(const QString& section) const;
    // Replaces the shown columns with the saved ones (a pinned one goes first); none saved shows every
    // definition. False when a value with fewer than three parts ended the load (the columns read so
    // far stay).
    virtual bool LoadColumns(const QString& section);
    virtual void Release();
    // The colour-table folder of the list's rows; 9: none of its own.
    virtual int GetColorFolder() const { return 9; }

    ColumnHit HitTest(int x) const;
    // Left edge of a shown column (0 out of range) and its cell on the header band (empty out of range).
    int GetColumnLeft(int column) const;
    RECT GetColumnRect(int column) const;
    // Moves a shown column to a gap: 0 before the first column, the column count after the last.
    void MoveColumn(int from, int to);
    // Shows a copy of the definition at the position (the end when past it).
    void ShowColumnAt(int position, int definition);

    std::vector<CColumn>& GetShownColumns() { return m_shown; }
    const std::vector<CColumn>& GetShownColumns() const { return m_shown; }
    const std::vector<CColumn>& GetDefinitions() const { return m_definitions; }
    int GetLeftMargin() const { return m_leftMargin; }
    void SetLeftMargin(int margin) { m_leftMargin = margin; }

protected:
    QString GetDefinitionName(int definition) const override;

private:
    bool IsShown(int column) const { return column >= 0 && column < GetColumnCount(); }

    std::vector<CColumn> m_shown;
    std::vector<CColumn> m_definitions;
    int m_leftMargin = 0;
};
