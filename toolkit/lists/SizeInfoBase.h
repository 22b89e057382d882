#pragma once

#include "toolkit/lists/ColumnFormat.h"

#include "platform/ui/Font.h"
#include "platform/ui/GdiTypes.h"
#include "platform/ui/WinDefs.h"

#include <QString>

#include <functional>
#include <span>
#include <vector>

// One record of a list kind's definition table: the text whose extent gives the default width, the
// maximum width as a multiple of the minimum (fixed layouts only), the format and the setting name.
struct ColumnDefinition {
    const char16_t* SampleText;
    int multiplier;
    ColumnFormat format;
    const char16_t* name;
};

// What every column layout offers, fixed (CSizeInfo) or extensible (CSizeInfoEx): the columns a list
// draws, their captions from the string table, the header band's height and the horizontal scroll
// offset that the header and the list share. A layout measures its widths once, when it is built;
// drawing asks only for stored numbers. Indexes out of range answer 0, an empty text or nothing.
class CSizeInfoBase {
public:
    virtual ~CSizeInfoBase();

    // The records as four parallel arrays for InitColumns.
    virtual bool InitColumnsFromTable(std::span<const ColumnDefinition> table);
    // Four parallel arrays of one length; false (and nothing built) when the lengths differ.
    virtual bool InitColumns(std::span<const QString> samples, std::span<const int> multipliers,
                             std::span<const ColumnFormat> formats, std::span<const QString> names) = 0;
    // The columns drawn, and the columns the kind defines.
    virtual int GetColumnCount() const = 0;
    virtual int GetDefinitionCount() const = 0;
    virtual void FitToWidth(int width) = 0;
    virtual int GetTotalWidth() const = 0;
    virtual void SetColumnWidth(int column, int width) = 0;
    virtual int GetColumnWidth(int column) const = 0;
    virtual QString GetCaption(int column) const = 0;
    // The caption of a definition; its setting name when the caption list has no entry for it.
    virtual QString GetDefinitionCaption(int definition) const;
    virtual ColumnFormat GetColumnFormat(int column) const = 0;
    virtual int GetHeaderHeight() const { return m_headerHeight; }
    // Moves the rectangle's left and right by the scroll offset, or back.
    virtual void ScrollRect(RECT& rect, bool back) const;
    virtual int ScrollPoint(int x, bool back) const;
    virtual void SetScrollOffset(int offset) { m_scrollOffset = offset; }
    virtual int GetScrollOffset() const { return m_scrollOffset; }
    // The definition a drawn column shows.
    virtual int GetColumnId(int column) const = 0;
    virtual void OnFontChanged(const LOGFONT& font);
    // The captions of the drawn columns, each followed by the separator, then a line feed: the first
    // line of an export or a printout.
    virtual QString BuildCaptionLine(QChar separator) const;

    // The captions from one comma-separated string of the string table, through the language file; an
    // empty string leaves the list as it is.
    void LoadCaptions(UINT stringId);
    const std::vector<QString>& GetCaptions() const { return m_captions; }
    void SetHeaderHeight(int height) { m_headerHeight = height; }

protected:
    CSizeInfoBase() = default;
    CSizeInfoBase(const CSizeInfoBase&) = default;
    CSizeInfoBase& operator=(const CSizeInfoBase&) = default;

    virtual QString GetDefinitionName(int definition) const = 0;
    // The index of the first definition named exactly so (case counts); -1 when there is none.
    int FindDefinition(const QString& name) const;

    // The columns saved in the section, in "Visible" order: for each one that names a definition and
    // whose alignment letter is known, take (definition, width, alignment code). False when a value with
    // fewer than three parts ended the reading. The name a value gives in its first part is not used:
    // the column keeps its definition's name, which is its key.
    using SavedColumnSink = std::function<void(int definition, int width, int alignment)>;
    bool ReadSavedColumns(const QString& section, const SavedColumnSink& take) const;
    // Writes the columns as "name,width,letter" under their names, then "Visible".
    struct SavedColumn {
        QString name;
        int width;
        ColumnFormat format;
    };
    static void WriteSavedColumns(const QString& section, const std::vector<SavedColumn>& columns);

    std::vector<QString> m_captions;
    int m_headerHeight = 0;
    int m_scrollOffset = 0;
};

// A width read from the settings or set by a window: 0 to this many pixels.
inline constexpr int kMaxColumnWidth = 32767;
