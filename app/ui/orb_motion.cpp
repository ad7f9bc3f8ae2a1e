/*
 * Turns voice levels and a phase into smoothly changing numbers for an animated orb. Each step()
 * advances the time, cross-fades the phase weights, moves the level springs and then derives the
 * band heights and the breathing scale from the new weights.
 */
#include "app/ui/orb_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovrin {

// States numbered after connect all count as connect; the earlier ones keep their number, so both
// enums must agree in order up to there.
OrbPhase phaseOf(OrbState state) {
    return static_cast<OrbPhase>(std::min(static_cast<int>(state), static_cast<int>(OrbPhase::connect)));
}

double cleanLevel(double level) {
    // Checked first because clamp would let NaN through.
    if (!std::isfinite(level))
        return 0;
    const double clamped = std::clamp(level, 0.0, 1.0);
    return clamped < 0.03 ? 0 : clamped;
}

double orbLoudness(double x) {
    return x > 0 ? 0.9 * std::sqrt(x) : 0;
}

// Damping of twice the root of the stiffness is critical for unit mass: the spring settles without
// swinging.
OrbSpring::OrbSpring(double stiffness) : k(stiffness), c(2 * std::sqrt(stiffness)) {}

double OrbSpring::step(double target, double dt) {
    double remaining = dt;
    while (remaining > 1e-6) {
        // Long frames are split to keep the integration stable: a dt of 1/60 runs as two steps.
        // The velocity is updated first and the position uses the new one.
        const double h = std::min(remaining, 1.0 / 120);
        v += (-k * (x - target) - c * v) * h;
        x += v * h;
        remaining -= h;
    }
    return x;
}

OrbMotion::OrbMotion(OrbState state) : phase_(phaseOf(state)) {
    weights_[static_cast<std::size_t>(phase_)] = 1;
}

void OrbMotion::step(double dt) {
    if (dt <= 0)
        return;
    t_ += dt;
    for (std::size_t index = 0; index < weights_.size(); ++index) {
        const double target = index == static_cast<std::size_t>(phase_) ? 1 : 0;
        double& weight = weights_[index];
        if (weight < target)
            weight = std::min(target, weight + dt / phaseChange);
        else if (weight > target)
            weight = std::max(target, weight - dt / phaseChange);
    }
    levelA_.step(levelTargetA_, dt);
    levelB_.step(levelTargetB_, dt);

    static constexpr std::array listenRate{5.1, 6.3, 4.4, 7.2};
    static constexpr std::array speakRate{7.1, 5.3, 8.3, 6.1};
    static constexpr std::array speakShift{0.0, 1.7, 3.1, 4.6};
    static constexpr std::array listenShape{0.66, 1.0, 0.84, 0.58};
    static constexpr std::array speakShape{0.72, 1.0, 0.9, 0.64};
    const double listen = weight(OrbPhase::listen);
    const double speak = weight(OrbPhase::speak);
    // Taken from the level targets, not the sprung levels, as each band has its own spring to
    // smooth it.
    const double a = orbLoudness(levelTargetA_);
    const double b = orbLoudness(levelTargetB_);
    for (std::size_t j = 0; j < bands_.size(); ++j) {
        const double s1 = std::sin(t_ * listenRate[j] + 1.7 * static_cast<double>(j));
        const double s2 = std::sin(t_ * speakRate[j] + speakShift[j]);
        // The listening wave swings between 0.48 and 1, the speaking one between 0.42 and 1, so
        // bands never fall flat while there is sound.
        const double target = listen * a * listenShape[j] * (0.26 * s1 + 0.74) +
                              speak * b * speakShape[j] * ((0.5 * s2 + 0.5) * 0.58 + 0.42);
        bands_[j].step(std::clamp(target, 0.0, 1.0), dt);
    }

    const double rest = weight(OrbPhase::rest);
    const double connect = weight(OrbPhase::connect);
    // At full rest the scale swings by 8 % every 3.6 seconds, when listening by 4 %; connect alone
    // holds it at 0.84.
    breathing_ =
        (std::sin(2 * std::numbers::pi * t_ / 3.6) * 0.08 * (rest + 0.5 * listen) + 1) * (1 - 0.16 * connect);
}

} // namespace tovrin
