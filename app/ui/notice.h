// A tinted strip that tells the page's news in one of four tones, optionally with a button.
#pragma once

#include "app/ui/icons.h"
#include "app/ui/text.h"
#include "toolkit/enum_names.h"

#include <QWidget>

#include <array>

namespace tovrin {

class SecondaryButton;

enum class BannerTone { warning, error, success, info };
constexpr auto enumNames(BannerTone) {
    return std::array{"warning", "error", "success", "info"};
}
ColourRole toneColour(BannerTone tone);
Icon toneIcon(BannerTone tone);

/// A tinted strip with a message, an icon in the tone's colour and an optional button.
class Notice : public QWidget {
    Q_OBJECT

public:
    Notice(const QString& text, BannerTone tone, SecondaryButton* action = nullptr, QWidget* extra = nullptr,
           QWidget* parent = nullptr);

    void setText(const QString& text);
    void setTone(BannerTone tone);
    BannerTone tone() const { return tone_; }
    Text* text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BannerTone tone_;
    IconView* icon_;
    Text* text_;
};

} // namespace tovrin
