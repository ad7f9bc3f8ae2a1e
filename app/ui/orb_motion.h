// The voice orb's state and the motion model that turns it and the input level into smoothly moving
// numbers each frame. Nothing here allocates per step.
#pragma once

#include "toolkit/enum_names.h"

#include <array>

namespace tovrin {

enum class OrbState { idle, listening, thinking, speaking, connecting };
constexpr auto enumNames(OrbState) {
    return std::array{"idle", "listening", "thinking", "speaking", "connecting"};
}

enum class OrbPhase { rest, listen, think, speak, connect };
constexpr auto enumNames(OrbPhase) {
    return std::array{"rest", "listen", "think", "speak", "connect"};
}

/// The phase at the state's position.
OrbPhase phaseOf(OrbState state);

/// An input level as the orb uses it: 0..1, where anything not finite or below 0.03 is silence.
double cleanLevel(double level);

/// A critically damped spring, integrated in sub-steps of at most 1/120 s.
struct OrbSpring {
    explicit OrbSpring(double stiffness);

    double step(double target, double dt);

    double k;
    double c;
    double x = 0;
    double v = 0;
};

class OrbMotion {
public:
    static constexpr double phaseChange = 0.25;

    explicit OrbMotion(OrbState state = OrbState::idle);

    void setState(OrbState state) { phase_ = phaseOf(state); }
    /// A cleaned level, the target of both level springs.
    void setLevel(double level) { levelTargetA_ = levelTargetB_ = level; }
    void step(double dt);

    OrbPhase phase() const { return phase_; }
    double t() const { return t_; }
    double weight(OrbPhase phase) const { return weights_[static_cast<std::size_t>(phase)]; }
    double levelA() const { return levelA_.x; }
    double levelB() const { return levelB_.x; }
    double levelTarget() const { return levelTargetA_; }
    double band(int index) const { return bands_[static_cast<std::size_t>(index)].x; }
    double breathing() const { return breathing_; }

private:
    OrbPhase phase_;
    std::array<double, 5> weights_{};
    OrbSpring levelA_{420};
    OrbSpring levelB_{420};
    double levelTargetA_ = 0;
    double levelTargetB_ = 0;
    std::array<OrbSpring, 4> bands_{OrbSpring(320), OrbSpring(420), OrbSpring(380), OrbSpring(300)};
    double t_ = 0;
    double breathing_ = 1;
};

/// 0.9·√x above 0, else 0: how loud a level looks.
double orbLoudness(double x);

} // namespace tovrin
