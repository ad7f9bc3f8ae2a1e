// The look of what Qt draws itself: scroll bars, menus, tooltips, text fields and dialog buttons, in the
// palette of the window they belong to. No widget of the program shows Qt's default style.
#pragma once

#include "app/ui/palette.h"

#include <QProxyStyle>

class QApplication;

namespace tovrin {

class AppStyle : public QProxyStyle {
    Q_OBJECT

public:
    AppStyle();

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returned = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Whether pop-ups can have see-through corners; an X server without a compositing manager shows
    /// them black, so there they are cut to shape instead.
    bool translucentPopups_;
};

/// The style, the fonts and the palette of the whole program. The palette also reaches windows that no
/// view owns, such as tooltips. Once a `QApplication` exists.
void installAppLook(const AppPalette& palette);
void setApplicationPalette(const AppPalette& palette);

} // namespace tovrin
