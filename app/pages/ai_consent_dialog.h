// The question asked before anything else: may audio and text go to OpenAI? The answer is kept in the
// settings, and the window moves on.
#pragma once

#include <QWidget>

namespace tovrin {

class AppController;
class PrimaryButton;
class SecondaryButton;

/// The privacy page in the language of a locale name such as "de" or "pt_BR"; English for any other.
QString privacyPageUrl(const QString& locale);

class AiConsentDialog : public QWidget {
    Q_OBJECT

public:
    explicit AiConsentDialog(AppController& controller, QWidget* parent = nullptr);

    /// Keeps "granted" or "declined". Not awaited: the window follows the settings.
    void choose(bool agree);
    /// Opens the privacy page in the language shown; a desktop without an opener gets it on the clipboard.
    void openPrivacy();

private:
    AppController& controller_;
};

} // namespace tovrin
