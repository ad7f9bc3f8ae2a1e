// System notifications with actions.
#pragma once

#include "toolkit/enum_names.h"
#include "toolkit/json.h"
#include "toolkit/task.h"

#include <QObject>
#include <QString>

#include <vector>

namespace tovrin::host {

enum class NotificationStatus { notDetermined, denied, authorized };
constexpr auto enumNames(NotificationStatus) {
    return std::array{"notDetermined", "denied", "authorized"};
}

struct NotificationAction {
    QString id;
    QString title;
};

struct NotificationCategory {
    QString id;
    std::vector<NotificationAction> actions;
};

// Every member moves without throwing; the check follows branches of the JSON value that a move never
// takes.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct Notification {
    /// A later notification replaces an earlier one with the same identifier.
    QString id;
    NotificationCategory category;
    QString title;
    QString body;
    /// Comes back with the response.
    Json userInfo;
};

/// The action reported when the user closes a notification.
inline constexpr auto dismissAction = "dismiss";
/// The action reported when the user clicks the notification itself.
inline constexpr auto defaultAction = "default";

class NotificationCenter : public QObject {
    Q_OBJECT

public:
    virtual Task<NotificationStatus> status() = 0;
    /// Whether alerts and sounds were granted.
    virtual Task<bool> requestAuthorization() = 0;
    /// Shows it at once, with the default sound. Fails with an `Error`.
    virtual Task<> add(Notification notification) = 0;
    virtual void remove(const QString& id) = 0;

Q_SIGNALS:
    void responded(const QString& action, const tovrin::Json& userInfo);
};

} // namespace tovrin::host
