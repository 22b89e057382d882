/*
 * Orders watched limits by their firm names and keeps the one text colour their rows share, black
 * until LoadColors has run.
 */
#include "trades/TradeWatchers.h"

#include "tables/TableServices.h"

#include <atomic>

namespace {

std::atomic<COLORREF> g_limitWatchText{0};

}  // namespace

bool CObjectItem<CLimitItem>::LimitFirmsLess(const CLimitItem& a, const CLimitItem& b)
{
    // Both names are compared without case before either is compared exactly: ("abc", "Y") comes
    // before ("ABC", "Z") because Y decides, while ("ABC", "Y") comes before ("abc", "Y") on the
    // exact pass.
    for (const auto& [left, right] : {std::pair{&a.my_firm, &b.my_firm}, std::pair{&a.contra_firm, &b.contra_firm}})
        if (const int c = QString::compare(*left, *right, Qt::CaseInsensitive))
            return c < 0;
    for (const auto& [left, right] : {std::pair{&a.my_firm, &b.my_firm}, std::pair{&a.contra_firm, &b.contra_firm}})
        if (const int c = QString::compare(*left, *right, Qt::CaseSensitive))
            return c < 0;
    return false;
}

void ObjectSnoopyStream<CLimitItem>::LoadColors() { g_limitWatchText = GetTableServices().GetAppColor(kColorFolder, 5); }

COLORREF ObjectSnoopyStream<CLimitItem>::RowTextColor(const CLimitItem&) { return g_limitWatchText.load(); }

VANTOR_DYNAMIC_TABLE(CObjectItem<CLimitItem>);
template class CObjectSnoopy<CLimitItem>;
