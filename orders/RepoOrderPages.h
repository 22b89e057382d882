#pragma once
// The repo order pages as the shell makes them: the shell sees these makers only, not the pages' headers.
#include "platform/ui/Window.h"

#include <QString>

#include <memory>

class StreamRegistry;

// The upper strip's "Money Repo" and "Securities Repo" pages, created in the strip; null when creation failed.
std::unique_ptr<Window> CreateMoneyRepoOrdersWnd(StreamRegistry& registry, Window* strip, UINT id, DWORD style);
std::unique_ptr<Window> CreateSecurRepoOrdersWnd(StreamRegistry& registry, Window* strip, UINT id, DWORD style);
// The lower strip's "Repo Order" page.
std::unique_ptr<Window> CreateRepoOrderPage(StreamRegistry& registry, Window* strip, const QString& caption);
