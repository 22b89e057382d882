/*
 * Registers four fixed texts, a product name and three error captions or messages, under their
 * numeric string ids.
 */
#include "platform/ui/Resources.h"

namespace {
const ResourceRegistrar kRegistrar([] {
    Resources::AddString(0xE000, QStringLiteral("Karvel Vantor"));
    Resources::AddString(277, QStringLiteral("Larnix Error"));
    Resources::AddString(278, QStringLiteral("NO REPLY"));
    Resources::AddString(6235, QStringLiteral("Data Server Error"));
});
}  // namespace
