// App's end of the channel, as far as the host's tests play it.
#pragma once

#include "host/indicator_panel.h"
#include "tests/support/support.h"
#include "toolkit/method_channel.h"

#include <QApplication>

namespace tovrin::test {

class AppSide {
public:
    AppSide() {
        channel.setHandler([this](const MethodCall& event) {
            events_.push_back({{event.method.toStdString(), event.arguments}});
            return completed(Json());
        });
    }

    Json call(const QString& method, const Json& arguments = nullptr) const {
        return await(channel.invoke(method, arguments));
    }

    Json paste(const QString& text, const Json& context) const {
        return call("paste", {{"text", text}, {"target", member(context, "pasteTarget")}});
    }

    /// The events since the last call, each as {name: arguments}. Waits until there are `atLeast`.
    std::vector<Json> takeEvents(std::size_t atLeast = 0) {
        settle();
        EXPECT_TRUE(eventually([&] { return events_.size() >= atLeast; }));
        return std::exchange(events_, {});
    }

    /// None until it has been shown once.
    static host::IndicatorPanel* indicator() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* panel = dynamic_cast<host::IndicatorPanel*>(widget))
                return panel;
        }
        return nullptr;
    }

    MessengerPair messengers;
    MethodChannel channel{messengers.app, "app.brisko/macos"};

private:
    std::vector<Json> events_;
};

inline Json hotkey(bool down) {
    return {{"hotkey", {{"down", down}}}};
}

inline Json incomingAction(const char* roomId, const char* action) {
    return {{"incomingAction", {{"roomId", roomId}, {"action", action}}}};
}

} // namespace tovrin::test
