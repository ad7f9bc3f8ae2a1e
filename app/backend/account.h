// The account that this device is linked to, as the backend reports it.
#pragma once

#include "toolkit/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace tovrin {

struct AccountIdentity {
    /// "google", "apple" or "email".
    QString provider;
    std::optional<QString> email;

    bool operator==(const AccountIdentity&) const = default;
};

struct Account {
    QString id;
    QList<AccountIdentity> identities;

    bool operator==(const Account&) const = default;
};

struct AccountDevice {
    QString id;
    QString platform;
    /// The device that asked.
    bool current = false;

    bool operator==(const AccountDevice&) const = default;
};

struct AccountState {
    /// None for a guest.
    std::optional<Account> account;
    QList<AccountDevice> devices;

    /// Fails with a `TypeError`.
    static AccountState fromJson(const Json& object);

    bool operator==(const AccountState&) const = default;
};

} // namespace tovrin
