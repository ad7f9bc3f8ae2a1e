/*
 * A proxy over Fusion that measures and paints the controls Qt draws itself. When a widget is
 * polished it gets its font, palette, cursor and pop-up shape; afterwards Qt asks for metrics and
 * sizes, then has the parts painted in the palette found for that widget. Measuring and painting
 * share the same text helpers and constants, so a change to one side usually needs the same change
 * on the other. Elements not handled here fall through to Fusion. installAppLook sets up the
 * style, then the font, the effects and the palette.
 */
#include "app/ui/app_style.h"

#include "app/ui/caret.h"
#include "app/ui/icons.h"
#include "app/ui/text_style.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>

#include <cmath>
#include <optional>

namespace tovrin {
namespace {

constexpr int scrollBarExtent = 10;
constexpr int menuItemHeight = 32;
// Reserved in each non-separator item, checkable or not, so that labels line up.
constexpr int menuCheckSlot = 16;

/// A menu item's text: its label, and the shortcut that follows a tab, if there is one.
struct MenuItemText {
    QString label;
    // Empty when the text has no tab; a text that ends in a tab gives an empty string instead.
    std::optional<QString> shortcut;
};

// Splits at the first tab: "Copy\tCtrl+C" gives "Copy" and "Ctrl+C". Both sizing and painting go
// through here.
MenuItemText menuItemText(const QString& text) {
    const qsizetype tab = text.indexOf('\t');
    if (tab < 0)
        return {text, std::nullopt};
    return {text.left(tab), text.mid(tab + 1)};
}

// "&&" is a literal ampersand; a single one marks a mnemonic, which is not shown.
QString withoutMnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        // Skipping the marker appends whatever follows it, so "Save && &Close" becomes "Save &
        // Close". An ampersand at the very end has nothing to mark and is kept.
        if (text[index] == '&' && index + 1 < text.size())
            ++index;
        plain += text[index];
    }
    return plain;
}

// Just the font is taken from the label style, so the light palette passed here has no say in the
// colours painted.
QFont labelFont(const QFont& base) {
    return labelStyle(lightPalette).font(base);
}

// The outline is flattened to a polygon of whole pixels, since a window mask has no partly covered
// pixels.
QRegion roundedRegion(const QRect& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

// These radii have to match the ones drawPrimitive uses for the tooltip and menu panels, or the
// mask would cut into the corners or leave some of the window showing around them. QTipLabel is a
// private Qt class, hence the test by name.
double popupRadius(const QWidget* widget) {
    return widget->inherits("QTipLabel") ? 6 : 12;
}

// The application owns the style from then on; the analyzer does not follow the pointer into Qt.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
void useAppStyle() {
    QApplication::setStyle(new AppStyle);
}
// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)

} // namespace

// The platform name is read once here, so a QGuiApplication has to exist before the style is made.
AppStyle::AppStyle()
    : QProxyStyle(QStyleFactory::create("Fusion")),
      translucentPopups_(QGuiApplication::platformName() != "xcb") {}

// Runs when a widget first takes on the style. Menus and tooltips copy the application font at
// this moment, so a later change of that font doesn't pass through this code to those already
// polished.
void AppStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    const bool tooltip = widget->inherits("QTipLabel");
    if (qobject_cast<QMenu*>(widget) || tooltip) {
        // Either the background is see-through and the painted corners suffice, or the filter cuts
        // the window to shape on each resize.
        if (translucentPopups_)
            widget->setAttribute(Qt::WA_TranslucentBackground);
        else
            widget->installEventFilter(this);
        widget->setFont(tooltip ? captionStyle(lightPalette).font(QApplication::font())
                                : labelFont(QApplication::font()));
    }
    // A window that carries an appPalette property is left as it is; the others get the palette
    // found for them, which their children inherit.
    if (widget->isWindow() && !widget->property("appPalette").isValid())
        widget->setPalette(toQPalette(AppPalette::of(widget)));
    // With this attribute Qt repaints the bar when the pointer enters or leaves, which the
    // thickening thumb depends on.
    if (qobject_cast<QScrollBar*>(widget))
        widget->setAttribute(Qt::WA_Hover);
    if (qobject_cast<QPushButton*>(widget))
        widget->setCursor(Qt::PointingHandCursor);
}

