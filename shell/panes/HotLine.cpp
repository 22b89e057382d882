#include "shell/panes/HotLine.h"

#include "shell/panes/PageFactory.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/TabNames.h"

#include "platform/ui/WinDefs.h"

namespace {

const StandInPage kHotLineStandIn{u"", CHotLine::kHelpContext, 0xFFFF, u"", kNoDrops, SIZE{0, 0}, u""};

}  // namespace

// GetHeight answers from this stored value, so it can be asked before CreateLine.
CHotLine::CHotLine() : CStandInWnd(kHotLineStandIn), m_nHeight(ListFontRowHeight()) {}

BOOL CHotLine::CreateLine(const RECT& rect, Window* parent)
{
    return Create(QString(), GetTabDisplayName(QStringLiteral("Hotline")).trimmed(),
                  WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, parent, kChildId);
}
