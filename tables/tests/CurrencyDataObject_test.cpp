// The currency lists over the sandbox: kept in code order, the payment lists without "PCT", and
// the filtered payment list.
#include "tables/CurrencyDataObject.h"

#include "tables/WholeTable.h"
#include "tables/tests/RegistryTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using registry_test::RegistrySandboxTest;

// Checks the currency tables against a registry sandbox by comparing item names in row order, so
// that content and sorting are tested together. A table is read only after WaitSynchronized
// succeeds. Later changes are sent with a recording listener already attached, and the test waits
// for the expected notice before it looks at the rows again.
template <class Table>
QStringList Codes(const Table& t)
{
    QStringList codes;
    for (const auto& r : t.Rows())
        codes << r.item_name;
    return codes;
}

// Counts the calls that reach the virtual Open and forwards each one, so the table still reopens
// as it normally would.
class CountingFilterList : public CPaymentCurrencyFilterDataObject {
public:
    using CPaymentCurrencyFilterDataObject::CPaymentCurrencyFilterDataObject;
    void Open(int mode) override
    {
        ++opens;
        CPaymentCurrencyFilterDataObject::Open(mode);
    }
    int opens = 0;
};

using CurrencyListTest = RegistrySandboxTest;

TEST_F(CurrencyListTest, ListsTheSectionInCodeOrderAndKeepsNewCodesInPlace)
{
    WholeTable<CCurrencyDataObject> list(registry);
    ASSERT_TRUE(list.WaitSynchronized(20000));
    EXPECT_EQ(Codes(list), (QStringList{"CHF", "EUR", "GBP", "PCT", "USD"}));
    EXPECT_EQ(list.GetTableName(), QStringLiteral("Registry"));
    table_test::RecordingListener listener(list);
    listener.Attach();
    // AAA sorts before CHF, so the insert must be reported at index 0; a row appended at the end
    // would come after USD at index 5.
    InsertRegistryRow("bl_currency", "AAA", "3");
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    EXPECT_EQ(listener.Events().front(), "ins:0");
    // The key goes in with only its code set, and Find fills the same object, so item_value can be
    // read from it afterwards.
    CCurrencyItem key(QStringLiteral("AAA"));
    ASSERT_TRUE(list.Find(key));
    EXPECT_EQ(key.item_value, QStringLiteral("3"));

    WholeTable<CBaseCurrencyDataObject> base(registry);
    ASSERT_TRUE(base.WaitSynchronized(20000));
    ASSERT_TRUE(base.SelectItem(0));
    EXPECT_EQ(base.Current().item_value, QStringLiteral("USD"));
    EXPECT_EQ(base.GetCount(), 1) << "only its own section";
}

TEST_F(CurrencyListTest, PaymentListsLeaveOutPercentAndFollowTheirFilter)
{
    WholeTable<CPaymentCurrencyDataObject> payment(registry);
    ASSERT_TRUE(payment.WaitSynchronized(20000));
    EXPECT_EQ(Codes(payment), (QStringList{"CHF", "EUR", "GBP", "USD"}));

    WholeTable<CountingFilterList> filtered(registry);
    ASSERT_TRUE(filtered.WaitSynchronized(20000));
    EXPECT_EQ(Codes(filtered), Codes(payment)) << "an empty filter takes every payment currency";
    // PCT is named in the filter and still stays out: the filter narrows the payment list and
    // cannot add to it.
    filtered.SetFilter(QStringLiteral("USD,EUR,PCT"));
    // The first synchronization left the count at 0, so this one open comes from SetFilter.
    EXPECT_EQ(filtered.opens, 1);
    ASSERT_TRUE(filtered.WaitSynchronized(20000));
    EXPECT_EQ(Codes(filtered), (QStringList{"EUR", "USD"}));
    filtered.SetFilter(QStringLiteral("USD,EUR,PCT"));
    EXPECT_EQ(filtered.opens, 1) << "the same filter does not reopen";

    // A change of a currency outside the filter changes nothing; one inside is applied.
    table_test::RecordingListener listener(filtered);
    listener.Attach();
    // The filter holds EUR and USD, so of these two changes just the USD one may be counted.
    ASSERT_TRUE(Exchange().ChangeRow("Registry", 3, {{"item_value", "9.5"}}, nullptr));  // GBP
    ASSERT_TRUE(Exchange().ChangeRow("Registry", 1, {{"item_value", "1.5"}}, nullptr));  // USD
    ASSERT_TRUE(listener.WaitCount("chg", 1));
    EXPECT_EQ(listener.Count("chg"), 1);
    EXPECT_EQ(listener.Count("ins"), 0);
    EXPECT_EQ(Codes(filtered), (QStringList{"EUR", "USD"}));

    // A payment currency renamed to "PCT" leaves the payment list.
    table_test::RecordingListener paymentListener(payment);
    paymentListener.Attach();
    // The row still exists in the registry, but it no longer meets the payment list's condition,
    // so a change there arrives here as a deletion.
    ASSERT_TRUE(Exchange().ChangeRow("Registry", 4, {{"item_name", "PCT"}}, nullptr));  // CHF
    ASSERT_TRUE(paymentListener.WaitCount("del", 1));
    EXPECT_EQ(Codes(payment), (QStringList{"EUR", "GBP", "USD"}));
}

}  // namespace