void AppStyle::unpolish(QWidget* widget) {
    widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

// The cast relies on polish installing this filter on widgets alone. A mask keeps its old shape
// when the window changes size, so it is rebuilt on each resize; the event itself still goes on to
// the widget.
bool AppStyle::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        auto* widget = static_cast<QWidget*>(watched);
        widget->setMask(roundedRegion(widget->rect(), popupRadius(widget)));
    }
    return QProxyStyle::eventFilter(watched, event);
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_ScrollBarExtent: return scrollBarExtent;
    case PM_ScrollBarSliderMin: return 32;
    case PM_MenuPanelWidth: return 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin: return 3;
    case PM_MenuDesktopFrameWidth: return 0;
    // A negative overlap leaves a gap of 4 pixels between a menu and its submenu.
    case PM_SubMenuOverlap: return -4;
    case PM_ToolTipLabelFrameWidth: return 6;
    case PM_SmallIconSize: return 16;
    case PM_ButtonMargin: return 12;
    case PM_TextCursorWidth:
        // Such a field draws its caret itself, in the accent colour.
        if (const QObject* field = widget   ? widget
                                   : option ? option->styleObject
                                            : nullptr;
            field && field->property(Caret::ownCaretProperty).toBool())
            return 0;
        break;
    case PM_DefaultFrameWidth:
        // Scroll areas lose their frame, while other widgets keep Fusion's width.
        if (qobject_cast<const QAbstractScrollArea*>(widget))
            return 0;
        break;
    default: break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returned) const {
    switch (hint) {
    // Disabled menu items can't become active, in step with the highlight in drawControl, and
    // mnemonics aren't underlined, in step with withoutMnemonic.
    case SH_ScrollBar_ContextMenu:
    case SH_Menu_AllowActiveAndDisabled:
    case SH_UnderlineShortcut: return 0;
    // A click in the groove jumps to that position rather than moving by a page.
    case SH_ScrollBar_LeftClickAbsolutePosition:
    case SH_Menu_MouseTracking:
    case SH_Menu_FlashTriggeredItem: return 1;
    case SH_ToolTip_WakeUpDelay: return 500;
    default: return QProxyStyle::styleHint(hint, option, widget, returned);
    }
}

// The painter is saved on entry, so each path has to restore it exactly once. The default branch
// does so before handing over to Fusion, which must not inherit the antialiasing set here.
void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    const AppPalette palette = AppPalette::of(widget);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (element) {
    case PE_FrameFocusRect:
        // Controls draw their own focus ring.
        break;
    case PE_PanelMenu: {
        // Moving the edge in by half a pixel centres the 1 pixel stroke on a row of pixels, which
        // keeps it sharp and inside the rectangle.
        const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->setPen(QPen(palette.border, 1));
        painter->setBrush(palette.card);
        painter->drawRoundedRect(box, 12, 12);
        break;
    }
    // PE_PanelMenu has already drawn the border along with the background.
    case PE_FrameMenu: break;
    case PE_PanelTipLabel:
        painter->setPen(Qt::NoPen);
        // Tooltips are inverted: the text colour serves as their background.
        painter->setBrush(palette.text);
        painter->drawRoundedRect(option->rect, 6, 6);
        break;
    case PE_PanelLineEdit:
        // A line width of zero means a field without a frame, which gets no background here
        // either.
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
            frame && frame->lineWidth > 0) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(palette.fill);
            painter->drawRoundedRect(option->rect, 12, 12);
            if (option->state & State_HasFocus) {
                painter->setPen(QPen(palette.accent, 1.5));
                painter->setBrush(Qt::NoBrush);
                // Half of the 1.5 pixel pen is 0.75, so the focus outline stays wholly within the
                // field.
                painter->drawRoundedRect(QRectF(option->rect).adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
            }
        }
        break;
    case PE_FrameLineEdit: break;
    // The default button is filled with the text colour and the others with the raised one.
    // Hovering lightens or darkens the fill of the first but changes just the border of the
    // others.
    case PE_PanelButtonCommand: {
        const bool primary = [&] {
            const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            return button && (button->features & QStyleOptionButton::DefaultButton);
        }();
        const bool hovered = (option->state & State_MouseOver) && (option->state & State_Enabled);
        const bool pressed = option->state & (State_Sunken | State_On);
        const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = primary ? (hovered ? mixColours(palette.text, palette.background, 0.14) : palette.text)
                              : palette.raised;
        // Laid over the fill chosen above, so pressing shows on both kinds of button, hovered or
        // not.
        if (pressed)
            fill = blendOver(palette.hover, fill);
        painter->setBrush(fill);
        painter->setPen(
            primary
                ? QPen(Qt::NoPen)
                : QPen(hovered ? palette.text : withAlpha(palette.border, palette.border.alphaF() * 1.8), 1));
        painter->drawRoundedRect(box, box.height() / 2, box.height() / 2);
        // The ring needs focus that was moved by the keyboard, so a mouse click doesn't bring it
        // up. Its radius grows by the same 1 pixel as its box, which keeps it parallel to the
        // pill.
        if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange)) {
            painter->setPen(QPen(palette.accent, 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(box.adjusted(-1, -1, 1, 1), box.height() / 2 + 1, box.height() / 2 + 1);
        }
        break;
    }
    case PE_FrameDefaultButton:
    case PE_FrameButtonBevel: break;
    default:
        painter->restore();
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->restore();
}

