// The thread key hook over the window layer's keyboard hook: a handler sees keys before any window,
// a false answer swallows them, releases without Alt are never offered.
#include "toolkit/tests/ControlHost.h"

#include "toolkit/controls/KeyHook.h"

#include "platform/ui/Edit.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <vector>

namespace {

// One key event as the hook reported it. The defaulted comparison lets a whole recorded sequence
// be checked against a literal list, order included.
struct Key {
    UINT vk;
    bool release;
    friend bool operator==(const Key&, const Key&) = default;
};

class Recorder : public CKeyboardHook::Handler {
public:
    // Records the key before answering, so a swallowed key still appears in keys. Bit 31 of the
    // flags is set for a release.
    bool OnKey(UINT vk, LPARAM flags) override
    {
        keys.push_back({vk, (flags & (LPARAM(1) << 31)) != 0});
        return vk != swallowed;
    }
    std::vector<Key> keys;
    // Zero matches no key the tests send, so an unchanged Recorder lets every key through.
    UINT swallowed = 0;
};

class KeyHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateHost());
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 200, 34}, &host, 100));
        ASSERT_TRUE(host.ShowActive());
        edit.SetFocus();
    }
    // ReleasesWithAltAreOffered ends with its hook installed, and its Recorder is a local already
    // gone by now. No key may be sent between the end of a body and this call.
    void TearDown() override { RemoveKeyHook(); }
    QLineEdit* Line() { return qobject_cast<QLineEdit*>(edit.GetWidget()); }

    ControlHost host;
    Edit edit;
};

TEST_F(KeyHookTest, AFalseAnswerSwallowsTheKeyInAFocusedEdit)
{
    Recorder handler;
    handler.swallowed = 'X';
    EXPECT_NE(InstallKeyHook(&handler), 0);
    // The hook sees virtual keys, not characters: 'a' is recorded as 'A', and swallowing 'X' stops
    // the capital typed here.
    QTest::keyClicks(Line(), QStringLiteral("aXb"));
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("ab"));
    EXPECT_EQ(handler.keys, (std::vector<Key>{{'A', false}, {'X', false}, {'B', false}}))
        << "releases without Alt are not offered";
    EXPECT_EQ(RemoveKeyHook(), 1);
    QTest::keyClicks(Line(), QStringLiteral("X"));
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("abX")) << "no hook, no swallowing";
    EXPECT_EQ(handler.keys.size(), 3u);
}

TEST_F(KeyHookTest, ReleasesWithAltAreOffered)
{
    Recorder handler;
    InstallKeyHook(&handler);
    QTest::keyRelease(Line(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(handler.keys, (std::vector<Key>{{VK_DOWN, true}}));
}

TEST_F(KeyHookTest, RemovingWithoutAHookGivesZeroAndASecondInstallReplacesTheFirst)
{
    EXPECT_EQ(RemoveKeyHook(), 0);
    // A null handler installs nothing and gives 0, the same answer as removing a hook that isn't
    // there.
    EXPECT_EQ(InstallKeyHook(nullptr), 0);
    Recorder first;
    Recorder second;
    InstallKeyHook(&first);
    InstallKeyHook(&second);
    QTest::keyClick(Line(), Qt::Key_A);
    EXPECT_TRUE(first.keys.empty());
    EXPECT_EQ(second.keys.size(), 1u) << "asked once: the first hook is gone";
    EXPECT_EQ(RemoveKeyHook(), 1);
    // One removal was enough for two installs, so they did not stack.
    EXPECT_EQ(RemoveKeyHook(), 0);
}

}  // namespace
