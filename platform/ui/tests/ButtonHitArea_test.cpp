// A check box or radio button answers a click anywhere on its control's rectangle, as a dialog's buttons
// always have: the layouts give a short text like "All" a rectangle much wider than the text, and a click
// on its blank part must not go unanswered.
#include "platform/ui/Button.h"
#include "platform/ui/ControlStyles.h"

#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct ButtonHitArea : ::testing::Test {
    RecordingWindow parent;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreatePlain());
        parent.GetWidget()->resize(400, 200);
        parent.ShowWindow(SW_SHOW);
    }
    int Clicks(int id) const
    {
        int n = 0;
        for (const auto& m : parent.received)
            n += m.message == WM_COMMAND && LOWORD(m.wParam) == id && HIWORD(m.wParam) == BN_CLICKED ? 1 : 0;
        return n;
    }
};

TEST_F(ButtonHitArea, ACheckBoxOrRadioButtonTakesAClickOnTheBlankRightOfItsText)
{
    const struct {
        const char* kind;
        DWORD style;
        int id;
    } cases[] = {
        {"auto check box", BS_AUTOCHECKBOX, 11},
        {"auto radio button", BS_AUTORADIOBUTTON, 12},
    };
    int top = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Button button;
        ASSERT_TRUE(button.Create(QStringLiteral("All"), WS_VISIBLE | WS_TABSTOP | c.style, RECT{10, top, 250, top + 20}, &parent,
                                  static_cast<UINT>(c.id)));
        top += 30;
        auto* widget = qobject_cast<QAbstractButton*>(button.GetWidget());
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() - 10, widget->height() / 2));
        EXPECT_TRUE(widget->isChecked());
        EXPECT_EQ(button.SendMessage(BM_GETCHECK), BST_CHECKED);
        EXPECT_EQ(Clicks(c.id), 1);
    }
}

TEST_F(ButtonHitArea, APushLikeCheckBoxIsAButtonThatStaysDownWithItsTextOnItsWholeFace)
{
    Button button;
    ASSERT_TRUE(button.Create(QStringLiteral("A"), WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE,
                              RECT{10, 10, 31, 28}, &parent, 13));
    auto* widget = qobject_cast<QPushButton*>(button.GetWidget());
    ASSERT_NE(widget, nullptr) << "no indicator takes the room of the text";
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    EXPECT_EQ(button.SendMessage(BM_GETCHECK), BST_CHECKED);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    EXPECT_EQ(button.SendMessage(BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(Clicks(13), 2);

    // Without AUTO the owner sets it: a click leaves it as it was.
    Button manual;
    ASSERT_TRUE(manual.Create(QStringLiteral("B"), WS_VISIBLE | BS_CHECKBOX | BS_PUSHLIKE, RECT{40, 10, 61, 28}, &parent, 14));
    QTest::mouseClick(manual.GetWidget(), Qt::LeftButton, {}, manual.GetWidget()->rect().center());
    EXPECT_EQ(manual.SendMessage(BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(Clicks(14), 1);
}

}  // namespace
