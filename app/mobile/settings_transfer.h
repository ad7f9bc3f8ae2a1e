// The link that carries some of the settings to the phone app. Nothing is uploaded: the link is all of it.
#pragma once

#include "app/settings/settings.h"
#include "toolkit/clock.h"

namespace tovrin {

struct SettingsTransfer {
    TimePoint expiresAt;
    QString nonce;
    std::optional<QString> openaiKey;
    Json settings;
    QStringList terms;
    TextMap replacements;
    /// The dictionary was left out, as the QR code would have been too dense to scan.
    bool dictionaryDropped = false;

    static SettingsTransfer fromSettings(const Settings& settings, TimePoint now,
                                         const std::optional<QString>& openaiKey);
    /// With a new nonce, valid for ten minutes.
    static SettingsTransfer build(TimePoint now, const std::optional<QString>& openaiKey,
                                  const Json& settings, const QStringList& terms,
                                  const TextMap& replacements);

    Json toJson() const;
    QString toLink() const;

    bool operator==(const SettingsTransfer&) const = default;
};

} // namespace tovrin
