/*
 * Asks whether dictation may use AI and stores the answer in the settings. The constructor builds
 * one centred, scrollable column of explanation, a link to the privacy page and two buttons, both
 * of which end in choose(). That method writes the answer through the settings change helper and
 * does not hide or close the widget itself. The privacy link is worked out from the interface
 * locale, with English as the fallback.
 */
#include "app/pages/ai_consent_dialog.h"

#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/pages/settings_change.h"
#include "app/platform/configuration.h"
#include "app/platform/desktop.h"
#include "app/ui/buttons.h"
#include "app/ui/shell_frame.h"
#include "app/ui/status_dot.h"
#include "app/ui/text.h"
#include "app/ui/vertical_scroll.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace tovrin {
namespace {

// An upper limit, not a fixed width: in a narrower window the column shrinks and its texts wrap.
constexpr int columnWidth = 520;
constexpr int margin = 24;

/// The privacy page's language for each interface language; the rest read the English page.
constexpr std::array<std::pair<QStringView, QStringView>, 8> privacyLanguages{{
    {u"ko", u"ko"},
    {u"en", u"en"},
    {u"ja", u"ja"},
    {u"zh", u"zh-Hans"},
    {u"de", u"de"},
    {u"fr", u"fr"},
    {u"es", u"es"},
    {u"pt", u"pt-BR"},
}};

/// A muted dot beside its text, level with the first line.
QWidget* consentPoint(const QString& text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    // The dot sits in the middle of a box as tall as the first line.
    auto* dotBox = new QWidget(row);
    dotBox->setFixedSize(6, static_cast<int>(bodyStyle(AppPalette::of(parent)).linePixels()));
    auto* dotLayout = new QVBoxLayout(dotBox);
    dotLayout->setContentsMargins(0, 0, 0, 0);
    dotLayout->addWidget(new StatusDot(ColourRole::textMuted, 6, dotBox), 0, Qt::AlignVCenter);
    // Aligned to the top so that the dot stays beside the first line when the text wraps onto
    // more.
    line->addWidget(dotBox, 0, Qt::AlignTop);
    line->addWidget(new Text(bodyStyle, text, row), 1);
    return row;
}

} // namespace

QString privacyPageUrl(const QString& locale) {
    // Keeps what stands before the first "-" or "_": "pt_BR" gives "pt" and so the "pt-BR" page.
    // Without a separator indexOf() returns -1, and left() with a negative length returns the
    // whole view, so "ja" stays "ja".
    const QStringView language = QStringView(locale).left(locale.indexOf(QRegularExpression("[-_]")));
    QStringView code = u"en";
    // The keys are distinct, so at most one entry matches and the loop needs no early exit.
    // "it_IT" matches none and keeps "en".
    for (const auto& [interface, page] : privacyLanguages) {
        if (interface == language)
            code = page;
    }
    return configuration::privacyPageBase() + code.toString();
}

AiConsentDialog::AiConsentDialog(AppController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName("aiConsent");
    const AppLocalizations& t = localizationsOf(this);

    auto* column = new QWidget;
    column->setMaximumWidth(columnWidth);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // Together with the stretch at the end of the column this centres the content vertically while
    // there is height to spare.
    stack->addStretch(1);
    auto* title = new Text(pageTitleStyle, t.useAiDictation(), column);
    title->setAccessibleName(t.useAiDictation());
    stack->addWidget(title);
    stack->addSpacing(12);
    stack->addWidget(new Text(captionStyle, t.openaiCanImproveTranscription(), column));
    stack->addSpacing(20);
    for (const QString& point :
         {t.consentAudioSent(), t.consentContextExcerpt(), t.consentDataPath(), t.consentDeclineEffect()}) {
        stack->addWidget(consentPoint(point, column));
        stack->addSpacing(12);
    }
    stack->addSpacing(8);
    auto* privacy = new SecondaryButton(
        t.privacyPolicy(), [this] { openPrivacy(); }, {}, column);
    privacy->setObjectName("aiConsent.privacy");
    privacy->setAccessibleName(t.privacyPolicy());
    stack->addWidget(privacy, 0, Qt::AlignLeft);
    stack->addSpacing(24);
    auto* agree = new PrimaryButton(
        t.agreeContinue(), [this] { choose(true); }, {}, column);
    agree->setObjectName("aiConsent.agree");
    agree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    stack->addWidget(agree);
    stack->addSpacing(8);
    auto* decline = new SecondaryButton(
        t.doNotAgree(), [this] { choose(false); }, {}, column);
    decline->setObjectName("aiConsent.decline");
    decline->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    stack->addWidget(decline);
    stack->addStretch(1);

    // Centred both ways while it fits, scrolling when it does not.
    auto* body = new QWidget;
    auto* centre = new QHBoxLayout(body);
    centre->setContentsMargins(margin, margin, margin, margin);
    centre->addStretch(1);
    // The large factor lets the column take nearly all the width until it reaches its maximum; the
    // side stretches share the rest. In a body 1000 wide, 952 remain inside the margins, the
    // column takes 520 and about 216 are left on each side.
    centre->addWidget(column, 1000);
    centre->addStretch(1);
    // Its height follows the width; the wrapped texts' minimum height would be that of their narrowest.
    body->setMinimumHeight(1);
    auto* scroll = new QScrollArea;
    makeVerticalScroll(*scroll);
    scroll->setWidget(body);
    // Has to follow setWidget(), which turns the background filling on for the widget it is given.
    body->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ShellFrame(scroll, this));
    // Focus given to this widget goes to the agree button, so keyboard use starts there.
    setFocusProxy(agree);
}

void AiConsentDialog::choose(bool agree) {
    // Without loaded settings there is nothing to copy and change, so the click has no effect and
    // the question stays unanswered.
    if (!controller_.hasSettings())
        return;
    // These exact words are what is stored, so code that reads aiConsent has to compare with the
    // same spelling.
    const QString answer = agree ? "granted" : "declined";
    applySettingsFrom(this, controller_,
                      controller_.settings().copyWith([&](Settings& s) { s.aiConsent = answer; }));
}

void AiConsentDialog::openPrivacy() {
    // The page follows the interface language shown in this widget. The opening runs as a separate
    // task, and its result isn't used here.
    spawn(openExternal(privacyPageUrl(localizationsOf(this).localeName())));
}

} // namespace tovrin
