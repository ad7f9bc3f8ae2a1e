// A plain-text label in one of the seven text styles: line height, letter spacing, wrapping and an
// ellipsis where the text does not fit.
#pragma once

#include "app/ui/text_style.h"

#include <QLabel>

#include <optional>

namespace tovrin {

class Text : public QLabel {
    Q_OBJECT

public:
    explicit Text(TextStyleOf style, const QString& text = {}, QWidget* parent = nullptr);

    /// Never read as markup.
    void setText(const QString& text);
    void setStyle(TextStyleOf style);
    void setColour(ColourRole colour);
    void setColour(const QColor& colour);
    void setWeight(int weight);
    /// Wrapping text breaks into lines; other text stays on one line and ends with an ellipsis.
    void setWrapping(bool wraps);
    /// At most this many lines, the last ending with an ellipsis; 0 for any number.
    void setMaxLines(int lines);
    void setCentred(bool centred);

    TextStyle style() const;
    QFont styleFont() const;
    /// The lines as drawn at this width.
    QStringList linesAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return wraps_; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    int naturalWidth() const;
    int heightOf(int lines) const;

    TextStyleOf style_;
    std::optional<ColourRole> role_;
    QColor colour_;
    std::optional<int> weight_;
    bool wraps_ = true;
    int maxLines_ = 0;
    bool centred_ = false;
    bool restyling_ = false;
    /// The last width asked for and its height: layouts ask again and again, and a long list of texts
    /// would lay each out many times.
    mutable std::pair<int, int> heightCache_{-1, 0};
};

} // namespace tovrin
