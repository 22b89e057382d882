/*
 * Implements the copy-on-write storage of an alert's tooltip cells and the reset of a record.
 * Assign builds each new array, and the other methods decide whether cells are moved or copied
 * into it. Moving is reserved for cells that no other copy can see, so a shared array keeps its
 * contents.
 */
#include "alerts/AlertRecord.h"

#include "alerts/AlertMemory.h"

#include <algorithm>

CAlertLines::CAlertLines(std::initializer_list<CAlertLine> cells)
{
    *this = cells;
}

CAlertLines& CAlertLines::operator=(std::initializer_list<CAlertLine> cells)
{
    // The list's cells are const; the cast is sound because Assign only reads them when move is
    // false.
    Assign(const_cast<CAlertLine*>(cells.begin()), const_cast<CAlertLine*>(cells.end()), false);
    return *this;
}

void CAlertLines::Assign(CAlertLine* first, CAlertLine* last, bool move, std::size_t extra)
{
    const auto count = static_cast<std::size_t>(last - first);
    if (count + extra == 0) {
        clear();
        return;
    }
    // The count and the cells in one piece, beside the count of the copies.
    std::shared_ptr<CAlertLine[]> cells = std::allocate_shared<CAlertLine[]>(
        std::pmr::polymorphic_allocator<CAlertLine>(&AlertMemory()), count + extra);
    if (move)
        std::move(first, last, cells.get());
    else
        std::copy(first, last, cells.get());
    m_cells = std::move(cells);
    m_size = count;
}

CAlertLine* CAlertLines::Own()
{
    if (m_cells.use_count() > 1)
        Assign(m_cells.get(), m_cells.get() + m_size, false);
    return m_cells.get();
}

void CAlertLines::push_back(CAlertLine cell)
{
    // The array grows by one: a new one, the cells moved over when no other copy shares them.
    const bool alone = m_cells.use_count() == 1;
    // An empty list has a use count of 0, so this allocates one slot and transfers nothing. Assign
    // sets m_size to the old count, which is the index of the free slot.
    Assign(m_cells.get(), m_cells.get() + m_size, alone, 1);
    m_cells[m_size++] = std::move(cell);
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
