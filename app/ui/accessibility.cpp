#include "app/ui/accessibility.h"

#include "app/ui/controls.h"

#include <QAccessibleWidget>

namespace tovrin {
namespace {

class DropdownInterface : public QAccessibleWidget {
public:
    explicit DropdownInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        const auto* dropdown = static_cast<const DropdownBase*>(widget());
        if (kind == QAccessible::Value)
            return dropdown->currentLabel();
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return dropdown->currentLabel();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const bool open = static_cast<const DropdownBase*>(widget())->menu() != nullptr;
        state.hasPopup = true;
        state.expandable = true;
        state.expanded = open;
        state.collapsed = !open;
        return state;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction())
            static_cast<DropdownBase*>(widget())->openMenu();
    }
};

class DisclosureHeaderInterface : public QAccessibleWidget {
public:
    explicit DisclosureHeaderInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QAbstractButton*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const bool open = static_cast<const QAbstractButton*>(widget())->isChecked();
        state.expandable = true;
        state.expanded = open;
        state.collapsed = !open;
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        if (action == pressAction())
            static_cast<QAbstractButton*>(widget())->click();
    }
};

QAccessibleInterface* controlInterface(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String(DropdownBase::staticMetaObject.className()))
        return new DropdownInterface(widget);
    if (className == QLatin1String(ButtonBase::staticMetaObject.className()) &&
        object->property(disclosureHeaderProperty).isValid())
        return new DisclosureHeaderInterface(widget);
    return nullptr;
}

} // namespace

void installAccessibleControls() {
    static const bool installed = [] {
        QAccessible::installFactory(controlInterface);
        return true;
    }();
    (void)installed;
}

} // namespace tovrin
