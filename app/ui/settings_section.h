// A titled card of rows with hairlines between them, the unit that settings pages are made of.
#pragma once

#include "app/ui/motion.h"
#include "app/ui/text.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace tovrin {

/// A titled card of rows with hairlines between them.
class SettingsSection : public QWidget {
    Q_OBJECT

public:
    struct Header {
        QString title;
        QString subtitle;
        QWidget* trailing = nullptr;
    };

    explicit SettingsSection(const QList<QWidget*>& rows, QWidget* parent = nullptr);
    SettingsSection(const QString& title, const QList<QWidget*>& rows, QWidget* parent = nullptr);
    SettingsSection(const Header& header, const QList<QWidget*>& rows, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    void addRow(QWidget* row);
    /// Puts the view at the right end of the header, taking it from wherever it stood; null takes the
    /// current one away and hides it.
    void setTrailing(QWidget* trailing);
    /// A disabled card ignores input and fades to 0.45 in 150 ms; the header stays as it is.
    void setRowsEnabled(bool enabled);
    bool rowsEnabled() const;

    QWidget* card() const { return card_; }
    QWidget* header() const { return header_; }

private:
    void updateHeader();

    QWidget* header_;
    QHBoxLayout* headerRow_;
    QPointer<QWidget> trailing_;
    Text* title_;
    Text* subtitle_;
    QWidget* card_;
    QVBoxLayout* rows_;
    Transition opacity_;
};

} // namespace tovrin
