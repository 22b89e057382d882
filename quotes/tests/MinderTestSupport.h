#pragma once
// What the two minders' tests share: the sandbox with the instruments and currencies, a settings file
// of the test's own written whole before the minder is made, colours numbered by folder and id, the
// toolkit's record transfer and a shown host window.
#include "quotes/resources/QuoteOrderSymbols.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitRecordTransfer.h"
#include "toolkit/ToolkitTableServices.h"

#include "platform/os/Profile.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/WinApp.h"
#include "tables/CurrencyDataObject.h"
#include "tables/DataDriver.h"
#include "tables/tests/QuoteTestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace minder_test {

// The toolkit's services with colours numbered by folder and id (folder * 1000 + id).
class NumberedToolkitColors : public CToolkitTableServices {
public:
    COLORREF GetAppColor(int folder, int colour) override { return static_cast<COLORREF>(folder * 1000 + colour); }
};

// A dropped record set of one table: the columns given, one row per list of values.
inline CDataDriver Records(const char* table, const char* classTag, std::initializer_list<const char*> columns,
                           std::initializer_list<std::initializer_list<const char*>> rows)
{
    CDataDriver c;
    c.SetTableName(QString::fromLatin1(table));
    c.SetClassTag(QString::fromLatin1(classTag));
    for (const char* column : columns)
        c.AddColumn(QString::fromLatin1(column), kColTextA, 0, 0);
    c.AddRows(static_cast<int>(rows.size()));
    int row = 0;
    for (const auto& values : rows) {
        int column = 0;
        for (const char* value : values)
            c.SetString(row, column++, QString::fromLatin1(value));
        ++row;
    }
    return c;
}

// The centre of a tab's caption, in the tab control's client coordinates.
inline QPoint TabCentre(const TabCtrl& tabs, int index)
{
    RECT r{};
    EXPECT_TRUE(tabs.GetItemRect(index, &r));
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A click on a tab's caption, through the window system as a person gives it.
inline void ClickTab(TabCtrl& tabs, int index)
{
    user_input::ClickAt(tabs.GetWidget(), TabCentre(tabs, index));
}

// Drags the records from outside the program over the point of the window and drops them there; the
// effect of the drop.
inline DROPEFFECT DragAndDrop(QWidget* window, QPoint point, const CDataDriver& records)
{
    ScopedDragHook hook([&](const QMimeData& data, DROPEFFECT allowed, QWidget*) {
        return DeliverDrag(window, point, data, allowed);
    });
    DataSource source;
    const DataBlock block = records.Serialize();
    source.CacheGlobalData(UniversalClipboardFormat(),
                           QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
    return source.DoDragDrop(DROPEFFECT_COPY);
}

class MinderTest : public quote_test::QuoteSandboxTest {
protected:
    void SetUp() override
    {
        QuoteSandboxTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        app = std::make_unique<WinApp>(QStringLiteral("Karvel Vantor"));
        app->m_pszProfileName = dir.filePath(QStringLiteral("USER.ini"));
        profile = app->m_pszProfileName.toStdString();
        GetProfileWriter().Reset(app->m_pszProfileName);
        SetTableServices(&services);
        SetRecordTransfer(&transfer);
        RegisterQuoteOrderResources();
        OpenCurrencies();
        // The currencies the context menus offer as view currencies.
        payment = std::make_unique<WholeTable<CPaymentCurrencyDataObject>>(registry);
        if (payment->State() == kDsClosed)
            payment->Reopen();
        ASSERT_TRUE(quote_test::WaitUntil([&] { return payment->IsSynchronized(); }));
        g_pPaymentCurrencyDataObject = payment.get();
        ASSERT_TRUE(host.Create(QStringLiteral("Minder"), QStringLiteral("Minder"), WS_OVERLAPPEDWINDOW,
                                RECT{40, 40, 560, 340}, nullptr));
        host.ShowWindow(SW_SHOW);
    }
    // The derived fixtures destroy their minder before calling this.
    void TearDown() override
    {
        host.DestroyWindow();
        g_pPaymentCurrencyDataObject = nullptr;
        payment.reset();
        SetRecordTransfer(nullptr);
        SetTableServices(nullptr);
        app.reset();
        QuoteSandboxTest::TearDown();
    }

    void Settings(const std::string& text) { std::ofstream(profile) << text; }
    std::string Read(const char* section, const char* key) const
    {
        return GetPrivateProfileString(section, key, "<none>", profile);
    }
    static QString Caption(const TabCtrl& tabs, int i)
    {
        TCITEM item;
        item.mask = TCIF_TEXT;
        EXPECT_TRUE(tabs.GetItem(i, &item));
        return item.pszText;
    }
    static void Settle()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    std::string profile;
    std::unique_ptr<WinApp> app;
    NumberedToolkitColors services;
    CToolkitRecordTransfer transfer;
    std::unique_ptr<WholeTable<CPaymentCurrencyDataObject>> payment;
    Window host;
};

}  // namespace minder_test
