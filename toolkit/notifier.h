// Objects that tell their listeners of every change.
#pragma once

#include <QObject>

#include <utility>

namespace tovrin {

class ChangeNotifier : public QObject {
    Q_OBJECT

public:
    /// Calls the listener on every change, synchronously and in the order of registration, for as long
    /// as `owner` lives.
    template <typename Owner, typename Listener>
    QMetaObject::Connection addListener(const Owner* owner, Listener listener) const {
        return connect(this, &ChangeNotifier::changed, owner, std::move(listener));
    }

    void notifyListeners() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
};

/// A value that notifies when it is replaced by a different one.
template <typename T>
class ValueNotifier : public ChangeNotifier {
public:
    explicit ValueNotifier(T initial = {}) : value_(std::move(initial)) {}

    const T& value() const { return value_; }

    void set(T value) {
        if (value == value_)
            return;
        value_ = std::move(value);
        notifyListeners();
    }

private:
    T value_;
};

} // namespace tovrin
