/*
 * Shows either the sign-in forms or the signed-in account, and runs the account operations behind
 * them. The account controller holds the account, its devices and the busy flag; the page adds
 * only the state of the e-mail form, emailOpen_ and codeSent_. refresh() derives everything
 * visible from these and runs on each notification of the controller and after the page changes
 * its own flags. Buttons and the Enter key spawn coroutines that all pass through runAction(),
 * which refuses a second operation while one is busy, turns exceptions into the error notice and
 * copes with the page being destroyed during the wait.
 */
#include "app/pages/account_page.h"

#include "app/backend/api_exception.h"
#include "app/backend/managed_services.h"
#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/ui/buttons.h"
#include "app/ui/dialog.h"
#include "app/ui/field_frame.h"
#include "app/ui/flow_layout.h"
#include "app/ui/notice.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/setting_row.h"
#include "app/ui/settings_section.h"
#include "app/ui/stacks.h"
#include "app/ui/text.h"
#include "app/ui/text_field.h"

#include <QApplication>
#include <QBoxLayout>
#include <QRegularExpressionValidator>

namespace tovrin {
namespace {

// A platform outside the table is shown under its raw name rather than as an empty title.
QString deviceTitle(const QString& platform) {
    static const std::map<QString, QString> titles{
        {"ios", "iPhone"}, {"android", "Android"}, {"macos", "Mac"}, {"windows", "Windows"}};
    const auto found = titles.find(platform);
    return found == titles.end() ? platform : found->second;
}

// Google has no case of its own: it gets the same account circle as a provider not known here.
Icon providerIcon(const QString& provider) {
    if (provider == "apple")
        return icons::apple;
    return provider == "email" ? icons::mailOutline : icons::accountCircle;
}

QWidget* leadingIcon(Icon icon) {
    return new IconView(icon, 18, ColourRole::textMuted);
}

// Takes no null entries; the caller leaves a missing button out of the list instead.
QWidget* buttonRow(const QList<QWidget*>& buttons) {
    auto* box = new QWidget;
    auto* flow = new FlowLayout(box);
    for (QWidget* button : buttons)
        flow->addWidget(button);
    return box; // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): the box owns its layout
}

} // namespace

// Looks for the first rule whose code, and status if it has one, match the error. For example, 422
// with "expired" gives the text for an expired code, while 400 with "expired" matches nothing and
// gets the general text at the end.
QString accountErrorText(const BriskoApiException& error, const AppLocalizations& t) {
    struct Rule {
        std::optional<int> status;
        const char* code;
        QString text;
    };
    // An empty status matches any status, so "invalid_invite" and "account_required" are
    // recognised by their code alone.
    const std::array rules{
        Rule{422, "bad_identity", t.accountLinkFailed()},
        Rule{422, "bad_code", t.codeNotCorrect()},
        Rule{422, "expired", t.codeExpired()},
        Rule{422, "too_many_attempts", t.tooManyAttempts()},
        Rule{429, "rate_limited", t.waitAndTryAgain()},
        Rule{{}, "invalid_invite", t.checkInviteCode()},
        Rule{{}, "account_required", t.linkAccountFirst()},
    };
    for (const Rule& rule : rules) {
        if ((!rule.status || *rule.status == error.status) && error.code == rule.code)
            return rule.text;
    }
    return t.couldNotUpdateAccount();
}

// Brand names are the same in each language and so are not looked up in the texts; an unknown
// provider is shown as it was received.
QString providerLabel(const QString& provider, const AppLocalizations& t) {
    if (provider == "apple")
        return "Apple";
    if (provider == "google")
        return "Google";
    return provider == "email" ? t.emailMethod() : provider;
}

// Without managed services the page is a single guest row: the constructor returns before the
// forms, the error notice and the listener exist. setError(), runAction() and deleteAccount()
// check for this case.
AccountPage::AccountPage(AppController& controller, QWidget* parent) : QWidget(parent) {
    const AppLocalizations& t = localizationsOf(this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    ManagedServices* managed = controller.managed();
    if (!managed) {
        fill->addWidget(
            new PageScaffold(t.account(), {new SettingsSection({new SettingRow(t.guestDeviceOnly())})}));
        return;
    }
    // Must be set before buildSignIn(), which asks the controller whether Google sign-in is
    // possible.
    account_ = &managed->accountController();
    error_ = new Notice({}, BannerTone::error);
    error_->setObjectName("account.error");
    error_->hide();
    // The order of these two calls matters: buildSignIn() assigns busyControls_ and
    // buildSignedIn() appends to it. The other way round, the unlink and delete buttons would drop
    // out of the list and stay enabled during an operation.
    signIn_ = buildSignIn();
    signedIn_ = buildSignedIn();
    // Both halves are placed in the page for good; refresh() shows one and hides the other.
    fill->addWidget(
        new PageScaffold(PageScaffold::Header{.title = t.account(), .banner = error_}, {signIn_, signedIn_}));
    account_->addListener(this, [this] { refresh(); });
    refresh();
}

QWidget* AccountPage::buildSignIn() {
    const AppLocalizations& t = localizationsOf(this);
    invite_ = new TextField;
    invite_->setObjectName("account.invite.input");
    invite_->setAccessibleName(t.inviteCodeOptionalNew());
    invite_->setTextStyle(monoStyle);
    // A build without a Google client has no sign-in to offer, only a button that fails.
    SecondaryButton* google = nullptr;
    if (account_->canSignInWithGoogle()) {
        google = new SecondaryButton(t.continueGoogle(), [this] {
            // The invite code is read at the moment of the press and copied into the action, as is
            // the controller pointer, so the action itself needs nothing from the page.
            spawn(runAction([account = account_, invite = invite_->text()] {
                return account->signInWith("google", invite);
            }));
        });
        google->setObjectName("account.link.google");
    }
    auto* email = new SecondaryButton(
        t.continueEmail(),
        [this] {
            // Pressing the button again returns to the address step even when a code was already
            // sent. The controller knows nothing of these flags, so refresh() is called by hand,
            // and before setFocus() so that the row is visible when its field takes the focus.
            emailOpen_ = true;
            codeSent_ = false;
            refresh();
            email_->setFocus();
        },
        icons::mailOutline);
    email->setObjectName("account.link.email");
    auto* guest = new SettingRow({
        .title = t.guestDeviceOnly(),
        .below = Column({new Text(bodyStyle, t.inviteCodeOptionalNew()), new FieldFrame(invite_),
                         buttonRow(google ? QList<QWidget*>{google, email} : QList<QWidget*>{email})},
                        8),
    });
    guest->setObjectName("account.guest");

    email_ = new TextField("name@example.com");
    email_->setObjectName("account.email.input");
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    connect(email_, &QLineEdit::returnPressed, this, [this] { spawn(sendEmailCode()); });
    code_ = new TextField("123456");
    code_->setObjectName("account.code.input");
    code_->setTextStyle(monoStyle);
    code_->setMaxLength(6);
    // The pattern also accepts a code that is still too short, and QLineEdit emits returnPressed
    // for any accepted text. Three digits and Enter therefore reach verifyEmailCode(), which does
    // the check for exactly six.
    code_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,6}"), code_));
    code_->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(code_, &QLineEdit::returnPressed, this, [this] { spawn(verifyEmailCode()); });
    codeBox_ = new FieldFrame(code_);
    send_ = new PrimaryButton(t.sendCode(), [this] { spawn(sendEmailCode()); });
    send_->setObjectName("account.email.send");
    verify_ = new PrimaryButton(t.verify(), [this] { spawn(verifyEmailCode()); });
    verify_->setObjectName("account.code.verify");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(send_);
    buttons->addWidget(verify_);
    buttons->addStretch(1);
    QWidget* emailColumn = Column({new FieldFrame(email_), codeBox_}, 8);
    // The buttons sit in a bare layout, not in a widget, so they are added to the column's own
    // layout. The cast relies on Column() using a QBoxLayout.
    static_cast<QBoxLayout*>(emailColumn->layout())->addLayout(buttons);
    emailRow_ = new SettingRow({.title = t.email(), .below = emailColumn});
    emailRow_->setObjectName("account.email");
    // Lists what refresh() disables while an operation runs. The remove buttons of the devices are
    // kept apart in deviceButtons_ because they are rebuilt with their rows.
    busyControls_ = {invite_, email, email_, code_, send_, verify_};
    if (google)
        busyControls_ << google;
    return new SettingsSection({guest, emailRow_});
}

// Both sections start empty; showIdentities() and showDevices() fill them once there is an
// account.
QWidget* AccountPage::buildSignedIn() {
    const AppLocalizations& t = localizationsOf(this);
    identities_ = new SettingsSection(t.linkedAccount(), {});
    devices_ = new SettingsSection(t.connectedDevices(), {});
    // Passes no device id, unlike the remove buttons in the device rows, which name theirs.
    auto* unlink = new SecondaryButton(t.unlinkDevice(), [this] { spawn(unlinkDevice(std::nullopt)); });
    unlink->setObjectName("account.unlink");
    auto* erase = new SecondaryButton(t.deleteAccount(), [this] { spawn(deleteAccount()); });
    erase->setObjectName("account.delete");
    busyControls_ << unlink << erase;
    return Column({identities_, devices_,
                   new SettingsSection({new SettingRow(t.unlinkDevice(), {}, unlink),
                                        new SettingRow(t.deleteAccount(), {}, erase)})},
                  24);
}

// Can be called at any time once the widgets exist, as it sets each visible part from the current
// state and not from the previous one. Only the focus handling depends on the last run, through
// wasBusy_.
void AccountPage::refresh() {
    const AppLocalizations& t = localizationsOf(this);
    const bool busy = account_->busy();
    const bool signedIn = account_->account().has_value();
    // Leaving a field disabled takes its focus; it comes back when the operation ends.
    if (busy && !wasBusy_)
        focusBeforeBusy_ = isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget() : nullptr;
    signIn_->setVisible(!signedIn);
    signedIn_->setVisible(signedIn);
    // The address field stays visible in the second step, because verifyEmailCode() reads it
    // again; only the title, the code box and the button change.
    emailRow_->setVisible(emailOpen_);
    emailRow_->setTitle(codeSent_ ? t.sixDigitCode() : t.email());
    codeBox_->setVisible(codeSent_);
    send_->setVisible(!codeSent_);
    verify_->setVisible(codeSent_);
    // Signed out, the empty lists clear the rows of the previous account.
    showIdentities(signedIn ? account_->account()->identities : QList<AccountIdentity>{});
    showDevices(signedIn ? account_->devices() : QList<AccountDevice>{});
    // Has to follow showDevices(), which may replace the remove buttons: new ones made during an
    // operation must be disabled too.
    for (QWidget* control : busyControls_ + deviceButtons_)
        control->setEnabled(!busy);
    // Runs after the controls are enabled again, since a disabled widget cannot take the focus.
    // The widget may also have been hidden meanwhile, as the sign-in fields are after a successful
    // sign-in; the focus is then left where it is.
    if (!busy && wasBusy_ && focusBeforeBusy_ && focusBeforeBusy_->isVisible())
        focusBeforeBusy_->setFocus(Qt::OtherFocusReason);
    wasBusy_ = busy;
}

// Rebuilds the rows only when the list differs, because refresh() also runs for changes that have
// nothing to do with identities, such as the busy flag.
void AccountPage::showIdentities(const QList<AccountIdentity>& identities) {
    if (shownIdentities_ == identities)
        return;
    shownIdentities_ = identities;
    for (QWidget* row : std::as_const(identityRows_)) {
        // deleteLater() waits for the event loop, so the old row is hidden at once to keep it from
        // showing next to its replacement.
        row->hide();
        row->deleteLater();
    }
    identityRows_.clear();
    const AppLocalizations& t = localizationsOf(this);
    for (const AccountIdentity& identity : identities) {
        // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the row owns its icon
        auto* row = new SettingRow({.title = providerLabel(identity.provider, t),
                                    .subtitle = identity.email.value_or(QString()),
                                    .leading = leadingIcon(providerIcon(identity.provider))});
        row->setObjectName("account.identity." + identity.provider);
        identities_->addRow(row);
        identityRows_ << row;
    }
}

// As with the identities, an unchanged list keeps its widgets, and so a remove button can get its
// focus back after a failed operation.
void AccountPage::showDevices(const QList<AccountDevice>& devices) {
    if (shownDevices_ == devices)
        return;
    shownDevices_ = devices;
    // A row may be gone while its own remove button is still being handled.
    for (QWidget* row : std::as_const(deviceRows_)) {
        row->hide();
        row->deleteLater();
    }
    deviceRows_.clear();
    // The buttons go away with their rows; a pointer left here would be used by the next refresh()
    // after its button was deleted.
    deviceButtons_.clear();
    const AppLocalizations& t = localizationsOf(this);
    for (const AccountDevice& device : devices) {
        SecondaryButton* remove = nullptr;
        // The current device has no remove button in its row; it is unlinked through the separate
        // row below the lists.
        if (!device.current) {
            // The id is copied, as the callback outlives the loop and the list it came from.
            remove = new SecondaryButton(t.remove(), [this, id = device.id] { spawn(unlinkDevice(id)); });
            remove->setObjectName("account.device." + device.id + ".remove");
            deviceButtons_ << remove;
        }
        // Everything else, an unknown platform included, gets the computer icon.
        const bool phone = device.platform == "ios" || device.platform == "android";
        // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the row owns its icon and button
        auto* row = new SettingRow({.title = deviceTitle(device.platform),
                                    .subtitle = device.current ? t.thisDevice() : QString(),
                                    .trailing = remove,
                                    .leading = leadingIcon(phone ? icons::smartphone : icons::computer)});
        row->setObjectName("account.device." + device.id);
        devices_->addRow(row);
        deviceRows_ << row;
    }
}

// No value empties and hides the notice, which is how runAction() clears the previous error before
// it starts.
void AccountPage::setError(const std::optional<QString>& error) {
    if (!error_)
        return;
    error_->setText(error.value_or(QString()));
    error_->setVisible(error.has_value());
}

// Returns true only if the action finished without an exception and the page still exists; busy,
// failed and page gone all give false. The action is taken by value so that it lives in the
// coroutine frame, with its captures, until the wait is over.
Task<bool> AccountPage::runAction(std::function<Task<>()> action) {
    if (!account_ || account_->busy())
        co_return false;
    // The page may be destroyed during the wait, so no member may be touched afterwards until self
    // has been checked. The controller pointer is copied for the same reason.
    const QPointer<AccountPage> self(this);
    AccountController* account = account_;
    // Remembered to tell a sign-in from the other operations. Sending a code leaves the account
    // empty before and after, so the form stays open; unlinking starts with an account, so the
    // form is not reset either.
    const bool hadAccount = account->account().has_value();
    setError(std::nullopt);
    std::optional<QString> failure;
    try {
        co_await action();
    } catch (const BriskoApiException& error) {
        // With the page gone, its localizations cannot be asked for, so the current ones stand in;
        // the text is then dropped by the check below.
        failure = accountErrorText(error, self ? localizationsOf(self) : currentLocalizations());
    } catch (const std::exception&) {
        failure = (self ? localizationsOf(self) : currentLocalizations()).couldNotUpdateAccount();
    }
    if (!self)
        co_return false;
    if (failure) {
        setError(failure);
        co_return false;
    }
    if (!hadAccount && account->account()) {
        invite_->clear();
        // Once signed in, the e-mail form is done with: a later sign-in starts from the address again.
        emailOpen_ = false;
        codeSent_ = false;
        code_->clear();
        // Needed although the controller notifies by itself: the form flags were changed only now,
        // after the action ended.
        refresh();
    }
    co_return true;
}

// Serves both the button and Enter in the address field. An empty address ends it silently,
// without an error notice.
Task<> AccountPage::sendEmailCode() {
    const QString address = email_->text().trimmed();
    if (address.isEmpty())
        co_return;
    const QPointer<AccountPage> self(this);
    const QString language = localizationsOf(this).localeName();
    const bool sent = co_await runAction(
        [account = account_, address, language] { return account->startEmailSignIn(address, language); });
    // After a failed send codeSent_ keeps its value, so a form at the first step goes on asking
    // for the address, with the error shown above it.
    if (!self || !sent)
        co_return;
    codeSent_ = true;
    refresh();
    // Only after refresh() is the code box visible and ready for typing.
    code_->setFocus();
}

// Needs no guard for the page of its own: nothing is touched after the wait, and runAction()
// resets the form on success.
Task<> AccountPage::verifyEmailCode() {
    const QString address = email_->text().trimmed();
    const QString code = code_->text().trimmed();
    if (address.isEmpty() || code.size() != 6)
        co_return;
    co_await runAction([account = account_, address, code, invite = invite_->text()] {
        return account->verifyEmailCode(address, code, invite);
    });
}

// The id is a value parameter, so the coroutine keeps its own copy even when the row that started
// it is removed.
Task<> AccountPage::unlinkDevice(std::optional<QString> deviceId) {
    co_await runAction([account = account_, deviceId] { return account->unlinkDevice(deviceId); });
}

// The busy check comes before the dialog so that the user is not asked about a deletion that would
// be refused. runAction() checks again, since another operation may have started while the dialog
// was open.
Task<> AccountPage::deleteAccount() {
    if (!account_ || account_->busy())
        co_return;
    const QPointer<AccountPage> self(this);
    const AppLocalizations& t = localizationsOf(this);
    const bool confirmed = co_await confirmDialog(this, {
                                                            .title = t.deleteThisAccountQuestion(),
                                                            .keyPrefix = "account.delete",
                                                            .confirmLabel = t.deleteLabel(),
                                                            .cancelLabel = t.cancel(),
                                                        });
    // self is tested before account_ is read below, as the page may have gone while the question
    // was on screen.
    if (!self || !confirmed)
        co_return;
    co_await runAction([account = account_] { return account->deleteAccount(); });
}

} // namespace tovrin
