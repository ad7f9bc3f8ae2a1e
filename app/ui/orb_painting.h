// Painting the voice orb: the living rings from the motion's numbers, a still glyph where the orb must
// not move, and the glow behind large orbs. A frame allocates no paths, arrays or colours.
#pragma once

#include "app/ui/orb_motion.h"

#include <QColor>
#include <QPainterPath>
#include <QPen>

#include <array>

class QPainter;
class QRectF;

namespace tovrin {

inline constexpr std::array harmonicNumbers{2, 3, 4, 6, 9, 13};
/// The ring's base radius, as a fraction of the box.
inline constexpr double orbRadiusFactor = 0.3;

struct OrbParams {
    double size = 0;
    int harmonics = 0;
    int rings = 0;
    double stroke = 0;
    double amplitude = 0;
    int segments = 0;
};

OrbParams orbParamsForSize(double size);
OrbParams staticOrbParams(double size, double side);

/// The ring's harmonics and the other numbers one frame is drawn from.
struct OrbWaveState {
    std::array<double, 6> amplitudes{0.04, 0.032, 0.022, 0.012, 0.006, 0.003};
    std::array<double, 6> phases{0.4, 2.3, 4.6, 1.1, 3.4, 5.6};
    double bump = 0;
    double bumpAngle = 0;
    double scale = 1;
    double connect = 0;
    double t = 0;

    void update(const OrbMotion& motion);
};

/// Reused from frame to frame.
class OrbGeometry {
public:
    static constexpr int maxPoints = 1024;

    void layoutRing(int segments);
    int count() const { return count_; }
    double angle(int index) const { return angle_[static_cast<std::size_t>(index)]; }
    double cosine(int index) const { return cos_[static_cast<std::size_t>(index)]; }
    double sine(int index) const { return sin_[static_cast<std::size_t>(index)]; }

    /// The base colour at the fraction x of its alpha, from a ramp of 33 steps.
    const QColor& alphaRamp(const QColor& base, double x);
    /// How often the ramp has been made, for tests of its reuse.
    int rampBuilds() const { return rampBuilds_; }

    QPainterPath& path(int ring) { return paths_[static_cast<std::size_t>(ring)]; }
    /// The points of the ring being drawn.
    double& x(int index) { return x_[static_cast<std::size_t>(index)]; }
    double& y(int index) { return y_[static_cast<std::size_t>(index)]; }
    QPen& pen() { return pen_; }

private:
    std::array<QPainterPath, 3> paths_;
    std::array<double, maxPoints> angle_{};
    std::array<double, maxPoints> cos_{};
    std::array<double, maxPoints> sin_{};
    std::array<double, maxPoints> x_{};
    std::array<double, maxPoints> y_{};
    int count_ = 0;
    QPen pen_;
    std::array<QColor, 33> ramp_;
    QColor rampBase_;
    int rampBuilds_ = 0;
};

/// The distance of ring j's point from the centre, in units of the radius.
double orbPointFactor(const OrbWaveState& wave, const OrbParams& params, int ring, double theta,
                      double upper);

void paintOrbRings(QPainter& painter, const QRectF& box, const OrbWaveState& wave, const QColor& colour,
                   const OrbParams& params, OrbGeometry& geometry);

/// The seven still marks, by position.
enum class OrbGlyphStyle { fullOrb, rings, wavyRing, twinWave, soundWaves, bump, dot };
/// The one the orb stands still as: the rings at rest.
inline constexpr OrbGlyphStyle orbGlyph = OrbGlyphStyle::rings;

void paintOrbGlyph(QPainter& painter, const QRectF& box, const QColor& colour, OrbGlyphStyle style,
                   OrbGeometry& geometry);

/// The glow and hairline ring behind orbs larger than 96 px; `box` is the orb's own square.
void paintOrbOverlay(QPainter& painter, const QRectF& box, const QColor& ring, const QColor& glow);
/// How far the overlay reaches beyond the orb's square on each side.
int orbOverlayOutset(int size);

} // namespace tovrin
