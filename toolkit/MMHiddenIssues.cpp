/*
 * Turns the hidden names into one comma-ended string and back, and fills the shared list from the
 * settings at start-up.
 */
#include "toolkit/MMHiddenIssues.h"

#include "toolkit/ProfileWriter.h"

#include <memory>

MMHiddenIssues* g_pHiddenIssues = nullptr;
QStringList g_MMStatIssues;

QString MMHiddenIssues::ToText() const
{
    QString text;
    for (const QString& name : m_names)
        text += name + u',';
    return text;
}

QStringList MMHiddenIssues::ParseText(const QString& text)
{
    QStringList names = text.split(u',');
    // The split leaves a piece after the last comma: "A,B," gives "A", "B" and "", of which the
    // first two stay. An empty text splits into one empty piece, so the list ends up empty.
    names.removeLast();
    return names;
}

void LoadHiddenIssues()
{
    static std::unique_ptr<MMHiddenIssues> made;
    if (!g_pHiddenIssues) {
        made = std::make_unique<MMHiddenIssues>();
        g_pHiddenIssues = made.get();
    }
    // Whole: the page writes back what it holds, so a cut-off reading would lose hidden names.
    g_pHiddenIssues->SetNames(
        MMHiddenIssues::ParseText(GetProfileLongString(QStringLiteral("MarketMakingFilter"), QStringLiteral("HiddenIssues"))));
}
