/*
 * Runs limit tests as the firm ALFA against a sandbox exchange. SetUp waits until the live firm
 * and limit tables are filled, publishes them through the program's global pointers and then
 * forgets the messages received so far. From then on a test can change a row at the exchange and
 * see it arrive in the tables, or let the program send a limit and check it both as a received
 * message and as a row that came back. Updates arrive with a delay, so the helpers that expect a
 * change wait for it.
 */
#pragma once
// The limits tests' sandbox: the assets sandbox with the live Firm and Limit tables installed as the
// program's, limits.err in the test's own directory, and helpers to read what the exchange received.
#include "assets/LimitTransaction.h"
#include "assets/resources/LimitsErrSymbols.h"
#include "assets/tests/AssetsSandboxTest.h"

#include "link/Bcd.h"
#include "link/Link.h"
#include "link/Transactions.h"
#include "tables/Firm.h"
#include "tables/Limit.h"
#include "tables/WholeTable.h"

#include <QDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class LimitsSandboxTest : public AssetsSandboxTest {
protected:
    void SetUp() override
    {
        AssetsSandboxTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the sandbox is used.
        if (HasFatalFailure())
            return;
        RegisterLimitsErrResources();
        m_savedFirm = g_strLoginName1.Get();
        g_strLoginName1.Set(QStringLiteral("ALFA"));
        m_previousDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
        firms = std::make_unique<WholeTable<CParticipantsDataObject>>(true, registry);
        limits = std::make_unique<WholeTable<CAdminLimitDataObject>>(registry);
        // The tables fill in the background; a test started earlier could miss rows that do exist.
        ASSERT_TRUE(WaitUntil([&] { return firms->IsSynchronized() && limits->IsSynchronized(); }));
        g_pParticipantsDataObject = firms.get();
        g_pAdminLimitDataObject = limits.get();
        Exchange().ClearReceived();
    }
    void TearDown() override
    {
        // The globals do not own the tables, so they are reset before the tables are destroyed and
        // never point at freed memory.
        g_pParticipantsDataObject = nullptr;
        g_pAdminLimitDataObject = nullptr;
        limits.reset();
        firms.reset();
        // Still empty when SetUp stopped before saving the directory; there is nothing to go back
        // to then.
        if (!m_previousDir.isEmpty())
            QDir::setCurrent(m_previousDir);
        g_strLoginName1.Set(m_savedFirm);
        AssetsSandboxTest::TearDown();
    }

    SandboxExchange& Exchange() { return sandbox.Exchange(); }

    // The limit changes the exchange received, in order.
    std::vector<SandboxMessage> SentLimits()
    {
        std::vector<SandboxMessage> sent;
        for (SandboxMessage& m : Exchange().ReceivedAt("ROOT.BackServ"))
            if (m.type == kMsgTypeSetLimit)
                sent.push_back(std::move(m));
        return sent;
    }

    // The firm's properties changed on the exchange, and seen here.
    void SetFirmProperties(const std::string& firm, const std::string& properties)
    {
        const std::vector<std::uint32_t> ids = Exchange().FindRows("Firm", "name", firm);
        ASSERT_EQ(ids.size(), 1u) << firm;
        std::string error;
        ASSERT_TRUE(Exchange().ChangeRow("Firm", ids[0], {{"properties", properties}}, &error)) << error;
        ASSERT_TRUE(WaitUntil([&] {
            // The item carries only the name to look for; Find fills in the rest from the live
            // row.
            CParticipantItem item(QString::fromStdString(firm));
            return firms->Find(item) && item.properties == QString::fromStdString(properties);
        }));
    }

    // The pair has a direction: ALFA, BETA is the limit ALFA sets for BETA, and BETA, ALFA is
    // another row.
    std::optional<CLimitItem> LimitOf(const char* my, const char* contra)
    {
        CLimitItem item(QString::fromLatin1(my), QString::fromLatin1(contra));
        if (!limits->Find(item))
            return std::nullopt;
        return item;
    }

    // The limit arrived in the live table with this value.
    bool LimitArrives(const char* contra, const CLimitData& value)
    {
        return WaitUntil([&] {
            // A missing row counts as not arrived, so a cleared limit is seen here only as a row
            // that holds the default value.
            const std::optional<CLimitItem> row = LimitOf("ALFA", contra);
            return row && static_cast<const CLimitData&>(*row) == value;
        });
    }

    // A log that is missing or cannot be opened reads as no bytes, the same as an empty one.
    static QByteArray ReadLimitsErr()
    {
        QFile file(GetLimitsErrPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // limits.err as it should read: a byte-order mark, then each line with CR LF in UTF-16LE.
    static QByteArray LimitsErrOf(std::initializer_list<const char16_t*> lines)
    {
        QByteArray bytes("\xFF\xFE", 2);
        // The low byte goes first, so "B" becomes 42 00. No line end is added here; the caller's
        // texts bring their own CR LF.
        for (const char16_t* line : lines)
            for (const char16_t* c = line; *c; ++c)
                bytes.append(static_cast<char>(*c & 0xFF)).append(static_cast<char>(*c >> 8));
        return bytes;
    }

    std::unique_ptr<WholeTable<CParticipantsDataObject>> firms;
    std::unique_ptr<WholeTable<CAdminLimitDataObject>> limits;

private:
    QString m_previousDir;
    QString m_savedFirm;
};

// A limit value: "U" or an amount for each volume, "+"/"-" for the permissions.
inline CLimitData MakeLimit(const char* total, const char* shares, const char* sharesFlags, const char* bonds,
                            const char* repo, const char* repoFlags)
{
    CLimitData v;
    // Only a capital "U" means unlimited, and it leaves the amount untouched; other text must
    // parse in the limit volume format, or the test fails naming it.
    const auto volume = [](const char* text, std::uint8_t& unlimited, std::uint8_t* amount) {
        unlimited = std::string(text) == "U" ? 1 : 0;
        if (!unlimited) {
            EXPECT_EQ(BcdFromTextA(amount, kLimitVolumeFormat, text), kResultOk) << text;
        }
    };
    volume(total, v.total_unlimited, v.total_vol);
    volume(shares, v.shs_unlimited, v.shs_vol);
    // Flags go by position, bid, ask and then dvp, and only "+" grants one: "++-" allows the first
    // two.
    v.shs_bid = sharesFlags[0] == '+';
    v.shs_ask = sharesFlags[1] == '+';
    v.shs_dvp = sharesFlags[2] == '+';
    volume(bonds, v.bon_unlimited, v.bon_vol);
    volume(repo, v.repo_unlimited, v.repo_vol);
    v.repo_bid = repoFlags[0] == '+';
    v.repo_ask = repoFlags[1] == '+';
    return v;
}
