#pragma once

#include "ToolkitTestSupport.h"

#include "toolkit/lists/ColumnTextMeasure.h"
#include "toolkit/ProfileWriter.h"

#include <algorithm>
#include <cstdlib>

// Widths the tests can count on: in the list font every character is 7 pixels wide and 13 high; in a
// font of its own, half its height wide and its height + 4 high.
class FixedTextMeasure final : public ColumnTextMeasure {
public:
    SIZE GetTextExtent(const QString& text, const LOGFONT* font) const override
    {
        const int length = static_cast<int>(text.size());
        if (!font)
            return {7 * length, 13};
        const int height = std::abs(font->lfHeight);
        return {std::max(1, height / 2) * length, height + 4};
    }
};

// A settings file and the fixed measure for each test; layouts read and write USER.ini through the
// profile writer.
class ColumnLayoutTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        GetProfileWriter().Reset(app_->m_pszProfileName);
        m_previous = SetColumnTextMeasure(&m_measure);
    }
    void TearDown() override
    {
        SetColumnTextMeasure(m_previous);
        LanguageFileTest::TearDown();
    }

    static void Set(const QString& section, const QString& key, const QString& value)
    {
        ASSERT_TRUE(GetProfileWriter().WriteProfileString(section, key, value));
    }
    static QString Get(const QString& section, const QString& key)
    {
        return ReadProfileString(section, key, QStringLiteral("<none>"));
    }

private:
    FixedTextMeasure m_measure;
    const ColumnTextMeasure* m_previous = nullptr;
};
