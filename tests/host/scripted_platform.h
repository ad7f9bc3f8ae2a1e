// A platform whose every answer the test sets, and that records what is done to it.
#pragma once

#include "host/platform/platform.h"
#include "toolkit/errors.h"
#include "toolkit/shared_result.h"

#include <map>

namespace tovrin::test {

using namespace host;

struct ScriptedWorkspace final : Workspace {
    std::optional<RunningApplication> frontmostApplication() override { return frontmost; }
    std::vector<Screen> screens() override { return allScreens; }
    QPoint pointerPosition() override { return pointer; }
    void activate(QWidget& /*window*/) override { ++activations; }
    void setAppearance(QWidget& /*window*/, Appearance chosen) override { appearance = chosen; }
    void openUrl(const QUrl& url) override { opened.append(url.toString()); }
    void terminate() override { terminated = true; }

    void bringHostToFront() {
        frontmost = {QCoreApplication::applicationPid(), "Tovrin", "app.brisko.brisko"};
    }

    std::optional<RunningApplication> frontmost = RunningApplication{-100, "Notes", "org.example.notes"};
    std::vector<Screen> allScreens{{{0, 0, 1440, 900}, {0, 25, 1440, 815}}};
    QPoint pointer;
    int activations = 0;
    Appearance appearance = Appearance::system;
    QStringList opened;
    bool terminated = false;
};

struct ScriptedAccessibility final : Accessibility {
    bool isTrusted(bool prompt) override {
        prompts += prompt;
        return trusted;
    }
    Task<std::optional<Element>> focusedElement() override {
        if (answered)
            co_await *answered;
        co_return focused;
    }
    Task<ElementText> textOf(Element /*element*/) override { return completed(text); }
    std::optional<QPoint> positionOf(const Element& /*element*/) override { return position; }

    bool trusted = true;
    int prompts = 0;
    std::optional<Element> focused = Element{.window = 1, .field = "body"};
    ElementText text;
    std::optional<QPoint> position;
    /// When set, the application is slow: it answers once this is complete.
    std::optional<SharedResult<>> answered;
};

struct ScriptedKeyboard final : Keyboard {
    void setMonitor(Monitor next) override { monitor = std::move(next); }
    void claimHeldKey(ModifierKey /*key*/) override {}
    bool canPostEvents() override { return mayPost; }
    bool postPasteKeystroke() override {
        pasteKeystrokes += keysGoThrough ? 1 : 0;
        return keysGoThrough;
    }

    void change(std::uint16_t keyCode, std::uint32_t flags) const {
        if (monitor)
            monitor({keyCode, flags});
    }

    Monitor monitor;
    bool mayPost = true;
    bool keysGoThrough = true;
    int pasteKeystrokes = 0;
};

struct ScriptedPasteboard final : Pasteboard {
    std::int64_t changeCount() override { return count; }
    Task<PasteboardItems> read() override {
        PasteboardItems copy = items;
        if (whileReading)
            whileReading();
        co_return copy;
    }
    bool write(const PasteboardItems& next) override {
        const bool fails = std::exchange(nextWriteFails, false);
        items = fails ? PasteboardItems() : next;
        ++count;
        return !fails;
    }

    PasteboardItems items;
    std::int64_t count = 0;
    bool nextWriteFails = false;
    std::function<void()> whileReading;
};

struct ScriptedSecureInput final : SecureInputSource {
    bool isEnabled() override { return enabled; }
    std::optional<ProcessId> secureInputOwnerPID() override { return owner; }
    QString applicationName(ProcessId /*owner*/) override { return application; }
    QString executableName(ProcessId /*owner*/) override { return executable; }

    bool enabled = false;
    std::optional<ProcessId> owner;
    QString application;
    QString executable;
};

struct ScriptedAudio final : AudioSystem {
    MicrophoneStatus microphoneStatus() override { return status; }
    Task<bool> requestMicrophone() override { return granted.task(); }
    DefaultAudioDevices defaultDevices() override { return devices; }

    MicrophoneStatus status = MicrophoneStatus::notDetermined;
    SharedResult<bool> granted;
    DefaultAudioDevices devices;
};

struct ScriptedInstallation final : Installation {
    Version version() override { return bundleVersion; }
    QString path() override { return "/Downloads/Tovrin"; }
    bool isInstalled() override { return installed; }
    bool supportsLoginItem() override { return supported; }
    LoginItemStatus loginItemStatus() override { return status; }
    void registerLoginItem() override { change(LoginItemStatus::enabled); }
    void unregisterLoginItem() override { change(LoginItemStatus::disabled); }

    void change(LoginItemStatus next) {
        if (refuses)
            throw Error("refused");
        status = next;
    }

    Version bundleVersion;
    bool installed = true;
    bool supported = true;
    bool refuses = false;
    LoginItemStatus status = LoginItemStatus::disabled;
};

struct ScriptedNotifications final : NotificationCenter {
    Task<NotificationStatus> status() override { return completed(NotificationStatus::notDetermined); }
    Task<bool> requestAuthorization() override { return granted.task(); }
    Task<> add(Notification notification) override {
        if (refuses)
            throw Error("refused");
        shown[notification.id] = notification;
        co_return;
    }
    void remove(const QString& id) override { shown.erase(id); }

    SharedResult<bool> granted;
    bool refuses = false;
    std::map<QString, Notification> shown;
};

struct ScriptedPlatform {
    Platform interfaces() {
        return {accessibility, audio,      installation, keyboard,
                notifications, pasteboard, secureInput,  workspace};
    }

    ScriptedAccessibility accessibility;
    ScriptedAudio audio;
    ScriptedInstallation installation;
    ScriptedKeyboard keyboard;
    ScriptedNotifications notifications;
    ScriptedPasteboard pasteboard;
    ScriptedSecureInput secureInput;
    ScriptedWorkspace workspace;
};

} // namespace tovrin::test
