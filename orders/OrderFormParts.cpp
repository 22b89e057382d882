/*
 * Moves one instrument's order between its record, the form's controls and the message form. The
 * exchange functions work in both directions and take the direction from m_bSaveAndValidate.
 * Instrument flags and digit settings decide the regime list, the price rounding and the steps,
 * with the default precision standing in where the instrument gives fewer than two digits. The
 * functions hold no state of their own: results go into the caller's order, price bytes or table
 * objects. Shared tables are locked while their rows or instrument name are touched.
 */
#include "orders/OrderFormParts.h"

#include "orders/DurationDropList.h"
#include "orders/OrderHelpers.h"
#include "orders/StockOrderCompose.h"

#include "toolkit/controls/BcdEdit.h"
#include "toolkit/dialogs/DecimalExchange.h"

#include "link/Bcd.h"
#include "platform/ui/DataExchange.h"
#include "tables/IssuePrice.h"
#include "tables/IssueTexts.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"
#include "tables/OwnOrders.h"
#include "tables/QuoteSingle.h"
#include "tables/ReferenceLists.h"
#include "tables/SettlPair.h"

// Both bits are required, whereas PortfolioAllowed is satisfied by either one alone.
bool IsOrderBookIssue(std::uint32_t flags) { return (flags & kOrderIssueBook) && (flags & kOrderIssueCcp); }

bool PortfolioAllowed(std::uint32_t flags)
{
    return (flags & kOrderIssueHvn) || (flags & (kOrderIssueBook | kOrderIssueCcp | kOrderIssueAuction));
}

bool LookupFormInstrument(const QString& name, CIssuesWideItem& issue)
{
    // The item is rebuilt from the name first, so no field of an earlier instrument survives a
    // failed lookup.
    issue = CIssuesWideItem(name);
    if (name.isEmpty()) {
        issue.Clear(1);
        return false;
    }
    return LookupIssue(issue);
}

void ExchangeOrderQuantity(DataExchange* dx, CBcdEdit& edit, std::uint8_t* value, const QString& issue)
{
    const bool save = dx->m_bSaveAndValidate;
    QString text;
    // On loading, a zero leaves the text empty and so blanks the field. On saving, the text is
    // filled by the exchange below and then converted.
    if (!save && !IsBcdZero(value, kBcdQuantity))
        OrderBcdTextConvert(text, value, kBcdQuantity, issue, kOrderTextLoad);
    DDX_BcdEdit(dx, edit, text);
    if (save && !OrderBcdTextConvert(text, value, kBcdQuantity, issue, kOrderTextSave))
        SetBcdZero(value, kBcdQuantity);
}

void ExchangeOrderDuration(DataExchange* dx, CDurationDropList& list, CQuoteData& order, DurationMiss miss)
{
    if (dx->m_bSaveAndValidate) {
        // With nothing selected the order keeps the duration and evening flag it had.
        if (const DropListEntry* entry = list.GetSelectedEntry()) {
            order.leave = entry->value;
            order.e_s = entry->evening;
        }
        return;
    }
    if (!list.Combo().GetSafeHwnd())
        return;
    // Any nonzero evening flag is matched as 1. A miss gives a negative index, which as a
    // selection clears the combo.
    const int at = list.Find(order.leave, order.e_s != 0 ? 1 : 0);
    if (at >= 0 || miss == DurationMiss::ClearSelection)
        list.Combo().SetCurSel(at);
}

void SelectDefaultDuration(CDurationDropList& list, const QString& issue, CQuoteData& order)
{
    // The order matters: the list is rebuilt for the name just set, and the default can only be
    // selected among the rebuilt entries.
    list.m_strIssueName = issue;
    list.Rebuild();
    list.SelectDefault();
    if (const DropListEntry* entry = list.GetSelectedEntry()) {
        order.leave = entry->value;
        order.e_s = entry->evening;
    }
}

