/*
 * Passes trade rows from the stream to the table objects and answers for their cell texts and row
 * colours. The filtered list tests a row before handing it to the base insert or update. The ticks
 * object overrides both without calling the base, so its trades become window messages instead of
 * stored rows.
 */
#include "tables/TradeDataSource.h"

#include "platform/os/CodePage.h"
#include "platform/ui/post/Post.h"

#include <cstring>
#include <memory>

CTradeDataSource::CTradeDataSource(bool waitable, StreamRegistry& registry)
    : TPlacedDataSource<CTradeItem>("Trade", kTradeColumns, "issue_name", registry)
{
    // The colours loaded next are shared by all trade tables, so each new table refreshes them for
    // the others too.
    m_bWaitable = waitable ? 1 : 0;
    LoadTradeColors();
}

void CTradeDataSource::GetCellText(int column, QString& text) const { GetDisplayText(column, text, nullptr); }

void CTradeDataSource::GetDisplayText(int column, QString& text) const { GetDisplayText(column, text, nullptr); }

void CTradeDataSource::GetDisplayText(int column, QString& text, const CurRate* rate) const
{
    m_current.GetColumnText(column, rate, text);
}

void CTradeDataSource::LoadColors() { LoadTradeColors(); }

COLORREF CTradeDataSource::GetRowTextColor(int row) const
{
    // Held until the status has been read, because the row may come from the shared m_rows.
    TableLock lock(Lock());
    return TradeRowTextColor(RowOrCurrent(m_rows, row, m_current).status);
}

CTradesDataObject::CTradesDataObject(bool waitable, StreamRegistry& registry) : CTradeDataSource(waitable, registry) {}

bool CTradesDataObject::Rejects(const CTradeItem& item) const
{
    // With no filter, or with m_nUseFilter at zero, nothing is rejected and Accept is not called.
    return m_pFilter && m_pFilter->m_nUseFilter && !m_pFilter->Accept(&item);
}

void CTradesDataObject::InsertItem(const CTradeItem& item)
{
    if (!Rejects(item))
        CTradeDataSource::InsertItem(item);
}

void CTradesDataObject::UpdateItem(const CTradeItem& item)
{
    if (!Rejects(item))
        CTradeDataSource::UpdateItem(item);
}

void CTradesDataObject::Refilter() { Reopen(); }

CTradesTicksDataObject::CTradesTicksDataObject(bool waitable, StreamRegistry& registry)
    : CTradeDataSource(waitable, registry)
{
}

void CTradesTicksDataObject::InsertItem(const CTradeItem& item)
{
    if (item.IsRepo())
        return;
    if (item.status == 2 || item.status == 12 || (item.status == 18 && item.type == 'A'))
        Tick(item);
}

void CTradesTicksDataObject::UpdateItem(const CTradeItem& item)
{
    if (!item.IsRepo() && item.status == 2)
        Tick(item);
}

void CTradesTicksDataObject::Tick(const CTradeItem& item)
{
    // Loaded once into a local, so that the null test and the call use the same pointer.
    const ITradeChart* chart = m_pChart.load();
    if (chart && chart->AcceptsTradeMoment(item.affirm_moment))
        PostTick(item);
}

void CTradesTicksDataObject::PostTick(const CTradeItem& item)
{
    // PostTick reads the pointer again for itself; if it has become null since Tick tested it, the
    // trade is dropped.
    if (const ITradeChart* chart = m_pChart.load())
        PostOwned(chart->GetChartWindow(), WM_CHART_TICK, 0, std::make_unique<CTradeItem>(item));
}

const char* CTradesTicksDataObject::GetKeyFrom(char* buffer)
{
    const ITradeChart* chart = m_pChart.load();
    const std::string name = chart ? Utf16ToCodePage(chart->GetChartInstrument().toStdU16String()) : std::string();
    // The buffer must hold 1024 bytes: at most 1023 of the name and the terminator. Without a
    // chart the key is an empty string.
    const std::size_t n = std::min<std::size_t>(name.size(), 1023);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return buffer;
}

const char* CTradesTicksDataObject::GetKeyTo(char* buffer) { return GetKeyFrom(buffer); }

void ResortTrades(CTradeDataSource& table) { table.Resort(); }
