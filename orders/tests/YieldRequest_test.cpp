// The yield request: the block byte for byte, the refusal of a name that does not fit, the reply's form,
// and the answer reaching the asking window through the sandbox's yield service.
#include "orders/YieldRequest.h"

#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/AddressWatch.h"
#include "link/Bcd.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "platform/comm/Larnix.h"
#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PostTarget.h"
#include "platform/ui/post/PrivateMessages.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// The moment is fixed so that the time bytes can be compared exactly. Its last part, 67, must
// leave no trace in a request, which carries whole seconds.
void YieldTestClock(Moment& now)
{
    now = Moment{2026, 12, 15, 10, 30, 45, 67};
}

// The destructor sets the clock back to null and not to the one before, so two of these must not
// be nested: the inner one would take the outer one's clock away.
class ScopedYieldClock {
public:
    ScopedYieldClock() { SetYieldClock(&YieldTestClock); }
    ~ScopedYieldClock() { SetYieldClock(nullptr); }
};

// Reads the object's memory as it stands, padding included, so a comparison also fails on bytes
// that were left unset.
std::vector<std::uint8_t> BlockBytes(const YieldRequestBlock& block)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&block);
    return {bytes, bytes + sizeof block};
}

// Blanks may stand between bytes but not inside one, and the digits must come in pairs, since each
// step takes two characters. "0100 54" gives 01, 00, 54.
std::vector<std::uint8_t> Hex(const char* text)
{
    std::vector<std::uint8_t> bytes;
    for (const char* p = text; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return bytes;
}

// A text that cannot be converted fails the test but does not stop it; the message then names the
// text.
std::array<std::uint8_t, 8> Decimal(BcdFormat format, const char* text)
{
    std::array<std::uint8_t, 8> value{};
    EXPECT_EQ(BcdFromTextA(value.data(), format, text), 0u) << text;
    return value;
}

std::string DecimalText(const std::uint8_t* value, BcdFormat format)
{
    char text[40] = {};
    BcdToTextA(text, value, format);
    return text;
}

TEST(YieldRequestBlockBytes, TheBlockCarriesLineNameTimeDirectionAndTheGivenValueByteForByte)
{
    ScopedYieldClock clock;
    YieldRequestBlock block;
    const auto price = Decimal(kBcdPrice, "98.5");
    ASSERT_TRUE(FillYieldRequestBlock(block, 1, price.data(), QStringLiteral("TBILL27"), kYieldWantYield));
    EXPECT_EQ(BlockBytes(block), Hex("0100 5442494c4c323700 000000000000"
                                     "444444046ea4e640"  // 2026/12/15 10:30:45 as an OLE date
                                     "0200 0000000009850000 0000000000000000 000000000000"));

    // The same block is filled again on purpose. The price of the first request and the last
    // letter of its longer name must be gone, so the price field is zero here and BOND26 is
    // followed by two zero bytes.
    const auto yield = Decimal(kBcdSignedPrice, "4.75");
    ASSERT_TRUE(FillYieldRequestBlock(block, 0, yield.data(), QStringLiteral("BOND26"), kYieldWantPrice));
    EXPECT_EQ(BlockBytes(block), Hex("0000 424f4e4432360000 000000000000"
                                     "444444046ea4e640"
                                     "0100 0000000000000000 8000000000475000 000000000000"));
}

// The name field has 8 bytes and keeps one for the closing zero, so TBILL27 with 7 letters fits
// and TBILL278 does not. An empty name is accepted. Directions 1 and 2 are the known ones; the
// cases try 0 and 3 as their neighbours.
TEST(YieldRequestBlockBytes, ANameLongerThanSevenBytesOrAnUnknownDirectionMakesNoRequest)
{
    ScopedYieldClock clock;
    YieldRequestBlock block;
    const auto price = Decimal(kBcdPrice, "98.5");
    const struct {
        const char16_t* name;
        std::uint16_t direction;
        bool made;
    } cases[] = {
        {u"TBILL27", kYieldWantYield, true}, {u"TBILL278", kYieldWantYield, false},
        {u"", kYieldWantYield, true},        {u"BOND26", 0, false},
        {u"BOND26", 3, false},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(FillYieldRequestBlock(block, 0, price.data(), name, c.direction), c.made)
            << name.toStdString() << " " << c.direction;
    }
    // The zero is joined in as a QChar because a literal with a zero inside is easily cut short on
    // the way to a QString.
    const QString withZero(QStringLiteral("T") + QChar(0) + QStringLiteral("B"));
    EXPECT_FALSE(FillYieldRequestBlock(block, 0, price.data(), withZero, kYieldWantYield))
        << "a zero byte would end the name early";
    // The refusal must also come through the sending function, which then returns 0.
    EXPECT_EQ(RequestYield(0, price.data(), Hwnd{}, QStringLiteral("TBILL278"), kYieldWantYield), 0);
}

// An OLE date counts days from 1899/12/30, so 1900/1/1 is 2.0 and noon adds 0.5. In the third case
// 6:00 is a quarter of a day and the trailing 99 is dropped. A date or hour that does not exist
// gives 0, and so does 1899/12/31, though its day number would be 1.
TEST(YieldRequestBlockBytes, TheRequestTimeIsTheOleDateOfTheWholeSecondOrZero)
{
    const struct {
        Moment moment;
        double date;
    } cases[] = {
        {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
        {{2000, 1, 1, 12, 0, 0, 0}, 36526.5},
        {{2026, 12, 15, 6, 0, 0, 99}, 46371.25},
        {{2024, 2, 29, 0, 0, 0, 0}, 45351.0},
        {{0, 0, 0, 0, 0, 0, 0}, 0},
        {{2023, 2, 29, 0, 0, 0, 0}, 0},
        {{1899, 12, 31, 0, 0, 0, 0}, 0},
        {{2026, 12, 15, 24, 0, 0, 0}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YieldRequestTime(c.moment), c.date) << c.moment.year << "/" << int{c.moment.month} << "/"
                                                      << int{c.moment.day} << " " << int{c.moment.hour};
}

// Section and key are found whatever their case, and blanks around the key and the value are
// dropped. The null entry stands for a value of 200 letters, which must come back cut to 127.
TEST(YieldServerAddress, ReadFromTheMessagingConfigurationWithItsDefault)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string ini = dir.filePath(QStringLiteral("VAZUZO.ini")).toStdString();
    const struct {
        const char* content;
        std::string address;
    } cases[] = {
        {"[ROOT]\nYieldServ=ROOT.YieldServ\n", "ROOT.YieldServ"},
        {"[root]\n yieldserv = BANK.Yield \n", "BANK.Yield"},
        {"[ROOT]\nDS=.ds\n", "<.yield"},
        {"", "<.yield"},
        {nullptr, std::string(127, 'Y')},
    };
    for (const auto& c : cases) {
        // The stream is a temporary: it empties the file on opening and closes it at the end of
        // the statement, so the loader reads just this case's text.
        std::ofstream(ini) << (c.content ? c.content : "[ROOT]\nYieldServ=" + std::string(200, 'Y') + "\n");
        LoadYieldServer(ini);
        EXPECT_EQ(GetYieldServerAddress(), c.address) << (c.content ? c.content : "a long address");
    }
    // The value loaded before must not survive a missing file; the default has to come back.
    QFile::remove(QString::fromStdString(ini));
    LoadYieldServer(ini);
    EXPECT_STREQ(GetYieldServerAddress(), "<.yield") << "no file";
    // The current directory belongs to the whole process, so it is put back at the end. The check
    // after the change is an EXPECT, which does not return early and skip that step.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    std::ofstream(ini) << "[ROOT]\nYieldServ=HERE.Yield\n";
    LoadYieldServer();
    EXPECT_STREQ(GetYieldServerAddress(), "HERE.Yield") << "VAZUZO.ini of the current directory";
    QDir::setCurrent(previous);
}

// A reply body of the request's form, or of another.
void SetReplyBody(LarnixMsg& reply, std::uint32_t length, std::size_t size, std::uint8_t fill)
{
    // The length goes into the first four bytes, over the fill, and is independent of the real
    // size, so that a case can make the two disagree. A body under four bytes carries no length.
    std::vector<std::uint8_t> body(size, fill);
    if (size >= 4)
        std::memcpy(body.data(), &length, 4);
    LarnixSetMsgBody(&reply, body.data(), static_cast<std::uint32_t>(body.size()));
}

// The good form is a 4-byte length of 48 followed by the 48 bytes of the block, 52 together. The
// other rows break one thing at a time: the size, the length, or the absence of an error.
TEST(YieldReplyForm, OnlyAnErrorFreeReplyOfFiftyTwoBytesAndLengthFortyEightGivesTheBlock)
{
    const struct {
        const char* what;
        std::uint32_t length;
        std::size_t size;
        const char* error;
        bool block;
    } cases[] = {
        {"the request's form", 48, 52, nullptr, true}, {"51 bytes", 47, 51, nullptr, false},
        {"53 bytes", 48, 53, nullptr, false},          {"a length of 47", 47, 52, nullptr, false},
        {"a length of 49", 49, 52, nullptr, false},    {"empty", 0, 0, nullptr, false},
        {"an error", 48, 52, "Address not found", false},
    };
    for (const auto& c : cases) {
        LarnixMsg reply;
        LarnixConstructMsg(&reply);
        SetReplyBody(reply, c.length, c.size, 0x5A);
        // The body of this case has the right form, so the error alone must be enough to refuse
        // it.
        if (c.error)
            LarnixSetReplyError(&reply, c.error);
        const std::unique_ptr<YieldRequestBlock> block = TakeYieldReplyBlock(&reply);
        EXPECT_EQ(block != nullptr, c.block) << c.what;
        if (block) {
            // The block must hold the fill alone: a block read from the start of the body would
            // begin with the length 48 instead.
            EXPECT_EQ(BlockBytes(*block), std::vector<std::uint8_t>(48, 0x5A)) << c.what;
        }
        LarnixDestructMsg(&reply);
    }
    EXPECT_EQ(TakeYieldReplyBlock(nullptr), nullptr);
}

// Stands in for an order dialog: keeps every yield answer it is handed.
class YieldWindow : public PostTarget {
public:
    // The window is known to the post system from here on; the handle is what a request carries
    // and an answer is delivered to.
    YieldWindow() : hwnd(HandleTable::Register(this)) {}
    ~YieldWindow() { Retire(); }
    // May be called more than once: the handle is cleared after the first call, so the destructor
    // does nothing for a window that a test has already retired.
    void Retire()
    {
        if (hwnd)
            HandleTable::Retire(hwnd);
        hwnd = Hwnd{};
    }
    LRESULT DeliverMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The long parameter carries the address of the block. It is copied at once, so that the
        // kept answers do not depend on how long the posted block lives.
        if (message == WM_FE_YIELDREPLY) {
            EXPECT_EQ(wParam, 0u);
            answers.push_back(*reinterpret_cast<const YieldRequestBlock*>(lParam));
        }
        return 0;
    }
    void DeliverInvalidate() override {}

    Hwnd hwnd;
    std::vector<YieldRequestBlock> answers;
};

// The good answer comes last, so the three that must post nothing have already been handled when
// it arrives.
TEST(YieldReplyPost, AReplyOfTheFormReachesItsWindowAndNoOtherPostsNothing)
{
    YieldWindow window;
    YieldWindow gone;
    // The handle is saved first because retiring clears the window's own copy.
    const Hwnd goneHandle = gone.hwnd;
    gone.Retire();
    const struct {
        const char* what;
        Hwnd to;
        std::size_t size;
        const char* error;
    } cases[] = {
        {"51 bytes", window.hwnd, 51, nullptr},
        {"a reply error", window.hwnd, 52, "Request timeout"},
        {"a window that is gone", goneHandle, 52, nullptr},
        {"the answer", window.hwnd, 52, nullptr},
    };
    for (const auto& c : cases) {
        LarnixMsg reply;
        LarnixConstructMsg(&reply);
        SetReplyBody(reply, 48, c.size, 0x11);
        if (c.error)
            LarnixSetReplyError(&reply, c.error);
        // The window's handle travels as the number given with the request; the reply itself does
        // not say who asked.
        OnYieldReply(&reply, static_cast<std::uint64_t>(c.to.ToParam()));
        LarnixDestructMsg(&reply);
    }
    // Waiting for an empty queue as well gives a wrongly posted answer time to arrive and be
    // counted.
    ASSERT_TRUE(WaitUntil([&] { return !window.answers.empty() && PendingPostCount() == 0; }));
    ASSERT_EQ(window.answers.size(), 1u) << "only the answer of the request's form";
    EXPECT_EQ(BlockBytes(window.answers.front()), std::vector<std::uint8_t>(48, 0x11));
    EXPECT_TRUE(gone.answers.empty());
}

// The reply is posted while the window still exists, and the window is retired before the test
// starts waiting for deliveries. The answer is therefore under way to a handle that no longer
// leads anywhere.
TEST(YieldReplyPost, AnAnswerForAWindowClosedBeforeItIsDeliveredIsFreedUnread)
{
    YieldWindow window;
    LarnixMsg reply;
    LarnixConstructMsg(&reply);
    SetReplyBody(reply, 48, 52, 0x22);
    OnYieldReply(&reply, static_cast<std::uint64_t>(window.hwnd.ToParam()));
    LarnixDestructMsg(&reply);
    window.Retire();
    ASSERT_TRUE(WaitUntil([] { return PendingPostCount() == 0; }));
    EXPECT_TRUE(window.answers.empty());
}

// The yield service of the sandbox, reached through a session of the test's own.
class YieldServiceTest : public LanguageFileTest {
protected:
    // The order matters: the sandbox must run before the session opens and logs in, and the server
    // address is loaded last, from a file that names the sandbox's yield service.
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
        const std::string ini = dir_.filePath(QStringLiteral("VAZUZO.ini")).toStdString();
        std::ofstream(ini) << "[ROOT]\nYieldServ=" << SandboxAddresses().yieldServ << "\n";
        LoadYieldServer(ini);
    }
    void TearDown() override
    {
        // This file does not exist, so loading it brings back the default address and later tests
        // do not inherit the sandbox's.
        LoadYieldServer(dir_.filePath(QStringLiteral("none.ini")).toStdString());
        sandbox.Stop();
        LanguageFileTest::TearDown();
    }

    // The registry keeps the address of the watch, so the watch is declared first and destroyed
    // after it. The session, opened on the registry, is declared last for the same reason.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
};

