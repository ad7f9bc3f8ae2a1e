// Links this device to an account, with Google or a code sent by e-mail, and shows the account's
// identities and devices, removes another device, unlinks this one and deletes the account. The account
// controller does the work; the page collects input, starts one operation at a time and says what failed.
#pragma once

// Qt's headers before the coroutine's: moc reads <coroutine> only after them.
#include <QWidget>

#include "app/backend/account.h"
#include "toolkit/task.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace tovrin {

class AccountController;
class AppController;
class AppLocalizations;
class BriskoApiException;
class Notice;
class PrimaryButton;
class SecondaryButton;
class SettingRow;
class SettingsSection;
class TextField;

/// The page's words for a backend's refusal.
QString accountErrorText(const BriskoApiException& error, const AppLocalizations& t);
/// The display name of a sign-in provider.
QString providerLabel(const QString& provider, const AppLocalizations& t);

class AccountPage : public QWidget {
    Q_OBJECT

public:
    explicit AccountPage(AppController& controller, QWidget* parent = nullptr);

    /// True when the operation ran and worked.
    Task<bool> runAction(std::function<Task<>()> action);
    Task<> sendEmailCode();
    Task<> verifyEmailCode();
    Task<> unlinkDevice(std::optional<QString> deviceId);
    Task<> deleteAccount();

private:
    void refresh();
    void setError(const std::optional<QString>& error);
    void showIdentities(const QList<AccountIdentity>& identities);
    void showDevices(const QList<AccountDevice>& devices);
    QWidget* buildSignIn();
    QWidget* buildSignedIn();

    AccountController* account_ = nullptr;
    Notice* error_ = nullptr;
    QWidget* signIn_ = nullptr;
    QWidget* signedIn_ = nullptr;
    TextField* invite_ = nullptr;
    TextField* email_ = nullptr;
    TextField* code_ = nullptr;
    SettingRow* emailRow_ = nullptr;
    QWidget* codeBox_ = nullptr;
    PrimaryButton* send_ = nullptr;
    PrimaryButton* verify_ = nullptr;
    QList<QWidget*> busyControls_;
    SettingsSection* identities_ = nullptr;
    SettingsSection* devices_ = nullptr;
    QList<QWidget*> identityRows_;
    QList<QWidget*> deviceRows_;
    QList<QWidget*> deviceButtons_;
    std::optional<QList<AccountIdentity>> shownIdentities_;
    std::optional<QList<AccountDevice>> shownDevices_;
    bool emailOpen_ = false;
    bool codeSent_ = false;
    /// The field that had focus when an operation began, to have it back when it ends.
    QPointer<QWidget> focusBeforeBusy_;
    bool wasBusy_ = false;
};

} // namespace tovrin
