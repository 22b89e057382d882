#pragma once
// The "Duration:" combo of the order dialogs: the durations the chosen instrument allows (the day
// session, the evening session, good-till-cancelled, immediate-or-cancel) and the default one. The list
// never invents a duration: an unknown instrument gives no entries, and where no default applies the
// combo is left without a selection, which the dialog then decides about.
#include "platform/ui/ComboBox.h"

#include <QString>

#include <cstdint>
#include <vector>

struct DropListEntry {
    QString text;
    std::int32_t value = 0;     // the order's duration (leave)
    std::uint8_t evening = 0;   // 1: the evening-session variant (e_s)
};

// Order durations.
inline constexpr std::int32_t kDurationIoc = 0;
inline constexpr std::int32_t kDurationDay = 1;
inline constexpr std::int32_t kDurationGtc = 65000;

// A small list of entries shown in a combo box that it takes over from its dialog: the dialog's control
// keeps its place and its handle, and gets its own object back when the list goes.
class CDynamicDropList {
public:
    CDynamicDropList() = default;
    virtual ~CDynamicDropList();
    CDynamicDropList(const CDynamicDropList&) = delete;
    CDynamicDropList& operator=(const CDynamicDropList&) = delete;

    // Takes the dialog's combo over, fills it and selects the default entry. The control's object must
    // outlive the list's hold on it (a dialog's own controls do).
    void Attach(Window* control);
    // Gives the combo back to its dialog's object.
    void Detach();

    virtual void Rebuild();
    virtual void SelectDefault();

    void AddEntry(const QString& text, std::int32_t value, std::uint8_t evening);
    // Position of the first entry with the value and evening flag (any non-zero flag is the evening);
    // -1 when none.
    int Find(std::int32_t value, std::uint8_t evening) const;
    // The entry at the combo's selection; null without a selection or a combo.
    const DropListEntry* GetSelectedEntry() const;
    // The combo's items afresh from the entries, none selected.
    void Fill();
    void Clear();

    const std::vector<DropListEntry>& Entries() const { return m_entries; }
    ComboBox& Combo() { return m_combo; }

protected:
    // What the combo shows for an entry.
    virtual QString EntryText(const DropListEntry& entry) const;
    // Selects the entry at the position (-1: none) when a combo is attached.
    void SelectEntry(int index);

    std::vector<DropListEntry> m_entries;

private:
    ComboBox m_combo;
    Window* m_pDialogControl = nullptr;
};

// The durations of one instrument: "Day" always, "Day+" with an evening session, "GTC" ("GTC+") for an
// order-book instrument or one of neither flag 0x4 nor 0x200000, "IOC" for an order-book instrument or
// one with 0x4 or 0x200000. Default "Day" for 0x4 or 0x200000, else "GTC", none for an auction
// instrument.
class CDurationDropList : public CDynamicDropList {
public:
    // The dialog sets it, then calls Rebuild and SelectDefault.
    QString m_strIssueName;

    void Rebuild() override;
    void SelectDefault() override;

protected:
    QString EntryText(const DropListEntry& entry) const override;
};
