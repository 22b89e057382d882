#pragma once

#include "toolkit/Localization.h"

#include "platform/ui/ModalHook.h"
#include "platform/ui/WinApp.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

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
