/*
 * Turns the settings into an expiring link and shows it as a QR code, with actions to copy, renew
 * or hide it. requestLink() starts generateLink(), which may wait for the key and then sets
 * payload_, link_ and countdown_ together; ticks and changes in the controller lead to refresh(),
 * which works out from these fields what is visible. generation_ moves on with a new request, a
 * hide or a change of the key switch, so that an older request still waiting gives up. The card
 * asks shownLink() rather than link_, because a link with a key is withheld once no key is stored.
 */
#include "app/pages/phone_page.h"

#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/platform/desktop.h"
#include "app/ui/notice.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/qr_code.h"
#include "app/ui/setting_row.h"
#include "app/ui/settings_section.h"
#include "app/ui/surfaces.h"
#include "app/ui/text.h"
#include "app/ui/toast.h"
#include "app/ui/toggle_switch.h"

#include <QBoxLayout>
#include <QGridLayout>

namespace tovrin {
namespace {

/// What the blurred stand-in encodes: a link of the same form, so that it looks like the real one.
const QString placeholderLink = "tovrin://import?v=1&d=placeholder";

} // namespace

// Fractions of a second are cut off, so 59.9 s left reads "0:59" and "0:00" already shows during
// the last second. Minutes don't roll over into hours: 3725 s gives "62:05".
QString remainingText(TimePoint expiresAt, TimePoint now) {
    const auto seconds =
        std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(expiresAt - now).count());
    return QString("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

PhoneSyncQr::PhoneSyncQr(std::function<void()> onShow, const QString& showLabel, QWidget* parent)
    : QWidget(parent), hidden_(new QWidget(this)) {
    setFixedSize(size, size);
    auto* stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);

    code_ = new QrCodeView({}, size, this);
    code_->setObjectName("sync.qr");
    code_->setAccessibleName("QR");
    stack->addWidget(code_, 0, 0);

    hidden_->setObjectName("sync.qr.hidden");
    auto* layers = new QGridLayout(hidden_);
    layers->setContentsMargins(0, 0, 0, 0);
    auto* placeholder = new QrCodeView(placeholderLink, size, hidden_);
    placeholder->setFaded(true);
    layers->addWidget(placeholder, 0, 0);
    show_ = new PrimaryButton(showLabel, std::move(onShow), icons::qrCode, hidden_);
    show_->setObjectName("sync.show");
    layers->addWidget(show_, 0, 0, Qt::AlignCenter);
    // Shares grid cell 0,0 with the code, so the card keeps its size and place when setLink()
    // swaps the two.
    stack->addWidget(hidden_, 0, 0);
    setLink(std::nullopt);
}

void PhoneSyncQr::setLink(const std::optional<QString>& link) {
    if (link)
        code_->setText(*link);
    code_->setVisible(link.has_value());
    hidden_->setVisible(!link);
}

void PhoneSyncQr::setShowLabel(const QString& label) {
    show_->setLabel(label);
}

PhonePage::PhonePage(AppController& controller, std::function<void()> back, QWidget* parent)
    : QWidget(parent), controller_(controller), shownPart_(new QWidget) {
    const AppLocalizations& t = localizationsOf(parent);
    const QString appName = t.appName();

    auto* backButton = new IconActionButton(icons::arrowBack, t.back(), std::move(back));
    backButton->setObjectName("sync.back");

    keySwitch_ = new ToggleSwitch(
        false, [this](bool value) { setIncludeKey(value); }, t.includeOpenaiKey());
    keySwitch_->setObjectName("sync.includeKey.switch");
    auto* keyRow = new SettingRow(t.includeOpenaiKey(), t.sendOnlySettingsNote(), keySwitch_);
    keyRow->setObjectName("sync.includeKey");
    keySection_ = new SettingsSection({keyRow});

    keyWarning_ = new Notice(t.qrContainsOpenaiKey(), BannerTone::warning);
    keyWarning_->setObjectName("sync.keyWarning");

    qr_ = new PhoneSyncQr([this] { requestLink(); }, t.showQr());
    hint_ = new Text(captionStyle);
    hint_->setObjectName("sync.hint");
    hint_->setCentred(true);
    expires_ = new Text(captionStyle);
    expires_->setObjectName("sync.expires");
    expires_->setCentred(true);

    auto* copy = new SecondaryButton(
        t.copyLink(), [this] { copyLink(); }, icons::link);
    copy->setObjectName("sync.copy");
    auto* regenerate = new SecondaryButton(
        t.makeNew(), [this] { requestLink(); }, icons::refresh);
    regenerate->setObjectName("sync.regenerate");
    auto* hide = new SecondaryButton(
        t.hide(), [this] { hideLink(); }, icons::visibilityOff);
    hide->setObjectName("sync.hide");

    auto* shownColumn = new QVBoxLayout(shownPart_);
    shownColumn->setContentsMargins(0, 0, 0, 0);
    shownColumn->setSpacing(12);
    shownColumn->addWidget(expires_);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    for (SecondaryButton* button : {copy, regenerate, hide})
        actions->addWidget(button);
    actions->addStretch(1);
    shownColumn->addLayout(actions);

    auto* card = new RoundedBox(ColourRole::card, ColourRole::border, 20);
    card->setObjectName("sync.card");
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(qr_, 0, Qt::AlignHCenter);
    column->addWidget(hint_);
    column->addWidget(shownPart_);

    dictionaryDropped_ = new Notice(t.dictionaryWasTooLong(), BannerTone::warning);
    dictionaryDropped_->setObjectName("sync.dictDropped");

    auto* notes = new QWidget;
    auto* noteColumn = new QVBoxLayout(notes);
    noteColumn->setContentsMargins(0, 0, 0, 0);
    noteColumn->setSpacing(4);
    noteColumn->addWidget(new Text(captionStyle, t.scanQrHint(appName)));
    noteColumn->addWidget(new Text(captionStyle, t.alsoSentList()));

    auto* page = new PageScaffold(
        {.title = t.sendToPhone(), .action = backButton, .subtitle = t.sendToPhoneIntro(appName)},
        {keySection_, keyWarning_, card, dictionaryDropped_, notes});
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(page);

    // A key stored or removed elsewhere changes what may be shown here, so the page reads its
    // state again whenever the controller reports a change.
    controller_.addListener(this, [this] { refresh(); });
    refresh();
}

PhonePage::~PhonePage() = default;

bool PhonePage::hasOpenAiKey() const {
    return controller_.storedKeys().contains(ApiProvider::openai);
}

// A payload without a key stays usable; one with a key counts only while a key is stored. If the
// key is removed, the link disappears from the card but payload_ and its countdown remain, so
// storing a key again before the expiry brings the same link back.
bool PhonePage::payloadUsable() const {
    return payload_ && (!payload_->openaiKey || hasOpenAiKey());
}

std::optional<QString> PhonePage::shownLink() const {
    return payloadUsable() ? link_ : std::nullopt;
}

void PhonePage::requestLink() {
    spawn(generateLink(this));
}

// Static and given a QPointer, because the page can be destroyed while the coroutine waits for the
// key. The page must still exist when the body starts.
Task<> PhonePage::generateLink(QPointer<PhonePage> page) {
    // With two requests waiting, the first holds 1 and the second raises the count to 2; when the
    // first resumes it finds 2 and leaves the result to the second.
    const int generation = ++page->generation_;
    AppController& controller = page->controller_;
    std::optional<QString> key;
    // The one branch that suspends. Without the key the link is made from start to end in one go.
    if (page->includeKey_ && page->hasOpenAiKey()) {
        try {
            key = co_await controller.personalOpenAiKey();
        } catch (const std::exception& error) {
            // The link then goes without the key, and no warning says that it carries one.
            controller.log("전송 링크에 키를 넣지 못함: " + errorText(error));
        }
    }
    // The pointer has to be tested before generation_ is read through it. From here on nothing
    // suspends, so the page can't change between the steps below.
    if (!page || page->generation_ != generation)
        co_return;
    // The key was removed during the wait: no link is made from the copy just read, and whatever
    // payload_ held before stays.
    if (key && !page->hasOpenAiKey())
        co_return;
    if (!controller.hasSettings())
        co_return;
    page->payload_ = SettingsTransfer::fromSettings(controller.settings(), controller.clock().now(), key);
    page->link_ = page->payload_->toLink();
    page->expired_ = false;
    // The callback holds a plain pointer, so this timer must not outlive the page; it is kept in
    // the page's own countdown_, where it takes the place of an earlier link's timer.
    page->countdown_ = controller.clock().every(1s, [raw = page.data()] { raw->onTick(); });
    page->refresh();
}

// Runs once a second while a link counts down, to renew the time shown and to drop the link at the
// moment of expiry. generation_ is left alone, so a request waiting for the key can still deliver
// a fresh link.
void PhonePage::onTick() {
    if (!payload_)
        return;
    if (controller_.clock().now() >= payload_->expiresAt) {
        countdown_.cancel();
        payload_.reset();
        link_.reset();
        // Set before refresh(), which then shows the text for an expired code instead of the
        // general note.
        expired_ = true;
    }
    refresh();
}

void PhonePage::hideLink() {
    // Without this a request still waiting for the key would finish later and bring a link back
    // after the user hid it.
    ++generation_;
    countdown_.cancel();
    payload_.reset();
    link_.reset();
    expired_ = false;
    refresh();
}

// The payload has the key built in or left out, so a link already made can't follow the switch and
// a new one is requested. Without a payload the choice is merely remembered for the next request.
void PhonePage::setIncludeKey(bool value) {
    ++generation_;
    includeKey_ = value;
    refresh();
    if (payload_)
        requestLink();
}

void PhonePage::copyLink() {
    // The same condition as in shownLink(), so a link that the card withholds can't be copied
    // either.
    if (!link_ || !payloadUsable())
        return;
    copyToClipboard(*link_);
    showToast(this, localizationsOf(this).linkCopiedHint(), icons::link);
}

// Derives the visible state from the fields and the controller and changes none of the page's own
// data, so it can be called after any change.
void PhonePage::refresh() {
    const AppLocalizations& t = localizationsOf(this);
    const std::optional<QString> shown = shownLink();
    // Hiding the section leaves includeKey_ as it was; generateLink() therefore also checks that a
    // key is stored.
    keySection_->setVisible(hasOpenAiKey());
    keySwitch_->setValue(includeKey_);
    // A shown link implies a payload, so testing `shown` first is what makes it valid to read
    // payload_ here and below.
    keyWarning_->setVisible(shown && payload_->openaiKey);
    qr_->setLink(shown);
    hint_->setVisible(!shown);
    hint_->setText(expired_ ? t.qrExpired() : t.qrExpiryNote());
    shownPart_->setVisible(shown.has_value());
    if (shown)
        expires_->setText(t.expiresIn(remainingText(payload_->expiresAt, controller_.clock().now())));
    dictionaryDropped_->setVisible(shown && payload_->dictionaryDropped);
}

} // namespace tovrin
