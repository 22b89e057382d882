/*
 * Runs a table of firm names against a sandbox exchange that reads tab-separated files from a
 * temporary directory. Start writes the files, starts the sandbox, logs a session in and opens the
 * table, in that order, since each step uses what the one before it set up. Rows then reach
 * FirmNameRow through a cursor, and the table hands the name out as display text. TearDown
 * releases the table before the sandbox stops.
 */
#pragma once
// A live table of firm names over the sandbox exchange: a data set of the test's own (its Quote table
// with the names given), the sandbox on the bus, and a table object whose display text is the name.
#include "ControlHost.h"

#include "link/AddressWatch.h"
#include "link/RowCursor.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/DynamicDataSource.h"
#include "tables/WholeTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class FirmNameRow : public CFERecordItem {
public:
    FirmNameRow() = default;
    explicit FirmNameRow(RowCursor& row) : CFERecordItem(row.GetRowId())
    {
        // A null string from the cursor becomes an empty name, because std::string must not be
        // built from null.
        const char* name = row.GetNextString();
        firm = name ? name : "";
    }
    friend bool operator<(const FirmNameRow& a, const FirmNameRow& b) { return a.id < b.id; }
    QString NameText() const { return QString::fromLatin1(firm.c_str()); }

    std::string firm;
};

class FirmNames : public TDynamicDataSource<FirmNameRow> {
public:
    explicit FirmNames(StreamRegistry& registry) : TDynamicDataSource<FirmNameRow>("Quote", "firm_name", "id", registry)
    {
        m_bWaitable = 1;
    }
    // The index is ignored: the text belongs to whichever row Current() stands on, so the caller
    // must position the table first.
    void GetDisplayText(int, QString& text) const override { text = Current().NameText(); }
};

class FirmNamesSandbox : public ::testing::Test {
protected:
    // The sandbox with one Quote row per name, and the table synchronized.
    void Start(const QStringList& names)
    {
        // A failed ASSERT leaves only Start, not the calling test, which must check for fatal
        // failures itself.
        ASSERT_TRUE(dir.isValid());
        QFile quotes(dir.filePath(QStringLiteral("Quote.txt")));
        ASSERT_TRUE(quotes.open(QIODevice::WriteOnly));
        quotes.write("id\tfirm_name\tissue_name\n");
        // Ids count from 1: the names A and B give rows 1 and 2. A tab or line break inside a name
        // would split its row.
        for (int i = 0; i < names.size(); ++i)
            quotes.write(QStringLiteral("%1\t%2\tNWND\n").arg(i + 1).arg(names[i]).toUtf8());
        quotes.close();
        QFile stations(dir.filePath(QStringLiteral("Workstation.txt")));  // the user whose session reads them
        ASSERT_TRUE(stations.open(QIODevice::WriteOnly));
        stations.write("id\tfirmID\tfirm_name\tname\tpassword\n1\t1\tALFA\ttrader1\talfa-demo\n");
        stations.close();
        std::string error;
        ASSERT_TRUE(sandbox.Start(dir.path().toStdString(), &error)) << error;
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
        table = std::make_unique<WholeTable<FirmNames>>(registry);
        table->Open(1);
        ASSERT_TRUE(table->WaitSynchronized(20000));
        ASSERT_EQ(table->GetCount(), names.size());
        ASSERT_TRUE(host.CreateHost());
    }
    void TearDown() override
    {
        host.DestroyWindow();
        table.reset();
        sandbox.Stop();
    }
    void AddRow(const char* firm)
    {
        // The new id is dropped, and the call does not wait for the table to see the row.
        std::uint32_t id = 0;
        std::string error;
        ASSERT_TRUE(sandbox.Exchange().InsertRow("Quote", {{"firm_name", firm}, {"issue_name", "NWND"}}, &id, &error))
            << error;
    }

    QTemporaryDir dir;
    // Declared before the registry, which keeps to its address and is destroyed first.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
    std::unique_ptr<FirmNames> table;
    ControlHost host;
};
