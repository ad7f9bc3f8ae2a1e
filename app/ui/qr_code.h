// A QR code of a text: square black modules on white inside a white quiet zone, with rounded corners.
#pragma once

#include <QImage>
#include <QWidget>

namespace tovrin {

/// The code at error-correction level L, in the smallest version that holds the text, `size` pixels
/// square with a white border of `quietZone` pixels. Null when the text does not fit any version.
QImage renderQrCode(const QString& text, int size, int quietZone);

class QrCodeView : public QWidget {
    Q_OBJECT

public:
    static constexpr int quietZone = 20;
    static constexpr double cornerRadius = 12;

    QrCodeView(QString text, int size, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    /// Drawn blurred (a Gaussian of sigma 14) at half opacity, as a stand-in that can't be scanned.
    void setFaded(bool faded);
    bool faded() const { return faded_; }

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    QString text_;
    int size_;
    bool faded_ = false;
    QImage image_;
};

} // namespace tovrin
