// The whole host on a scripted platform, driven over the channel.
#pragma once

#include "host/bridge.h"
#include "tests/host/app_side.h"
#include "tests/host/scripted_platform.h"
#include "tests/support/manual_clock.h"

namespace tovrin::test {

using testing::ElementsAre;
using testing::IsEmpty;

struct ScriptedHost : AppSide, ScriptedPlatform {
    void indicate(const char* state, const Json& label = nullptr) const {
        call("setIndicator", {{"state", state}, {"label", label}});
    }

    ManualClock clock;
    MainWindow window{workspace, std::make_unique<QWidget>()};
    BriskoMacBridge bridge{messengers.host, window, interfaces(), clock};
};

struct HostTest : testing::Test, ScriptedHost {};

} // namespace tovrin::test
