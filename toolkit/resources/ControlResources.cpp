#include "toolkit/resources/ControlSymbols.h"

namespace {

// The English texts of the toolkit's small controls.
const ResourceRegistrar kControlResources([] {
    VANTOR_CONTROL_SYMBOLS(VANTOR_ADD_SYMBOL)
    AddStringTable({
        {492, u"Buy"},   // IDS_Buy
        {493, u"Sell"},  // IDS_Sell
    });
});

}  // namespace
