/*
 * Keeps the payment currency lists to the rows they admit: each override tests a row before
 * handing it to the base class, the filter text first and the "PCT" rule after it.
 */
#include "tables/CurrencyDataObject.h"

CCurrencyDataObject* g_pCurrencyDataObject = nullptr;
CBaseCurrencyDataObject* g_pBaseCurrencyDataObject = nullptr;
CPaymentCurrencyDataObject* g_pPaymentCurrencyDataObject = nullptr;
CCurrencyDataObject* g_pCurrencyListForColors = nullptr;

bool CPaymentCurrencyDataObject::AcceptCurrency(const CCurrencyItem& item) const
{
    return item.item_name != QLatin1String("PCT");
}

void CPaymentCurrencyDataObject::InsertItem(const CCurrencyItem& item)
{
    if (AcceptCurrency(item))
        CCurrencyBaseDataObject<CCurrencyItem>::InsertItem(item);
}

void CPaymentCurrencyDataObject::UpdateItem(const CCurrencyItem& item)
{
    if (AcceptCurrency(item))
        CCurrencyBaseDataObject<CCurrencyItem>::UpdateItem(item);
    else
        DeleteItem(item);
}

void CPaymentCurrencyFilterDataObject::SetFilter(const QString& text)
{
    {
        TableLock lock(Lock());
        if (text == m_strFilter)
            return;
        // Stored under the lock that Passes runs under, and before Reopen, so the rows of the
        // reopened list are tested against the new text.
        m_strFilter = text;
    }
    Reopen();
}

QString CPaymentCurrencyFilterDataObject::Filter() const
{
    TableLock lock(Lock());
    return m_strFilter;
}

// Runs on the stream's thread with the registry lock held.
bool CPaymentCurrencyFilterDataObject::Passes(const CCurrencyItem& item) const
{
    // The item's name is sought in the filter, not the filter in the name: "USD,EUR" admits USD
    // and EUR.
    return m_strFilter.isEmpty() || m_strFilter.contains(item.item_name, Qt::CaseSensitive);
}

void CPaymentCurrencyFilterDataObject::InsertItem(const CCurrencyItem& item)
{
    if (Passes(item))
        CPaymentCurrencyDataObject::InsertItem(item);
}

void CPaymentCurrencyFilterDataObject::UpdateItem(const CCurrencyItem& item)
{
    if (Passes(item))
        CPaymentCurrencyDataObject::UpdateItem(item);
}
