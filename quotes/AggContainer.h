#pragma once
// The "Aggregated Orders" page: a grid of up to 4 x 4 aggregated-orders panes, one child for 1 x 1, a
// static splitter otherwise. The grid is reduced to what the page can show; it, the splitter's sizes and
// each pane's settings are stored in [Aggs] and the panes' own sections. The page owns the list of
// aggregated instruments (g_pAggIssuesDataObject) for as long as it lives.
//
// A pane keeps its object when its window goes with a smaller grid; it reads its settings back when a
// later grid shows it again. Stored sizes are applied once, at the first split; later sizes are equal.
#include "quotes/AggsWnd.h"
#include "quotes/GridFit.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/FESplitter.h"

#include <array>
#include <cstdint>
#include <memory>

class CAggIssuesDataObject;
class StreamRegistry;

class CAggContainer : public CFECurWnd {
public:
    explicit CAggContainer(StreamRegistry& registry = TheStreamRegistry());
    ~CAggContainer() override;

    // The grid of columns x rows, reduced to what fits; the grid shown already changes nothing.
    void SetGrid(int columns, int rows);
    // A failed quick order of a pane goes on to the order pages.
    void SetLinkedWindow(bool linked);
    void EqualizePanes();
    void RebuildModeMenu();
    void LoadGrid();
    void LoadSplitterSizes();
    void SaveSettings();

    int Columns() const { return m_nColumns; }
    int Rows() const { return m_nRows; }
    CAggsWnd& Pane(int index) { return *m_panes[static_cast<std::size_t>(index)]; }
    CFESplitter* Splitter() const { return m_pSplitter.get(); }

    // The first window's minimum size, by which the grid is fitted and the mode menu offered.
    SIZE PaneMinSize();

    void GetMinSize(SIZE* size) override;
    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return {}; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    SIZE ClientSize() const;
    // Saves the panes of the shown grid and takes their windows down.
    void TakeDownGrid();
    void ApplyLinkedWindow();

    StreamRegistry& m_registry;
    std::unique_ptr<CFESplitter> m_pSplitter;
    std::array<std::unique_ptr<CAggsWnd>, 16> m_panes;
    std::unique_ptr<CAggIssuesDataObject> m_pIssues;
    SIZE m_paneMin{0, 0};  // pane 0's minimum as last measured
    int m_nColumns = 3;
    int m_nRows = 1;
    bool m_bLinked = false;
    bool m_bLaidOut = false;
    std::uint8_t m_bSizesPending = 1;
    std::uint8_t m_bSkipSave = 0;
    QString m_strNewWindowText;
};
