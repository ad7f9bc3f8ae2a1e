/*
 * Lays out a centred welcome with a single button, whose press records in the settings that the
 * first run is over. The widget does not switch screens itself: finish() only hands changed
 * settings to the controller, and whoever follows the settings reacts to them.
 */
#include "app/shell/onboarding_stand_in.h"

#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/ui/buttons.h"
#include "app/ui/shell_frame.h"
#include "app/ui/text.h"
#include "app/ui/voice_orb.h"

#include <QBoxLayout>

namespace tovrin {

OnboardingStandIn::OnboardingStandIn(AppController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName("onboarding");
    const AppLocalizations& t = localizationsOf(this);
    auto* column = new QWidget;
    column->setMaximumWidth(480);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(0);
    stack->addWidget(
        new VoiceOrb(104, OrbState::idle, ColourRole::accent, nullptr, VoiceOrb::Overlay{}, column), 0,
        Qt::AlignLeft);
    stack->addSpacing(32);
    auto* title = new Text(pageTitleStyle, t.hiIAmTovrin(), column);
    title->setAccessibleName(t.hiIAmTovrin());
    stack->addWidget(title);
    stack->addSpacing(8);
    stack->addWidget(new Text(bodyStyle, t.speakWordsAppearCursor(), column));
    stack->addSpacing(24);
    auto* next = new PrimaryButton(
        t.getStarted(), [this] { finish(); }, {}, column);
    next->setObjectName("onb.next");
    stack->addWidget(next, 0, Qt::AlignLeft);

    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->addStretch(1);
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    // The column outweighs the two side stretches 1000 to 1, so it takes nearly the whole width of
    // a narrow window. Once it reaches its maximum of 480, the stretches share what is left and
    // keep it centred.
    centre->addWidget(column, 1000);
    centre->addStretch(1);
    rows->addLayout(centre);
    rows->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ShellFrame(body, this));
    // Focus given to the whole screen lands on the button, so the keyboard can go on at once.
    setFocusProxy(next);
}

void OnboardingStandIn::finish() {
    // Without loaded settings there is nothing to copy from, so the press does nothing.
    if (!controller_.hasSettings())
        return;
    spawn(controller_.applySettings(controller_.settings().copyWith([](Settings& s) {
        s.onboardingDone = true;
        s.resumeAt = std::nullopt;
    })));
}

} // namespace tovrin
