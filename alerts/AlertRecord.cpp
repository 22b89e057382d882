#include "alerts/AlertRecord.h"

#include "alerts/AlertMemory.h"

#include <iterator>

CAlertLines::CAlertLines(std::initializer_list<CAlertLine> cells)
{
    *this = cells;
}

CAlertLines& CAlertLines::operator=(std::initializer_list<CAlertLine> cells)
{
    std::pmr::polymorphic_allocator<Cells> memory(&AlertMemory());
    m_cells = std::allocate_shared<Cells>(memory, cells);
    return *this;
}

void CAlertLines::Assign(CAlertLine* first, CAlertLine* last)
{
    std::pmr::polymorphic_allocator<Cells> memory(&AlertMemory());
    m_cells = std::allocate_shared<Cells>(memory, std::make_move_iterator(first), std::make_move_iterator(last));
}

CAlertLines::Cells& CAlertLines::Own()
{
    std::pmr::polymorphic_allocator<Cells> memory(&AlertMemory());
    if (!m_cells)
        m_cells = std::allocate_shared<Cells>(memory);
    else if (m_cells.use_count() > 1)
        m_cells = std::allocate_shared<Cells>(memory, *m_cells);
    return *m_cells;
}

void CAlertRecord::Clear()
{
    m_nType = 0;
    m_bEnabled = 0;
    m_Issue.Clear();
    m_Firm.Clear();
    m_NewsTapes.Clear();
    m_nPriceTypes = 0;
    m_nActivity = 0;
    m_strSound.clear();
    m_strNote.clear();
    m_Words.clear();
    m_nAction = 0;
    m_nAction2 = 0;
    m_nObjectId = 0;
    m_bHVN = 0;
    m_nEvent = 0;
    m_bRising = 0;
    m_bSelected = 0;
    m_nBitmap = 0;
    m_crCaption = 0;
    m_strCaption.clear();
    m_rcBox = RECT{-1, -1, -1, -1};
    m_Lines.clear();
}
