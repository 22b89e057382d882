#include "shell/MainFramePanes.h"

#include "shell/StandIn.h"

namespace {

MainFramePaneFactory& Factory()
{
    // A local static is constructed on first use, so the setter works however early it is called.
    static MainFramePaneFactory factory;
    return factory;
}

// Until the panes themselves are built, each column holds a stand-in naming its pane.
MainFramePane StandInPane(const char16_t* className, const char16_t* settingsKey)
{
    StandInSpec spec;
    spec.className = className;
    spec.subsystem = 4;
    spec.minSize = SIZE{160, 120};
    spec.settingsKey = settingsKey;
    MainFramePane pane;
    pane.window = std::make_unique<CStandInWnd>(spec);
    return pane;
}

}  // namespace

MainFramePanes MakeMainFramePanes()
{
    return MainFramePanes{StandInPane(u"CPane1", u"CPane1"), StandInPane(u"CPane2", u"CPane2"),
                          StandInPane(u"CPane3", u"CPane3")};
}

void SetMainFramePaneFactory(MainFramePaneFactory factory)
{
    Factory() = std::move(factory);
}

MainFramePanes BuildMainFramePanes()
{
    return Factory() ? Factory()() : MakeMainFramePanes();
}
