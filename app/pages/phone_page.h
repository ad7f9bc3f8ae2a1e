// Send to phone: the settings and dictionary as a link, shown as a QR code only when asked, with a
// countdown until it expires. The link lives only in this page's memory.
#pragma once

#include "app/mobile/settings_transfer.h"
#include "toolkit/clock.h"
#include "toolkit/task.h"

#include <QWidget>

#include <functional>

namespace tovrin {

class AppController;
class Notice;
class PrimaryButton;
class QrCodeView;
class SecondaryButton;
class SettingsSection;
class Text;
class ToggleSwitch;

/// The time left as minutes and two-digit seconds, "9:05"; "0:00" once it has passed.
QString remainingText(TimePoint expiresAt, TimePoint now);

/// The QR card: the code of the link, or without one a blurred stand-in with the button that asks for it.
class PhoneSyncQr : public QWidget {
    Q_OBJECT

public:
    static constexpr int size = 320;

    PhoneSyncQr(std::function<void()> onShow, const QString& showLabel, QWidget* parent = nullptr);

    void setLink(const std::optional<QString>& link);
    void setShowLabel(const QString& label);

private:
    QrCodeView* code_;
    QWidget* hidden_;
    PrimaryButton* show_;
};

class PhonePage : public QWidget {
    Q_OBJECT

public:
    /// `back` returns to the About page.
    PhonePage(AppController& controller, std::function<void()> back, QWidget* parent = nullptr);
    ~PhonePage() override;

    /// The link as the card shows it: none while hidden, expired, or carrying a key that is gone.
    std::optional<QString> shownLink() const;
    const std::optional<SettingsTransfer>& payload() const { return payload_; }
    bool expired() const { return expired_; }

private:
    static Task<> generateLink(QPointer<PhonePage> page);
    void requestLink();
    void hideLink();
    void setIncludeKey(bool value);
    void copyLink();
    void onTick();
    bool hasOpenAiKey() const;
    bool payloadUsable() const;
    void refresh();

    AppController& controller_;
    bool includeKey_ = false;
    int generation_ = 0;
    std::optional<SettingsTransfer> payload_;
    std::optional<QString> link_;
    bool expired_ = false;
    Timer countdown_;

    SettingsSection* keySection_;
    ToggleSwitch* keySwitch_;
    Notice* keyWarning_;
    PhoneSyncQr* qr_;
    Text* hint_;
    QWidget* shownPart_;
    Text* expires_;
    Notice* dictionaryDropped_;
};

} // namespace tovrin
