/*
 * Turns one frame's numbers into the orb's closed, wavy rings, and draws the still marks and the
 * glow. `OrbWaveState::update` reads the motion; `paintOrbRings` then asks `orbPointFactor` for
 * the distance of each point and fills one band per ring. `OrbGeometry` carries the angle table,
 * points, paths and colour ramp between paints, and each ring overwrites the points, so one object
 * can serve only one paint at a time. Two of the still marks use the same ring painter with a
 * default `OrbWaveState`.
 */
#include "app/ui/orb_painting.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovrin {
namespace {

constexpr double pi = std::numbers::pi;
// The five ring tables are indexed by ring, so `OrbParams::rings` may be at most 3. Ring 0 is the
// main one at full width and alpha; the others are thinner, fainter and out of step with it.
constexpr std::array ringBase{1.0, 0.965, 1.03};
constexpr std::array ringShift{0.0, 1.1, -0.95};
constexpr std::array ringAmplitude{1.0, 0.85, 1.25};
constexpr std::array ringWidth{1.0, 0.55, 0.4};
constexpr std::array ringAlpha{1.0, 0.5, 0.28};

QPainterPath glyphOutline(const std::array<double, 6>& amplitudes, double radius, double bump,
                          QPointF centre) {
    static constexpr std::array shifts{0.3, 2.2, 4.4, 1.0, 3.3, 5.5};
    QPainterPath path;
    // The last of the 97 points is at 2π and falls on the first, which closes the outline without
    // `closeSubpath`.
    for (int j = 0; j <= 96; ++j) {
        const double theta = 2 * pi * j / 96;
        double distance = 1;
        for (std::size_t i = 0; i < amplitudes.size(); ++i)
            distance += amplitudes[i] * std::sin(harmonicNumbers[i] * theta + shifts[i]);
        // The exponential is 1 at -π/4, the upper right because y grows downwards, and about a
        // millionth on the far side, so the bump stays local. With 0.38 the outline bulges there
        // by 38% of the radius.
        distance += bump * std::exp(7 * (std::cos(theta + pi / 4) - 1));
        const QPointF point = centre + QPointF(std::cos(theta), std::sin(theta)) * radius * distance;
        if (j == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

QColor faded(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

QPen roundPen(const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void strokeArc(QPainter& painter, QPointF centre, double radius, double from, double to) {
    // Angles grow clockwise on screen; Qt's grow counter-clockwise, in sixteenths of a degree.
    const QRectF circle(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    const auto sixteenths = [](double radians) {
        return static_cast<int>(std::lround(radians * 180 / pi * 16));
    };
    painter.drawArc(circle, sixteenths(-from), sixteenths(-(to - from)));
}

} // namespace

OrbParams orbParamsForSize(double s) {
    if (s <= 24)
        return {s, 2, 1, 0.095 * s, 0.7, 64};
    if (s <= 48)
        return {s, 3, 1, 0.07 * s, 0.85, 96};
    if (s <= 96)
        return {s, 4, 2, 0.045 * s, 1.0, 128};
    return {s, 6, 3, 0.009 * s + 1.4, 1.0, 220};
}

OrbParams staticOrbParams(double s, double side) {
    if (side <= 48)
        return {s, 3, 1, 0.075 * s, 0.9, 128};
    return {s, 6, 3, 0.036 * s, 1.0, 256};
}

// Overwrites every field from the motion and keeps nothing of the previous frame, so skipped
// frames leave no trace.
void OrbWaveState::update(const OrbMotion& motion) {
    static constexpr std::array bandOf{0, 1, 1, 2, 3, 3};
    static constexpr std::array wobbleRate{0.23, 0.37, 0.31, 0.53, 0.47, 0.61};
    static constexpr std::array listenVoice{0.04, 0.046, 0.04, 0.034, 0.026, 0.018};
    static constexpr std::array speakVoice{0.09, 0.07, 0.045, 0.022, 0.01, 0.005};
    static constexpr std::array restAmplitude{0.03, 0.022, 0.012, 0.006, 0.0, 0.0};
    static constexpr std::array phaseStart{0.0, 1.9, 4.1, 0.7, 2.8, 5.3};
    static constexpr std::array phaseRate{0.29, -0.43, 0.61, -0.83, 1.19, -1.57};
    const double rest = motion.weight(OrbPhase::rest);
    const double listen = motion.weight(OrbPhase::listen);
    const double think = motion.weight(OrbPhase::think);
    const double speak = motion.weight(OrbPhase::speak);
    const double connecting = motion.weight(OrbPhase::connect);
    t = motion.t();
    for (std::size_t i = 0; i < amplitudes.size(); ++i) {
        const double band = std::clamp(motion.band(bandOf[i]), 0.0, 1.0);
        const double index = static_cast<double>(i);
        // Ranges over 0.44..1, so it only ever shrinks an amplitude; the offset of 2.1 per
        // harmonic keeps them from swelling together.
        const double wobble = 0.28 * std::sin(t * wobbleRate[i] + 2.1 * index) + 0.72;
        const double voice = (listen * listenVoice[i] + speak * speakVoice[i]) * band * 1.6;
        amplitudes[i] =
            (restAmplitude[i] * (rest + 0.6 * (listen + speak + think) + 0.3 * connecting) + voice) * wobble;
        // Rates of alternating sign make neighbouring harmonics travel in opposite directions.
        // Full thinking weight adds 0.3 to the first rate and 1.8 to the last, which turns from
        // -1.57 to 0.23.
        phases[i] = phaseStart[i] + t * (phaseRate[i] + 0.9 * think * (index + 1) / 3);
    }
    const double loudness = 0.12 * (listen * orbLoudness(std::clamp(motion.levelA(), 0.0, 1.0)) +
                                    speak * orbLoudness(std::clamp(motion.levelB(), 0.0, 1.0)));
    bump = 0.2 * think;
    bumpAngle = -2 * pi * t / 1.4;
    scale = motion.breathing() * (1 + loudness);
    connect = connecting;
}

// Fills the angle tables only when the count changes; `count_` starts at 0 and the clamped count
// is at least 1, so the first call fills them. No end point repeats the first: the painter wraps
// round instead.
void OrbGeometry::layoutRing(int segments) {
    const int count = std::clamp(segments, 1, maxPoints);
    if (count == count_)
        return;
    count_ = count;
    for (int l = 0; l < count; ++l) {
        const double theta = 2 * pi * l / count;
        angle_[static_cast<std::size_t>(l)] = theta;
        cos_[static_cast<std::size_t>(l)] = std::cos(theta);
        sin_[static_cast<std::size_t>(l)] = std::sin(theta);
    }
}

// Rounds to the nearest of 33 steps: 0.28 · 32 = 8.96 picks step 9. The reference points into the
// ramp, whose colours change when another base is asked for, so use it before the next call.
const QColor& OrbGeometry::alphaRamp(const QColor& base, double x) {
    // The count test builds the ramp on the first call even if the base equals the default
    // `rampBase_`.
    if (base != rampBase_ || rampBuilds_ == 0) {
        rampBase_ = base;
        ++rampBuilds_;
        for (int i = 0; i <= 32; ++i) {
            QColor step = base;
            step.setAlphaF(base.alphaF() * static_cast<float>(i) / 32);
            ramp_[static_cast<std::size_t>(i)] = step;
        }
    }
    return ramp_[static_cast<std::size_t>(std::lround(std::clamp(x, 0.0, 1.0) * 32))];
}

// Adds the harmonics and the thinking bump to the ring's base radius. `harmonics` must not exceed
// the six entries of the wave's arrays.
double orbPointFactor(const OrbWaveState& wave, const OrbParams& params, int ring, double theta,
                      double upper) {
    const auto j = static_cast<std::size_t>(ring);
    double sum = 0;
    for (int i = 0; i < params.harmonics; ++i) {
        const auto h = static_cast<std::size_t>(i);
        sum += wave.amplitudes[h] *
               std::sin(harmonicNumbers[h] * theta + wave.phases[h] + ringShift[j] * (0.35 * i + 1));
    }
    // Each further ring has a bump weaker by a quarter of the first one's and 0.32 rad behind it,
    // as `bumpAngle` falls with time.
    if (wave.bump > 0)
        sum += wave.bump * (1 - 0.25 * ring) *
               std::exp(4.5 * (std::cos(theta - (wave.bumpAngle + 0.32 * ring)) - 1));
    const double amplitude = ringAmplitude[j] * params.amplitude * (1 - wave.connect);
    // A small box can make `upper` less than 0.5 or negative; `std::clamp` needs its bounds in
    // order, hence the inner maximum.
    return std::clamp(ringBase[j] + sum * amplitude, 0.5, std::max(0.5, upper));
}

void paintOrbRings(QPainter& painter, const QRectF& box, const OrbWaveState& wave, const QColor& colour,
                   const OrbParams& params, OrbGeometry& geometry) {
    const double radius = orbRadiusFactor * params.size * wave.scale;
    if (radius <= 0)
        return;
    geometry.layoutRing(params.segments);
    const QPointF centre = box.center();
    // The largest factor that keeps a ring inside the box's height: 100 px with a stroke of 2.3
    // and a radius of 30 gives 47.7 / 30 = 1.59.
    const double upper = (box.height() / 2 - params.stroke) / radius;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::NoPen);
    const int count = geometry.count();
    // From the last ring to ring 0, so the strongest ring lies on top.
    for (int ring = params.rings - 1; ring >= 0; --ring) {
        for (int l = 0; l < count; ++l) {
            const double factor = orbPointFactor(wave, params, ring, geometry.angle(l), upper);
            geometry.x(l) = centre.x() + geometry.cosine(l) * radius * factor;
            geometry.y(l) = centre.y() + geometry.sine(l) * radius * factor;
        }
        // The ring is filled as the band between its two offset outlines: the curve is smooth and closed,
        // so this draws what a round-joined stroke would, in a fraction of the time.
        const auto j = static_cast<std::size_t>(ring);
        const double half = std::max(0.8, params.stroke * ringWidth[j]) / 2;
        QPainterPath& path = geometry.path(ring);
        path.clear();
        // The outer outline, then the inner one, both in the same direction; the path's default
        // odd-even rule is what leaves the middle empty.
        for (const double side : {half, -half}) {
            for (int l = 0; l < count; ++l) {
                const int before = l == 0 ? count - 1 : l - 1;
                const int after = l + 1 == count ? 0 : l + 1;
                // The line between the two neighbours approximates the tangent, and (dy, -dx) is
                // the outward normal. With 1 or 2 points the neighbours coincide, and the
                // direction from the centre stands in.
                const double dx = geometry.x(after) - geometry.x(before);
                const double dy = geometry.y(after) - geometry.y(before);
                const double length = std::hypot(dx, dy);
                const double nx = length > 0 ? dy / length : geometry.cosine(l);
                const double ny = length > 0 ? -dx / length : geometry.sine(l);
                const QPointF point(geometry.x(l) + nx * side, geometry.y(l) + ny * side);
                if (l == 0)
                    path.moveTo(point);
                else
                    path.lineTo(point);
            }
            path.closeSubpath();
        }
        painter.setBrush(geometry.alphaRamp(colour, ringAlpha[j] * (1 - 0.82 * wave.connect)));
        painter.drawPath(path);
    }
    painter.setBrush(Qt::NoBrush);
    QPen& pen = geometry.pen();
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (wave.connect > 0.01) {
        pen.setWidthF(params.stroke);
        pen.setColor(geometry.alphaRamp(colour, wave.connect));
        painter.setPen(pen);
        const double start = 2 * pi * wave.t / 1.1;
        // The arc's length swings between 0.12 and 0.62 of a turn while its start goes round once
        // per 1.1 of `t`.
        const double sweep = ((0.5 * std::sin(2 * pi * wave.t / 1.57) + 0.5) * 0.5 + 0.12) * 2 * pi;
        strokeArc(painter, centre, radius, start, start + sweep);
    }
    painter.restore();
}

void paintOrbGlyph(QPainter& painter, const QRectF& box, const QColor& colour, OrbGlyphStyle style,
                   OrbGeometry& geometry) {
    const double a = std::min(box.width(), box.height());
    const QRectF square(box.center() - QPointF(a / 2, a / 2), QSizeF(a, a));
    const QPointF centre = square.center();
    const QPen outlinePen = roundPen(colour, 0.11 * a);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const auto outline = [&](std::array<double, 6> amplitudes, double radius, double bump) {
        painter.setPen(outlinePen);
        painter.drawPath(glyphOutline(amplitudes, radius, bump, centre));
    };
    switch (style) {
    case OrbGlyphStyle::fullOrb:
        if (a >= 64) {
            QRadialGradient glow(centre, 0.62 * a);
            glow.setColorAt(0, faded(colour, colour.alphaF() * 0.16));
            glow.setColorAt(0.7, faded(colour, 0));
            glow.setColorAt(1, faded(colour, 0));
            painter.setPen(Qt::NoPen);
            painter.setBrush(glow);
            painter.drawEllipse(centre, 0.62 * a, 0.62 * a);
            painter.setBrush(Qt::NoBrush);
        }
        paintOrbRings(painter, square, OrbWaveState{}, colour, staticOrbParams(a, a), geometry);
        break;
    case OrbGlyphStyle::rings:
        paintOrbRings(painter, square, OrbWaveState{}, colour, orbParamsForSize(a), geometry);
        break;
    case OrbGlyphStyle::wavyRing: outline({0, 0.055, 0, 0.02}, 0.27 * a, 0); break;
    case OrbGlyphStyle::twinWave: outline({0, 0.04, 0, 0, 0.065}, 0.3 * a, 0); break;
    case OrbGlyphStyle::soundWaves: {
        outline({0, 0.05}, 0.17 * a, 0);
        painter.setPen(roundPen(colour, 0.085 * a));
        strokeArc(painter, centre, 0.32 * a, -0.6, 0.6);
        strokeArc(painter, centre, 0.32 * a, pi - 0.6, pi + 0.6);
        strokeArc(painter, centre, 0.45 * a, -0.5, 0.5);
        strokeArc(painter, centre, 0.45 * a, pi - 0.5, pi + 0.5);
        break;
    }
    case OrbGlyphStyle::bump: outline({0, 0.03}, 0.25 * a, 0.38); break;
    case OrbGlyphStyle::dot: {
        // The hole must cut only the outline, so the mark is drawn on a layer of its own.
        const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        // The layer is sized in device pixels but painted in logical units: a 20 px mark at ratio
        // 2 has 40 × 40 pixels. Its centre is `local`, not `centre`.
        QImage layer((square.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        QPainter marks(&layer);
        marks.setRenderHint(QPainter::Antialiasing);
        const QPointF local(a / 2, a / 2);
        marks.setPen(outlinePen);
        marks.drawPath(glyphOutline({0, 0.055, 0, 0.02}, 0.27 * a, 0, local));
        const QPointF spot(0.8 * a, 0.2 * a);
        // Clear mode erases what the shape covers, whatever the brush's colour. The 0.23 a hole
        // under a 0.15 a dot leaves a gap of 0.08 a.
        marks.setCompositionMode(QPainter::CompositionMode_Clear);
        marks.setPen(Qt::NoPen);
        marks.setBrush(Qt::black);
        marks.drawEllipse(spot, 0.23 * a, 0.23 * a);
        marks.setCompositionMode(QPainter::CompositionMode_SourceOver);
        marks.setBrush(colour);
        marks.drawEllipse(spot, 0.15 * a, 0.15 * a);
        marks.end();
        painter.drawImage(square.topLeft(), layer);
        break;
    }
    }
    painter.restore();
}

// Must keep the same limit and radius as `paintOrbOverlay`. A size of 200 gives 127.2 - 100 =
// 27.2, rounded up to 28, and one pixel more for the outer half of the hairline.
int orbOverlayOutset(int size) {
    return size > 96 ? static_cast<int>(std::ceil(0.636 * size - size / 2.0)) + 1 : 0;
}

void paintOrbOverlay(QPainter& painter, const QRectF& box, const QColor& ring, const QColor& glow) {
    const double a = std::min(box.width(), box.height());
    if (a <= 96)
        return;
    const QPointF centre = box.center();
    const double radius = 0.636 * a;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient gradient(centre, radius);
    QColor clear = glow;
    clear.setAlpha(0);
    gradient.setColorAt(0, glow);
    gradient.setColorAt(0.7, clear);
    gradient.setColorAt(1, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ring, 1));
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

} // namespace tovrin
