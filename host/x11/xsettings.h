// The settings that the desktop serves every program over XSETTINGS (GNOME's, Xfce's, xsettingsd), and
// what of them the host passes on.
#pragma once

#include "host/x11/x_connection.h"

#include <QHash>

#include <optional>
#include <variant>

namespace tovrin::host {

/// A number or a text; colours are left out, nothing here reads them.
using XSettingValue = std::variant<std::int32_t, QByteArray>;
using XSettingMap = QHash<QByteArray, XSettingValue>;

/// The `_XSETTINGS_SETTINGS` property's data; none when it is cut short or names an unknown type.
std::optional<XSettingMap> parseXSettings(const QByteArray& data);

/// Follows the manager of the first screen: a new one, one that leaves, and each change it announces.
class XSettings : public QObject {
    Q_OBJECT

public:
    /// Opens a connection of its own, so that the events it selects are its alone.
    XSettings();

    /// Empty while no manager runs.
    const XSettingMap& values() const { return values_; }
    std::optional<std::int32_t> integer(const QByteArray& name) const;
    /// The user turned the desktop's animations off (`Gtk/EnableAnimations` 0); false without a manager.
    bool animationsDisabled() const;

Q_SIGNALS:
    void changed();

private:
    void findManager();
    void readValues();
    void onEvent(int type, const xcb_generic_event_t* event);

    XConnection x_;
    xcb_atom_t selection_;
    xcb_atom_t property_;
    xcb_atom_t manager_;
    xcb_window_t owner_ = XCB_NONE;
    XSettingMap values_;
};

} // namespace tovrin::host
