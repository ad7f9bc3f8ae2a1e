// A drawn Mac keyboard with the hold key picked out, zoomed, pressed and rippling: the picture of the
// key locator, painted from primitive shapes every frame.
#pragma once

#include "app/dictation/hotkey_choices.h"
#include "app/ui/palette.h"

#include <QFont>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace tovrin {

class AppLocalizations;

struct DiagramKey {
    double width = 1;
    QString label;
    std::optional<int> keyCode;
    /// A modifier's name ("Shift", "Control", "Option", "Command") or "#space", "#arrows", "#win".
    std::optional<QString> role;
};

using DiagramRow = std::vector<DiagramKey>;

/// Six rows, each 15 key units wide.
const std::vector<DiagramRow>& macKeyboardRows();
/// Row heights in key units; the function row is a short one.
double macRowHeight(std::size_t row);

/// Where the hold key sits, in words; none when it is not on the drawn keyboard.
std::optional<QString> hotkeyPositionText(const HotkeyChoice& hotkey, const AppLocalizations& t);
QString neighbourKeyName(const DiagramKey& key, const AppLocalizations& t);
/// The hold key's name and where it is, as the locator tells assistive technologies.
QString keyLocatorCaption(const HotkeyChoice& hotkey, const AppLocalizations& t);

/// One moment of the animation; all values run from 0 to 1 except `ripplePhase` (0 to 2).
struct KeyPressFrame {
    double zoom = 0;
    double press = 0;
    double ripplePhase = 0;
    double rippleSize = 0;
    double drop = 0;

    bool operator==(const KeyPressFrame&) const = default;
};

inline constexpr double keyPressLoopSeconds = 4.5;

/// The demonstration while the user is not holding the key, `t` seconds into its loop.
KeyPressFrame keyPressDemoFrame(double t);
/// The frame for the loop's time, the real key's state and the input level.
KeyPressFrame keyLocatorFrame(double t, bool reducedMotion, bool hotkeyDown, std::optional<double> level);

class KeyboardIllustrationPainter {
public:
    KeyboardIllustrationPainter(int holdKeyCode, KeyPressFrame frame, const AppPalette& palette,
                                const QFont& labelFont);

    void paint(QPainter& painter, QSizeF size) const;

    /// The key unit in pixels for a canvas of this size.
    static double unitFor(QSizeF size);

private:
    const std::vector<DiagramRow>& rows_;
    int holdKeyCode_;
    KeyPressFrame frame_;
    AppPalette palette_;
    QFont labelFont_;
};

} // namespace tovrin
