#pragma once
// The "Quote Retrieval" page: a grid of up to 8 x 8 quote windows, one child for 1 x 1, a static
// splitter otherwise; the user picks the columns and rows in "&View" > "&Quote Retrieval Mode". The grid
// is reduced to what the page can show. The page keeps the Quote Retrieval options that every quote
// row's texts and colours follow, and reads them again when the options sheet says they changed.
//
// A quote window keeps its object when its window goes with a smaller grid, and reads its settings back
// under its number when a later grid shows it again. Row heights and column widths are stored per screen
// width ("Res<width>") and used at the first layout only; later layouts share the space equally.
#include "quotes/GridFit.h"
#include "quotes/QuotesWnd.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/FESplitter.h"

#include <array>
#include <cstdint>
#include <memory>

class StreamRegistry;

// [QuoteRetreival] ColorTime, UseAbbreviation and HiPrecision into g_quoteColorTime,
// g_quoteUseAbbreviation and g_quoteHiPrecision.
void ReadQuoteRetrievalOptions();

class CQuoteContainer : public CFECurWnd {
public:
    explicit CQuoteContainer(StreamRegistry& registry = TheStreamRegistry());
    ~CQuoteContainer() override;

    // The page's arrangement: the stored grid, the frame's panes, the splitter's sizes.
    void ApplyGrid();
    // The grid of columns x rows, reduced to what fits; the grid shown already changes nothing.
    void SetGrid(int columns, int rows);
    void ApplySplitterSizes();
    void RebuildModeMenu();
    void LoadSettings();
    void SaveSettings();
    // A failed quick order of a quote window goes on to the order pages.
    void SetLinkedWindow(bool linked);

    int Columns() const { return m_nX; }
    int Rows() const { return m_nY; }
    CQuotesWnd& QuoteWindow(int n) { return *m_windows[static_cast<std::size_t>(n)]; }
    CFESplitter* Splitter() const { return m_pSplitter.get(); }

    // The first window's minimum size, by which the grid is fitted and the mode menu offered.
    SIZE WindowMinSize();

    void GetMinSize(SIZE* size) override;
    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return {}; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    SIZE ClientSize() const;
    void TakeDownGrid();
    // A grid command: the new grid, the frame's panes laid out again, the splitter's sizes.
    void ChangeGrid(int columns, int rows);
    void SaveSplitterSizes();
    LRESULT OnSetFontHere(WPARAM wParam, LPARAM lParam);
    LRESULT OnSettingsChangedHere(WPARAM wParam, LPARAM lParam);

    std::array<std::unique_ptr<CQuotesWnd>, 64> m_windows;
    SIZE m_windowMin{0, 0};  // window 0's minimum as last measured
    int m_nX = 0;
    int m_nY = 0;
    std::unique_ptr<CFESplitter> m_pSplitter;
    bool m_bLinked = false;
    bool m_bLaidOut = false;
    std::uint8_t m_bFirstLayout = 1;
    bool m_bHasFont = false;
    QString m_strNewWindowText;
};
