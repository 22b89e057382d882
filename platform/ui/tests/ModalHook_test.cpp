/*
 * Checks how scoped modal hooks nest: the newest is asked first, an empty answer passes the
 * request outwards, and without a hook there is no answer.
 */
#include "platform/ui/ModalHook.h"

#include <gtest/gtest.h>

TEST(ModalHook, InnermostHookAnswersFirstAndOuterOneTakesWhatItDeclines)
{
    EXPECT_FALSE(IsModalHookInstalled());
    ScopedModalHook outer([](ModalRequest& r) -> ModalAnswer { return r.kind == ModalKind::MessageBox ? 1 : 7; });
    {
        ScopedModalHook inner([](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::CommonDialog)
                return std::nullopt;
            r.reply = QStringLiteral("a.csv");
            return 1;
        });
        ModalRequest box{ModalKind::MessageBox};
        EXPECT_EQ(AskModalHook(box), 1);
        ModalRequest file{ModalKind::CommonDialog};
        EXPECT_EQ(AskModalHook(file), 1);
        EXPECT_EQ(file.reply.toString(), QStringLiteral("a.csv"));
    }
    // The inner hook ended with its scope, so the same kind of request now gets the outer hook's 7
    // and its reply stays unset.
    ModalRequest file{ModalKind::CommonDialog};
    EXPECT_EQ(AskModalHook(file), 7);
    EXPECT_FALSE(file.reply.isValid());
}

TEST(ModalHook, NoHookLeavesTheAnswerToAPerson)
{
    ModalRequest box{ModalKind::MessageBox};
    EXPECT_EQ(AskModalHook(box), std::nullopt);
}
