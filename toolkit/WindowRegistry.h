#pragma once

#include "platform/ui/post/Hwnd.h"

#include <atomic>

class CNotifyDataSource;

// The window registry: every toolkit window and dialog listens to the currency table, so that a change of
// the rates repaints them all. The listener runs on the thread that applies the currency rows, with the
// table's lock held; it only posts WM_FE_RATESCHANGED to the window, at most one waiting at a time, and the
// window looks its rate up on its own thread when the post arrives (calling Acknowledge first).
//
// Entries are added and removed through the table's listener calls, under its lock. The currency table
// must outlive the windows registered with it (start-up creates it first, shutdown deletes it last); an
// entry whose table is no longer the program's currency table is not touched again.
class CWindowRegistryEntry {
public:
    CWindowRegistryEntry() = default;
    ~CWindowRegistryEntry();
    CWindowRegistryEntry(const CWindowRegistryEntry&) = delete;
    CWindowRegistryEntry& operator=(const CWindowRegistryEntry&) = delete;

    // Listens for the window (again, when it was created anew); nothing while there is no currency table.
    void Register(Hwnd window);
    void Unregister();
    // The window took the notice: the next change posts again.
    void Acknowledge() { m_pending = false; }
    bool IsRegistered() const { return m_table != nullptr; }

private:
    static void OnCurrencyChange(void* context);
    static void OnCurrencyRowChange(void* context, int row);
    static void OnCurrencyRowsMoved(void* context, int lower, int higher);

    CNotifyDataSource* m_table = nullptr;
    Hwnd m_window;
    std::atomic<bool> m_pending{false};
};