QStringList RegimeListItems(std::uint32_t flags, bool unnamedAsBlank)
{
    QStringList items{QStringLiteral(" ")};
    if (CUserClearingDataObject* clearing = g_pUserClearingDataObject) {
        // The lock spans the whole walk, since SelectItem and Current work on the table's current
        // row.
        const TableLock lock = clearing->LockRows();
        for (int row = 0; clearing->SelectItem(row); ++row) {
            const QString name = clearing->Current().item_name;
            const std::uint32_t regime = SettlRegimeToFlag(name);
            // All bits of the regime must be present in the flags. A name that maps to 0 passes
            // for every instrument.
            if ((flags & regime) != regime)
                continue;
            if (!name.isEmpty())
                items << name.left(1);
            else if (unnamedAsBlank)
                items << QStringLiteral(" ");
        }
    }
    for (int n = 0; n <= 10; ++n)
        items << QString::number(n);
    return items;
}

void RoundPriceToIssue(std::uint8_t* price, const CIssuesWideItem& issue)
{
    // Rounding goes through the display text: the price is formatted with the instrument's
    // decimals and read back. Grouping commas are removed first, so "1,234.50" is read as 1234.50.
    // If no text comes out, the price stays as it was.
    QString text;
    FormatIssuePriceText(kBcdPrice, price, text, issue);
    if (text.isEmpty())
        return;
    BcdFromTextA(price, kBcdPrice, text.remove(QLatin1Char(',')).toLatin1().constData());
}

void SetIssueDigitLimits(const CIssuesWideItem& issue, std::initializer_list<CBcdEdit*> edits)
{
    // A precision below 2 counts as not given and the default replaces it; a default of 0 or less
    // is passed on as -1, as is a negative number of decimals.
    int integers = issue.prec < 2 ? GetPricePrecision() : issue.prec;
    if (integers <= 0)
        integers = -1;
    const int fractions = issue.frac < 0 ? -1 : issue.frac;
    for (CBcdEdit* edit : edits)
        edit->SetDigitLimits(integers, fractions);
}

void StepIssuePrice(std::uint8_t* price, const CIssuesWideItem& issue, bool known, int count)
{
    if (IsBcdZero(price, kBcdPrice))
        BcdFromTextA(price, kBcdPrice, "0");
    // An unknown instrument's record is not consulted: it gets the default precision and -1,
    // meaning no cap on the decimals.
    const int precision = !known || issue.prec < 2 ? GetPricePrecision() : issue.prec;
    StepPrice(price, precision, known ? issue.frac : -1, count);
}

QString DefaultPayConditionText() { return QString(QChar::fromLatin1(DefaultPayCondition())); }

void ApplyBondRegimeLetter(std::uint32_t flags, QString& deliveryText)
{
    // The first flag wins when both are set.
    if (flags & kOrderIssueQdz)
        deliveryText = QStringLiteral("M");
    else if (flags & kOrderIssueKvz)
        deliveryText = QStringLiteral("R");
}

void WatchIssuePairs(CSettlPairDataObjectByCurr& pairs, const CIssuesWideItem& issue, const QString& name)
{
    // The currency is set only when it differs from the current filter, but the watched issue is
    // set on every call, as it can change within one currency.
    const QString currency = IsOrderBookIssue(issue.type) ? QString() : issue.settl_currency;
    if (pairs.CurrencyFilter() != currency)
        pairs.SetCurrency(currency);
    pairs.SetWatchedIssue(name);
}

void CloseOwnOrders(CQuoteSingle<CMyQuoteDataObject>& model)
{
    CMyQuoteDataObject& own = model.OwnOrders();
    // The table is closed before the lock is taken; the lock covers only the clearing of the
    // table's own instrument name.
    own.Close();
    {
        const TableLock lock = own.LockRows();
        own.m_strIssue.clear();
    }
    model.m_strIssue.clear();
}

void CopyOrderToForm(const CQuoteData& order, StockOrderForm& form)
{
    // The order's duration and evening flag are not copied here.
    CopyBcd(form.price, order.price, kBcdPrice);
    CopyBcd(form.qty, order.qty, kBcdQuantity);
    CopyBcd(form.resQty, order.res_qty, kBcdQuantity);
    form.payCondition = order.paycond;
    form.regText = order.delivery_text;
    form.memo = order.memo;
    form.orderType = order.order_type;
    form.catalyst = order.catalyst;
    form.mm = order.mm;
}
