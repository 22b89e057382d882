/*
 * Makes each page in two steps, the object first and its window second, and gives it to the caller
 * as a plain Window. When the second step fails, the unique_ptr destroys the object on return and
 * the caller gets null.
 */
#include "orders/RepoOrderPages.h"

#include "orders/RepoOrderDlg.h"
#include "orders/RepoOrdersWnd.h"

namespace {

// Both list pages share this path, starting at 100 by 100 pixels inside the strip.
template <class Page>
std::unique_ptr<Window> CreateRepoListPage(StreamRegistry& registry, Window* strip, UINT id, DWORD style)
{
    auto page = std::make_unique<Page>(registry);
    if (!page->Create(QString(), QString(), style, RECT{0, 0, 100, 100}, strip, id))
        return nullptr;
    return page;
}

}  // namespace

std::unique_ptr<Window> CreateMoneyRepoOrdersWnd(StreamRegistry& registry, Window* strip, UINT id, DWORD style)
{
    return CreateRepoListPage<CMoneyRepoOrdersWnd>(registry, strip, id, style);
}

std::unique_ptr<Window> CreateSecurRepoOrdersWnd(StreamRegistry& registry, Window* strip, UINT id, DWORD style)
{
    return CreateRepoListPage<CSecurRepoOrdersWnd>(registry, strip, id, style);
}

std::unique_ptr<Window> CreateRepoOrderPage(StreamRegistry& registry, Window* strip, const QString& caption)
{
    auto page = std::make_unique<CRepoOrderDlg>(registry);
    if (!page->Create(strip, caption))
        return nullptr;
    return page;
}
