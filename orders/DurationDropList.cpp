/*
 * Keeps a list of entries beside a combo box and reads the user's choice back by position, so the
 * combo's items must stay in the same order as the entries. Attaching fills the combo from the
 * entries already present but does not rebuild them. The duration list derives its entries from
 * the instrument's flags, so the name has to be set before Rebuild, and SelectDefault comes last
 * because filling clears the selection.
 */
#include "orders/DurationDropList.h"

#include "orders/OrderHelpers.h"

#include "tables/IssuesWideDataObject.h"

CDynamicDropList::~CDynamicDropList() { Detach(); }

void CDynamicDropList::Attach(Window* control)
{
    Detach();
    if (!control || !m_combo.SubclassWindow(control->GetSafeHwnd()))
        return;
    // Remembered only once the takeover has succeeded, so Detach never gives back a combo that was
    // not taken.
    m_pDialogControl = control;
    Fill();
    SelectDefault();
}

void CDynamicDropList::Detach()
{
    // A combo destroyed with its dialog has nothing to give back.
    if (m_pDialogControl && m_combo.GetSafeHwnd())
        m_pDialogControl->SubclassWindow(m_combo.GetSafeHwnd());
    m_pDialogControl = nullptr;
}

void CDynamicDropList::Rebuild() { Clear(); }

void CDynamicDropList::SelectDefault() {}

void CDynamicDropList::AddEntry(const QString& text, std::int32_t value, std::uint8_t evening)
{
    m_entries.push_back({text, value, evening});
}

int CDynamicDropList::Find(std::int32_t value, std::uint8_t evening) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].value == value && (m_entries[i].evening != 0) == (evening != 0))
            return static_cast<int>(i);
    return -1;
}

const DropListEntry* CDynamicDropList::GetSelectedEntry() const
{
    if (!m_combo.GetSafeHwnd())
        return nullptr;
    const int index = m_combo.GetCurSel();
    // Entries can be added or cleared without a refill, so a combo position may lie beyond the
    // vector.
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return nullptr;
    return &m_entries[static_cast<std::size_t>(index)];
}

void CDynamicDropList::Fill()
{
    if (!m_combo.GetSafeHwnd())
        return;
    m_combo.ResetContent();
    for (const DropListEntry& entry : m_entries)
        m_combo.AddString(EntryText(entry));
    m_combo.SetCurSel(-1);
}

void CDynamicDropList::Clear() { m_entries.clear(); }

QString CDynamicDropList::EntryText(const DropListEntry&) const { return QStringLiteral("The Item"); }

void CDynamicDropList::SelectEntry(int index)
{
    if (m_combo.GetSafeHwnd())
        m_combo.SetCurSel(index);
}

void CDurationDropList::Rebuild()
{
    // Cleared before the lookup, so an unknown instrument leaves an empty list and not the
    // previous instrument's durations.
    Clear();
    CIssuesWideItem issue(m_strIssueName);
    if (LookupIssue(issue)) {
        const bool evening = HasEveningSession(issue);
        const bool orderBook = issue.HasFlags800And10000000();
        const bool signedRegime = (issue.type & (0x4 | 0x200000)) != 0;
        // With 0x4 set and no order book, gtc is false and the list is Day, IOC; with neither flag
        // nor order book it is Day, GTC. An order-book instrument gets all three, whatever its
        // type flags.
        const bool gtc = orderBook || !signedRegime;
        AddEntry(QStringLiteral("Day"), kDurationDay, 0);
        if (evening)
            AddEntry(QStringLiteral("Day+"), kDurationDay, 1);
        if (gtc)
            AddEntry(QStringLiteral("GTC"), kDurationGtc, 0);
        if (gtc && evening)
            AddEntry(QStringLiteral("GTC+"), kDurationGtc, 1);
        if (orderBook || signedRegime)
            AddEntry(QStringLiteral("IOC"), kDurationIoc, 0);
    }
    Fill();
}

void CDurationDropList::SelectDefault()
{
    CIssuesWideItem issue(m_strIssueName);
    int index = -1;
    if (LookupIssue(issue)) {
        // Tested before the auction case: an order-book instrument with 0x4 starts on Day even
        // though GTC is listed. An auction instrument without these flags keeps -1, which clears
        // the selection.
        if (issue.type & (0x4 | 0x200000))
            index = Find(kDurationDay, 0);
        else if (!issue.IsAuctionIssue())
            index = Find(kDurationGtc, 0);
    }
    SelectEntry(index);
}

QString CDurationDropList::EntryText(const DropListEntry& entry) const { return entry.text; }
