#pragma once
// The repo order pages as the shell makes them. The pages' own headers name the repo order kinds, which
// the repo report page's headers name otherwise; the shell, which sees both pages, sees these makers only.
#include "platform/ui/Window.h"

#include <QString>

#include <memory>

class StreamRegistry;

// The upper strip's "Money Repo" and "Securities Repo" pages, created in the strip; null when creation failed.
std::unique_ptr<Window> CreateMoneyRepoOrdersWnd(StreamRegistry& registry, Window* strip, UINT id, DWORD style);
std::unique_ptr<Window> CreateSecurRepoOrdersWnd(StreamRegistry& registry, Window* strip, UINT id, DWORD style);
// The lower strip's "Repo Order" page.
std::unique_ptr<Window> CreateRepoOrderPage(StreamRegistry& registry, Window* strip, const QString& caption);
