// The floating pill with a microphone mark and a caption. It takes neither the focus nor the mouse.
#pragma once

#include <QImage>
#include <QWidget>

namespace tovrin::host {

struct IndicatorLayout {
    /// On the screen.
    QRect panel;
    /// In the panel.
    QRect mark;
    /// In the panel.
    QRect caption;
};

/// `text` is the caption's natural size, without width when there is none.
IndicatorLayout layOutIndicator(const QRect& visibleFrame, QSize text);

class IndicatorPanel : public QWidget {
public:
    IndicatorPanel();

    /// Shows the panel near the bottom of that part of a screen.
    void present(const QString& caption, const QRect& visibleFrame);
    void dismiss();
    void setMarkOpacity(qreal opacity);

    const QString& caption() const { return caption_; }
    qreal markOpacity() const { return markOpacity_; }

private:
    void paintEvent(QPaintEvent* event) override;

    QString caption_;
    qreal markOpacity_ = 1;
    IndicatorLayout layout_;
    QImage mark_;
};

} // namespace tovrin::host
