// The whole host on the virtual desktop, in the test's own process and driven over the channel.
#pragma once

#include "host/bridge.h"
#include "host/x11/x11_platform.h"
#include "tests/host/app_side.h"
#include "tests/support/desktop/desktop.h"
#include "tests/support/desktop/target_program.h"
#include "tests/support/manual_clock.h"

#include <QLineEdit>

namespace tovrin::test {

using namespace host;
using testing::ElementsAre;
using testing::IsEmpty;

struct DesktopHost : testing::Test, AppSide {
    /// The context once the field's text is in it: a program joins the bus a moment after it starts.
    Json contextWithText() const {
        Json context;
        EXPECT_TRUE(eventually([&] { return (context = call("getContext")).contains("fieldContent"); }));
        return context;
    }

    /// The limits for other programs' answers run on this clock, so that a loaded machine misses none.
    ManualClock patience;
    X11Platform x11{patience};
    ManualClock clock;
    MainWindow window{x11.interfaces().workspace, std::make_unique<QLineEdit>("own words")};
    BriskoMacBridge bridge{messengers.host, window, x11.interfaces(), clock};
};

/// Runs once for each kind of target program that it is instantiated with.
struct WithTarget : DesktopHost, testing::WithParamInterface<TargetKind> {
    static std::string kindName(const testing::TestParamInfo<TargetKind>& info) {
        return nameOf(info.param).toStdString();
    }

    /// The context with a paste target, and with the field's text where the program is on the bus.
    Json contextOnceKnown() const {
        Json context;
        EXPECT_TRUE(eventually([&] {
            context = call("getContext");
            return context.contains("pasteTarget") &&
                   (context.contains("fieldContent") || GetParam() == TargetKind::offBus);
        }));
        return context;
    }

    TargetProgram target{GetParam()};
};

} // namespace tovrin::test
