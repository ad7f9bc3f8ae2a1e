// The pieces that pages are assembled from, so that a page reads like its outline:
//
//     new PageScaffold(t.dictation(), {
//         new SettingsSection(t.speechRecognition(), {
//             new SettingRow(t.whisperMode(), t.whisperModeDescription(), whisperSwitch),
//         }),
//     });
//
// Each is built once; its setters update it in place. A part that is left out or empty is hidden, and
// the spacing around it goes with it.
#pragma once

#include "app/ui/icons.h"
#include "app/ui/motion.h"
#include "app/ui/text.h"
#include "toolkit/enum_names.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace tovrin {

class IconActionButton;
class SecondaryButton;

/// Draws the widget and its children at this opacity; 1 removes the effect.
void setWidgetOpacity(QWidget& widget, double opacity);
double widgetOpacity(const QWidget& widget);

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

/// A 1 px line in the border colour.
class SectionDivider : public QWidget {
    Q_OBJECT

public:
    explicit SectionDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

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

/// One line of a section: a title with an optional subtitle, and a control on the right.
class SettingRow : public QWidget {
    Q_OBJECT

public:
    struct Fields {
        QString title;
        QString subtitle;
        QWidget* trailing = nullptr;
        QWidget* below = nullptr;
        QWidget* leading = nullptr;
        bool enabled = true;
    };

    explicit SettingRow(const Fields& fields, QWidget* parent = nullptr);
    SettingRow(const QString& title, const QString& subtitle = {}, QWidget* trailing = nullptr,
               QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    Text* titleText() const { return title_; }
    Text* subtitleText() const { return subtitle_; }
    QWidget* trailing() const { return trailing_; }
    /// True while a segmented toggle stands under the title for want of width.
    bool trailingMoved() const { return moved_; }

    /// Rows narrower than this move a segmented toggle under their title.
    static constexpr int narrowWidth = 440;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setMoved(bool moved);

    Text* title_;
    Text* subtitle_;
    QWidget* trailing_;
    QHBoxLayout* line_;
    QVBoxLayout* column_;
    bool moved_ = false;
};

/// A placeholder for an empty list: an icon in a circle, a title, a detail and an action.
class EmptyState : public QWidget {
    Q_OBJECT

public:
    EmptyState(Icon icon, const QString& title, const QString& detail = {}, QWidget* action = nullptr,
               QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setDetail(const QString& detail);

private:
    Text* title_;
    Text* detail_;
    QWidget* detailBox_;
};

enum class BannerTone { warning, error, success, info };
constexpr auto enumNames(BannerTone) {
    return std::array{"warning", "error", "success", "info"};
}
ColourRole toneColour(BannerTone tone);
Icon toneIcon(BannerTone tone);

/// A tinted strip with a message, an icon in the tone's colour and an optional button.
class Notice : public QWidget {
    Q_OBJECT

public:
    Notice(const QString& text, BannerTone tone, SecondaryButton* action = nullptr, QWidget* extra = nullptr,
           QWidget* parent = nullptr);

    void setText(const QString& text);
    void setTone(BannerTone tone);
    BannerTone tone() const { return tone_; }
    Text* text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BannerTone tone_;
    IconView* icon_;
    Text* text_;
};

/// Fades a list item in while it rises 4 px into place, 24 ms later for each index up to 6.
class StaggeredEntrance : public QWidget {
    Q_OBJECT

public:
    StaggeredEntrance(QWidget* child, int index, QWidget* parent = nullptr);

    static Duration delayOf(int index);
    /// The visible progress at a fraction of the whole run.
    static double visibleProgress(double fraction, int index);
    double progress() const { return visible_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply(double fraction);
    void place();

    QWidget* child_;
    int index_;
    double visible_ = 0;
    Progress run_;
};

/// No frame and no background of its own, scrolling only up and down, its content as wide as it is.
void makeVerticalScroll(QScrollArea& scroll);

/// Items side by side, vertically centred, `spacing` apart; for a row's trailing controls.
QWidget* Row(const QList<QWidget*>& items, int spacing = 8);
/// Items one under the other, `spacing` apart, as wide as the column unless their size is fixed.
QWidget* Column(const QList<QWidget*>& items, int spacing = 8);
/// The child at the left end of the space it is given.
QWidget* LeftAligned(QWidget* child);

/// The platform's minimum interactive size is none here: the control as it is.
inline QWidget* MinSizeBox(QWidget* child) {
    return child;
}

} // namespace tovrin
