// The voice orb: a ring of light that rests quietly, swells with the input level while the user speaks
// and sweeps while a dictation is processed. Its frame timer runs only while it is shown and moves.
#pragma once

#include "app/ui/motion.h"
#include "app/ui/orb_painting.h"
#include "app/ui/palette.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace tovrin {

class VoiceOrb : public QWidget {
    Q_OBJECT

public:
    struct Overlay {
        ColourRole ring = ColourRole::border;
        ColourRole glow = ColourRole::accentSoft;
    };

    VoiceOrb(int size, OrbState state, ColourRole colour = ColourRole::accent,
             const ValueNotifier<double>* level = nullptr, std::optional<Overlay> overlay = {},
             QWidget* parent = nullptr);

    void setState(OrbState state);
    OrbState state() const { return state_; }
    void setColour(ColourRole colour);
    /// A colour of its own, such as the status colour of the practice.
    void setColour(const QColor& colour);
    void setLevel(const ValueNotifier<double>* level);

    bool shouldAnimate() const;
    /// True while the frame timer runs.
    bool ticking() const { return static_cast<bool>(ticker_); }
    const OrbMotion& motion() const { return motion_; }
    /// One frame at `elapsed` since the timer started; the timer calls it.
    void tick(Duration elapsed);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onLevel();
    void updateTicker();
    QColor colour() const;

    int size_;
    OrbState state_;
    ColourRole role_;
    QColor colour_;
    std::optional<Overlay> overlay_;
    QPointer<const ValueNotifier<double>> level_;
    QMetaObject::Connection levelConnection_;
    OrbMotion motion_;
    OrbWaveState wave_;
    OrbGeometry geometry_;
    Timer ticker_;
    Duration tickerStart_{};
    Duration previousElapsed_{};
    /// Shown and not minimized: a minimized window's widgets stay "visible" but get a hide event.
    bool shown_ = false;
};

} // namespace tovrin