// Menu items and push button labels are drawn in full here and return. An option of an unexpected
// type breaks out of the switch and is left to Fusion.
void AppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
    const AppPalette palette = AppPalette::of(widget);
    switch (element) {
    // PE_PanelMenu has painted the whole menu surface, so nothing is drawn over these parts.
    case CE_MenuEmptyArea:
    case CE_MenuHMargin:
    case CE_MenuVMargin: return;
    case CE_MenuItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item)
            break;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect rect = option->rect;
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            // The separator is 9 pixels high, so the line has 4 pixels above it and 4 below, and
            // stops 8 short of each side.
            painter->fillRect(QRect(rect.left() + 8, rect.center().y(), rect.width() - 16, 1),
                              palette.border);
            painter->restore();
            return;
        }
        const bool enabled = option->state & State_Enabled;
        if ((option->state & State_Selected) && enabled) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(palette.fill);
            painter->drawRoundedRect(rect, 6, 6);
        }
        const QColor colour = enabled ? palette.text : withAlpha(palette.text, 0.45);
        const QRectF slot(rect.left() + 8, rect.top(), menuCheckSlot, rect.height());
        if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked)
            paintIcon(*painter, icons::check, slot, 16, colour);
        const auto [label, shortcut] = menuItemText(item->text);
        const QFont font = labelFont(item->font);
        painter->setFont(font);
        painter->setPen(colour);
        // The text starts 32 pixels in, past the margin, the check slot and a gap, and ends 8
        // before the right edge. The added 1 is there because QRect::right() is the last pixel
        // inside: an item 200 wide leaves 160 for text.
        const QRectF text(slot.right() + 8, rect.top(), rect.right() + 1 - 8 - (slot.right() + 8),
                          rect.height());
        const QFontMetricsF metrics(font);
        // Label and shortcut share this rectangle, one aligned left and one right. What keeps them
        // apart is the room that sizeFromContents adds for the shortcut.
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          metrics.elidedText(withoutMnemonic(label), Qt::ElideRight, text.width()));
        if (shortcut && !shortcut->isEmpty()) {
            painter->setPen(palette.textMuted);
            painter->drawText(text, Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, *shortcut);
        }
        // The arrow sits in the extra 24 pixels that sizeFromContents gives to items with a
        // submenu.
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
            paintIcon(*painter, icons::chevronRight, QRectF(rect.right() - 24, rect.top(), 16, rect.height()),
                      16, palette.textMuted);
        painter->restore();
        return;
    }
    case CE_PushButtonLabel: {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button)
            break;
        const bool primary = button->features & QStyleOptionButton::DefaultButton;
        painter->save();
        painter->setFont(labelFont(painter->font()));
        // The label takes the colour that contrasts with the fill drawn for PE_PanelButtonCommand,
        // so the two choices belong together.
        painter->setPen(primary ? palette.background : palette.text);
        if (!(option->state & State_Enabled))
            painter->setOpacity(0.45);
        painter->drawText(option->rect, Qt::AlignCenter | Qt::TextSingleLine, withoutMnemonic(button->text));
        painter->restore();
        return;
    }
    default: break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                  QPainter* painter, const QWidget* widget) const {
    if (control == CC_ScrollBar) {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // With nothing to scroll the bar is left blank, though it still takes up its width.
        if (!bar || bar->maximum <= bar->minimum)
            return;
        const AppPalette palette = AppPalette::of(widget);
        const bool active = (bar->state & State_MouseOver) || (bar->state & State_Sunken);
        // Taken from the same geometry that Qt uses for hit testing, so the thumb is grabbed where
        // it is seen.
        QRectF thumb = subControlRect(control, option, SC_ScrollBarSlider, widget);
        // In a bar 10 wide the thumb is 4 across at rest and 6 while hovered or dragged.
        const double inset = active ? 2 : 3;
        thumb = bar->orientation == Qt::Vertical ? thumb.adjusted(inset, 2, -inset, -2)
                                                 : thumb.adjusted(2, inset, -2, -inset);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(withAlpha(palette.textMuted, active ? 0.6 : 0.35));
        const double radius = std::min(thumb.width(), thumb.height()) / 2;
        painter->drawRoundedRect(thumb, radius, radius);
        painter->restore();
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// Splits the bar into the page area before the thumb, the thumb and the page area after it, which
// together fill the length without a gap. The arrow buttons get an empty rectangle, so they can't
// be hit.
QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                               const QWidget* widget) const {
    if (control != CC_ScrollBar)
        return QProxyStyle::subControlRect(control, option, part, widget);
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!bar)
        return {};
    // No arrows: the groove is the whole bar.
    const QRect groove = bar->rect;
    const bool vertical = bar->orientation == Qt::Vertical;
    const int length = vertical ? groove.height() : groove.width();
    const int range = bar->maximum - bar->minimum;
    // The thumb's share of the bar is the page's share of the content: a bar of 200 with range 300
    // and page 100 gives 100 * 200 / 400 = 50. With range 900 it would be 20 and is raised to 32.
    // The product is taken in 64 bits because long documents could overflow an int, and the lower
    // bound is capped at the length because std::clamp needs its bounds in order.
    const int thumbLength =
        range <= 0 ? length
                   : std::clamp(static_cast<int>(static_cast<qint64>(bar->pageStep) * length /
                                                 (range + bar->pageStep)),
                                std::min(length, pixelMetric(PM_ScrollBarSliderMin, option, widget)), length);
    // The thumb travels over what it leaves free: with a thumb of 50 in 200, position 150 of 300
    // starts at 75.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                              length - thumbLength, bar->upsideDown);
    const auto along = [&](int from, int size) {
        return vertical ? QRect(groove.left(), groove.top() + from, groove.width(), size)
                        : QRect(groove.left() + from, groove.top(), size, groove.height());
    };
    switch (part) {
    case SC_ScrollBarGroove: return groove;
    case SC_ScrollBarSlider: return along(start, thumbLength);
    case SC_ScrollBarSubPage: return along(0, start);
    case SC_ScrollBarAddPage: return along(start + thumbLength, length - start - thumbLength);
    default: return {};
    }
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                 const QWidget* widget) const {
    if (type == CT_MenuItem) {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (item && item->menuItemType == QStyleOptionMenuItem::Separator)
            return {size.width(), 9};
        if (item) {
            const QFontMetricsF metrics(labelFont(item->font));
            const auto [label, shortcut] = menuItemText(item->text);
            // The fixed part is 48. A label 100 wide with a shortcut 40 wide gives 48 + 24 + 40 +
            // 100 = 212; a label of 60 alone gives 108 and is raised to 160.
            int width = 8 + menuCheckSlot + 8 + 8 + 8;
            if (shortcut)
                width += 24 + static_cast<int>(std::ceil(metrics.horizontalAdvance(*shortcut)));
            width += static_cast<int>(std::ceil(metrics.horizontalAdvance(withoutMnemonic(label))));
            if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
                width += 24;
            return {std::max(width, 160), menuItemHeight};
        }
    }
    if (type == CT_PushButton) {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        const QFontMetrics metrics(labelFont(widget ? widget->font() : QApplication::font()));
        // Measured without the mnemonic marker, as it is painted. A text 40 wide gives 64, raised
        // to 72; one of 100 gives 124.
        const int text = button ? metrics.horizontalAdvance(withoutMnemonic(button->text)) : size.width();
        return {std::max(text + 24, 72), 32};
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void setApplicationPalette(const AppPalette& palette) {
    setProgramPalette(palette);
    // Tooltips have a palette of their own in Qt, so it is set separately.
    QToolTip::setPalette(toQPalette(palette));
}

// May be called once the application object exists; the font is based on the one the application
// has by then.
void installAppLook(const AppPalette& palette) {
    useAppStyle();
    QFont font = QApplication::font();
    font.setFamilies(appFontFamilies());
    font.setPixelSize(13);
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    setApplicationPalette(palette);
}

} // namespace tovrin
