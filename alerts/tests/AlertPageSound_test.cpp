// The "Sound && Note" page: the sounds it offers, what it stores, browsing and the play button.
#include "alerts/AlertPageSound.h"
#include "alerts/AlertSound.h"
#include "alerts/resources/AlertSoundSymbols.h"

#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "trades/resources/TradeAssetAlertSymbols.h"

#include "platform/sound/Sound.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/PropertySheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Checks the alert sound page through its real controls, inside a property sheet that the fixture
// builds for each test. The page works on pointers to the fixture's rule and set of sound names,
// so a test picks an entry or presses a button and then looks at the combo box or the rule. Edits
// are read back into the rule with UpdateData(TRUE). For the play button, a recording sound
// service takes the place of the real one while it is alive and keeps the names it was asked to
// play.
class CountingSound : public SoundServices {
public:
    CountingSound() { SetSoundServices(this); }
    ~CountingSound() override
    {
        // The players stop while this object is still installed; only then is the pointer
        // withdrawn, so that a late player does not call into a destroyed object.
        StopAlertSoundPlayers();
        SetSoundServices(nullptr);
    }
    bool PlaySound(const QString& name, std::uint32_t) override
    {
        const std::lock_guard lock(m_mutex);
        played.push_back(name);
        return true;
    }
    std::uint32_t SendMciString(const QString&) override { return 0; }
    void StopAll() override {}
    std::vector<QString> Played()
    {
        // The list is copied under the lock, so a caller can examine the result while PlaySound
        // appends to the original.
        const std::lock_guard lock(m_mutex);
        return played;
    }

private:
    std::mutex m_mutex;
    std::vector<QString> played;
};

class AlertSoundPage : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        RegisterTradeAssetAlertResources();
        rule.m_nType = kAlertPriceChange;
        rule.m_strSound = QStringLiteral("/snd/bell.wav");
        rule.m_strNote = QStringLiteral("first line\nsecond line");
        // The browsed files exist: the file dialog asks for an existing file.
        ASSERT_TRUE(sounds.isValid());
        // The file on disk is in capitals while the listed name below is in small letters; the
        // browse test depends on that difference.
        WriteFileBytes(sounds.filePath(QStringLiteral("TUNE.MID")), "MThd");
        WriteFileBytes(sounds.filePath(QStringLiteral("new gong.wav")), "RIFF");
        // The page already holds a pointer to this set, so the name has to go in before Create for
        // the combo box to offer it.
        names.insert(sounds.filePath(QStringLiteral("tune.mid")));
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create());
    }

    QComboBox* Combo() { return qobject_cast<QComboBox*>(page.GetDlgItem(IDC_ALERT_SOUND_FILE)->GetWidget()); }
    QStringList Offered()
    {
        QStringList items;
        for (int i = 0; i < Combo()->count(); ++i)
            items << Combo()->itemText(i);
        return items;
    }
    void Choose(const QString& text)
    {
        const int index = Combo()->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        Combo()->setCurrentIndex(index);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is raised by
        // hand to reach handlers that listen for it.
        Combo()->activated(index);
    }
    void Press(int id)
    {
        user_input::ClickButton(page.GetDlgItem(id));
    }

    CAlertRecord rule;
    QTemporaryDir sounds;
    std::set<QString> names{QString(), QStringLiteral("/snd/bell.wav")};
    // Declared after the rule and the names it points to, and before the sheet that holds it, so
    // destruction runs sheet, page, then data.
    CAlertPageSound page{&rule, &names};
    PropertySheet sheet{QStringLiteral("Price Change")};
};

TEST_F(AlertSoundPage, OffersEverySoundWithNoneForTheEmptyNameAndShowsTheRule)
{
    EXPECT_EQ(Offered(), (QStringList{QStringLiteral(" (None)"), QStringLiteral("/snd/bell.wav"),
                                      sounds.filePath(QStringLiteral("tune.mid"))}));
    EXPECT_EQ(Combo()->currentText(), QStringLiteral("/snd/bell.wav"));
    auto* play = qobject_cast<QAbstractButton*>(page.GetDlgItem(IDC_ALERT_SOUND_PLAY)->GetWidget());
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->icon().isNull()) << "the play bitmap";
    const QStringList shown = ShownTexts(page.GetWidget());
    EXPECT_TRUE(shown.contains(QStringLiteral("Browse...")));
    EXPECT_TRUE(shown.contains(QStringLiteral("first line\nsecond line")));
    SaveScreenshot(sheet.GetWidget(), QStringLiteral("alert-sound-page.png"));
}

TEST_F(AlertSoundPage, NoneStoresAnEmptySoundAndTheNoteIsStored)
{
    Choose(QStringLiteral(" (None)"));
    ASSERT_TRUE(page.UpdateData(TRUE));
    EXPECT_TRUE(rule.m_strSound.isEmpty());
    EXPECT_EQ(rule.m_strNote, QStringLiteral("first line\nsecond line"));
}

TEST_F(AlertSoundPage, BrowsingToAListedFileSelectsItAndANewOneIsAdded)
{
    QString answer = sounds.filePath(QStringLiteral("TUNE.MID"));
    std::optional<ModalRequest> asked;
    // The hook captures answer by reference, so assigning a new path later changes what the next
    // file dialog returns.
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::CommonDialog || r.name != QStringLiteral("FileOpen"))
            return std::nullopt;
        asked = r;
        r.reply = answer;
        return IDOK;
    });
    Press(IDC_ALERT_SOUND_BROWSE);
    ASSERT_TRUE(asked);
    EXPECT_EQ(Offered().size(), 3) << "the same file in other letters is the listed entry";
    EXPECT_EQ(Combo()->currentText(), sounds.filePath(QStringLiteral("tune.mid")));

    answer = sounds.filePath(QStringLiteral("new gong.wav"));
    Press(IDC_ALERT_SOUND_BROWSE);
    // The three entries from SetUp plus the new file make four.
    EXPECT_EQ(Offered().size(), 4);
    EXPECT_EQ(Combo()->currentText(), answer);
    ASSERT_TRUE(page.UpdateData(TRUE));
    EXPECT_EQ(rule.m_strSound, answer);
}

TEST_F(AlertSoundPage, PlayPlaysTheShownSoundAndNothingForNone)
{
    CountingSound sound;
    Choose(QStringLiteral(" (None)"));
    Press(IDC_ALERT_SOUND_PLAY);
    StopAlertSoundPlayers();
    EXPECT_TRUE(sound.Played().empty());

    Choose(QStringLiteral("/snd/bell.wav"));
    Press(IDC_ALERT_SOUND_PLAY);
    // The sound is played asynchronously, so this runs the event loop for up to 20 seconds. The
    // list is never emptied, so a size of exactly 1 also relies on the press with none selected
    // having added nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sound.Played().size() == 1; }, 20000));
    StopAlertSoundPlayers();
    EXPECT_EQ(sound.Played().front(), QStringLiteral("/snd/bell.wav"));
    EXPECT_TRUE(rule.m_strSound == QStringLiteral("/snd/bell.wav")) << "playing stores nothing";
}

}  // namespace
