#pragma once

#include "toolkit/localisation/Localization.h"

#include "platform/ui/ModalHook.h"
#include "platform/ui/WinApp.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Saves the picture as screenshots/<file> of the build directory, for docs/screenshots.
inline void SavePicture(const QImage& picture, const QString& file)
{
    ASSERT_FALSE(picture.isNull());
    const QString dir = QStringLiteral(VANTOR_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    EXPECT_TRUE(picture.save(dir + QLatin1Char('/') + file));
}

// Saves what the widget shows; the picture, for the test to look at, in *picture when asked.
inline void SaveScreenshot(QWidget* widget, const QString& file, QImage* picture = nullptr)
{
    ASSERT_NE(widget, nullptr);
    const QImage shot = widget->grab().toImage();
    SavePicture(shot, file);
    if (picture)
        *picture = shot;
}

// The texts a person reads on the widget as it is shown: its title and the texts of its visible labels,
// buttons, edits, combo boxes, tabs, list lines and group boxes, with the mnemonic marks taken out.
inline QStringList ShownTexts(QWidget* root)
{
    QStringList texts;
    const auto add = [&texts](QString text) {
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        if (!text.isEmpty())
            texts << text;
    };
    add(root->windowTitle());
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(root->window()) && w != root)
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            add(label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(button->text());
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            add(edit->text());
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            add(combo->currentText());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            add(group->title());
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
        else if (auto* list = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                add(list->item(i)->text());
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            add(plain->toPlainText());
    }
    return texts;
}

// Whether the picture shows something in the area: more than one colour there (text, a line, a mark).
inline bool HasInk(const QImage& picture, const QRect& area)
{
    const QRect inside = area.intersected(picture.rect());
    if (inside.isEmpty())
        return false;
    const QRgb first = picture.pixel(inside.topLeft());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (picture.pixel(x, y) != first)
                return true;
    return false;
}

// A settings directory of its own for each test: the application's settings file is USER.ini in it,
// so the language file is its Resource.ini. The language is English again after each test.
class LanguageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        app_ = std::make_unique<WinApp>(QStringLiteral("Karvel Vantor"));
        app_->m_pszProfileName = dir_.filePath(QStringLiteral("USER.ini"));
        ForgetCachedStrings();
    }
    void TearDown() override
    {
        CurrentLanguageCode = QStringLiteral("ENG");
        app_.reset();
    }

    // Strings stay cached while the language stays; a switch to another language and a load in it empty
    // this thread's cache, so that no test sees another's texts.
    static void ForgetCachedStrings()
    {
        CurrentLanguageCode = QStringLiteral("none");
        MakeLocalizedString(0);
        CurrentLanguageCode = QStringLiteral("ENG");
    }

    QString LanguageFile() const { return dir_.filePath(QStringLiteral("Resource.ini")); }

    void WriteLanguageFile(const QByteArray& content) { WriteFileBytes(LanguageFile(), content); }
    QByteArray ReadLanguageFile() const { return ReadFileBytes(LanguageFile()); }

    // A file of the test's settings directory, replaced whole; its bytes, empty when it is missing.
    static void WriteFileBytes(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    static QByteArray ReadFileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    std::unique_ptr<WinApp> app_;
};

// Records every message box and answers it.
class BoxRecorder {
public:
    explicit BoxRecorder(int answer = IDOK)
        : m_hook([this, answer](ModalRequest& r) -> ModalAnswer {
              if (r.kind != ModalKind::MessageBox)
                  return std::nullopt;
              boxes.push_back(r);
              return answer;
          })
    {
    }
    std::vector<ModalRequest> boxes;

private:
    ScopedModalHook m_hook;
};

inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}
