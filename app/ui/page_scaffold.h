// The frame of a page: a scroll view with the title, subtitle and banner over the page's children.
//
//     new PageScaffold(t.dictation(), {
//         new SettingsSection(t.speechRecognition(), {
//             new SettingRow(t.whisperMode(), t.whisperModeDescription(), whisperSwitch),
//         }),
//     });
//
// Pages are built of the layout components once; their setters update them in place. A part that is
// left out or empty is hidden, and the spacing around it goes with it.
#pragma once

#include "app/ui/text.h"

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QScrollArea>

class QVBoxLayout;

namespace tovrin {

class IconActionButton;

/// Sent to a page that the window is switching away from. It stays on screen while it fades out, and
/// should start no more work of its own, which would only hold back the page that comes in.
QEvent::Type pageLeavingEvent();

/// The page frame: a scroll view with a title, an optional subtitle and banner, and the children
/// 24 px apart, at most 640 px wide.
class PageScaffold : public QScrollArea {
    Q_OBJECT

public:
    struct Header {
        QString title;
        IconActionButton* action = nullptr;
        QString subtitle;
        QWidget* banner = nullptr;
    };

    PageScaffold(const QString& title, const QList<QWidget*>& children, QWidget* parent = nullptr);
    PageScaffold(const Header& header, const QList<QWidget*>& children, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    /// Replaces the banner; null removes it. The page may also just hide it.
    void setBanner(QWidget* banner);
    void addChild(QWidget* child);

    Text* titleText() const { return title_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    Text* title_;
    Text* subtitle_;
    QVBoxLayout* content_;
    QPointer<QWidget> banner_;
};

} // namespace tovrin
