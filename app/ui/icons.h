// The outline icons, drawn from the Material Icons font, and a view that shows one.
#pragma once

#include "app/ui/palette.h"

#include <QWidget>

class QPainter;

namespace tovrin {

/// A glyph of the Material Icons font.
struct Icon {
    char16_t code = 0;
    explicit operator bool() const { return code != 0; }
    bool operator==(const Icon&) const = default;
};

namespace icons {
inline constexpr Icon accountCircle{0xe853}, add{0xe145}, apple{0xea80}, arrowBack{0xe5c4},
    arrowForward{0xe5c8}, autoFix{0xe663}, check{0xe5ca}, checkCircleOutline{0xe92d}, chevronRight{0xe5cc},
    close{0xe5cd}, computer{0xe30a}, contentCopy{0xe14d}, contentPaste{0xe14f}, darkMode{0xe51c},
    deleteOutline{0xe92e}, download{0xe2c4}, edit{0xe3c9}, errorOutline{0xe001}, expandMore{0xe5cf},
    folderOpen{0xe2c8}, forum{0xe0bf}, graphicEq{0xe1b8}, history{0xe889}, inbox{0xe156}, info{0xe88e},
    infoOutline{0xe88f}, key{0xe73c}, keyboard{0xe312}, lightMode{0xe518}, lockOutline{0xe899},
    logout{0xe9ba}, mailOutline{0xe0e1}, menuBook{0xea19}, mic{0xe029}, micNone{0xe02a}, moreHoriz{0xe5d3},
    openInNew{0xe89e}, personOutline{0xe7ff}, phoneDisabled{0xe9cc}, playArrow{0xe037},
    recordVoiceOver{0xe91f}, refresh{0xe5d5}, search{0xe8b6}, settings{0xe8b8}, smartToy{0xf06c},
    smartphone{0xe32c}, stop{0xe047}, swapHoriz{0xe8d4}, translate{0xe8e2}, tune{0xe429}, undo{0xe166},
    visibility{0xe8f4}, visibilityOff{0xe8f5}, warningAmber{0xf083};
inline constexpr Icon expandLess{0xe5ce};
inline constexpr Icon call{0xe0b0}, chatBubbleOutline{0xe0cb}, description{0xe873}, link{0xe157},
    panTool{0xe925}, qrCode{0xef6b}, terminal{0xeb8e}, volumeOff{0xe04f};
} // namespace icons

/// Draws the icon `size` pixels square, centred in the rectangle.
void paintIcon(QPainter& painter, Icon icon, const QRectF& rect, int size, const QColor& colour);

/// An icon in a colour of the palette.
class IconView : public QWidget {
    Q_OBJECT

public:
    IconView(Icon icon, int size, ColourRole colour = ColourRole::text, QWidget* parent = nullptr);

    void setIcon(Icon icon);
    void setColour(ColourRole colour);
    /// A colour of its own, for callers that tint it with a status.
    void setColour(const QColor& colour);
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon icon_;
    int size_;
    ColourRole role_;
    QColor colour_;
};

} // namespace tovrin