TEST_F(YieldServiceTest, TheAnswerForThePriceOrTheYieldReachesTheAskingWindow)
{
    ScopedYieldClock clock;
    YieldWindow window;
    const auto price = Decimal(kBcdPrice, "98.5");
    const auto yield = Decimal(kBcdSignedPrice, "4.75");
    EXPECT_NE(RequestYield(0, price.data(), window.hwnd, QStringLiteral("BOND26"), kYieldWantYield), 0);
    EXPECT_NE(RequestYield(1, yield.data(), window.hwnd, QStringLiteral("BOND26"), kYieldWantPrice), 0);
    ASSERT_TRUE(WaitUntil([&] { return window.answers.size() == 2; }));
    for (const YieldRequestBlock& answer : window.answers) {
        EXPECT_STREQ(answer.issueName, "BOND26");
        // 10:30:45 is 37845 of the day's 86400 seconds, the .43802 after day 46371.
        EXPECT_EQ(answer.requestTime, 46371.43802083333);
        if (answer.line == 0) {
            EXPECT_EQ(answer.direction, kYieldWantYield);
            EXPECT_EQ(DecimalText(answer.price, kBcdPrice), "98.50000");
            EXPECT_EQ(DecimalText(answer.yield, kBcdSignedPrice), "1.52284");
        } else {
            EXPECT_EQ(answer.line, 1);
            EXPECT_EQ(answer.direction, kYieldWantPrice);
            EXPECT_EQ(DecimalText(answer.price, kBcdPrice), "95.46539");
            EXPECT_EQ(DecimalText(answer.yield, kBcdSignedPrice), "4.75000");
        }
    }
}

TEST_F(YieldServiceTest, ARequestTheServiceRefusesLeavesTheWindowWithoutAnAnswer)
{
    YieldWindow window;
    // No yield for a zero price: the service answers with a reply error, before the next answer.
    const auto price = Decimal(kBcdPrice, "0");
    // The send succeeds, since a zero price still makes a valid block. The refusal comes only
    // later, as an error in the reply.
    ASSERT_NE(RequestYield(0, price.data(), window.hwnd, QStringLiteral("BOND26"), kYieldWantYield), 0);
    const auto good = Decimal(kBcdPrice, "98.5");
    ASSERT_NE(RequestYield(1, good.data(), window.hwnd, QStringLiteral("BOND26"), kYieldWantYield), 0);
    ASSERT_TRUE(WaitUntil([&] { return !window.answers.empty(); }));
    ASSERT_TRUE(WaitUntil([] { return PendingPostCount() == 0; }));
    ASSERT_EQ(window.answers.size(), 1u);
    EXPECT_EQ(window.answers.front().line, 1);
}

}  // namespace
