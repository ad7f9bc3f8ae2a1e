// The phone keyboard's entry into App: dictation requests over the channel "app.brisko/ime", served by
// the desktop's pipeline with cloud engines, without any of the desktop's controller, bridge or screens.
#pragma once

#include "app/platform/keychain.h"
#include "toolkit/clock.h"
#include "toolkit/method_channel.h"

#include <QObject>

#include <memory>
#include <optional>

namespace tovrin {

constexpr auto imeChannelName = "app.brisko/ime";

struct ImeEnvironment {
    /// The application-support folder, which holds settings.json and history.json.
    QString folder;
    Keychain* keychain = &systemKeychain();
    Clock* clock = &systemClock();
    /// For the working copies of quiet recordings; none takes the program's private temporary folder.
    std::optional<QString> tempDir;
};

/// Lives as long as the keyboard keeps the engine. Requests under way keep what they need, so it may go
/// before they end; their answers then go nowhere.
class ImeEntry final : public QObject {
public:
    /// Listens on the channel at once, and says "ready" to the keyboard from the event loop.
    ImeEntry(Messenger& messenger, const ImeEnvironment& environment);
    ~ImeEntry() override;
    Q_DISABLE_COPY_MOVE(ImeEntry)

    struct Core;

private:
    MethodChannel channel_;
    std::shared_ptr<Core> core_;
};

} // namespace tovrin
