// A plain-text label in one of the seven text styles: line height, letter spacing, wrapping, an ellipsis
// where the text does not fit, and optionally one part picked out in weight 600.
#pragma once

#include "app/ui/text_style.h"

#include <QLabel>

class QPainter;

#include <array>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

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
    /// The first occurrence of `part` is drawn in weight 600; none when it is empty or absent.
    void setHighlight(const QString& part);
    /// The highlighted part as it stands in the text, or empty.
    QString highlighted() const;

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
    /// A line as drawn, and where its first character stands in the text.
    struct Line {
        QString text;
        qsizetype start = 0;
    };

    void restyle();
    int naturalWidth() const;
    int heightOf(int lines) const;
    qsizetype highlightAt() const;
    QFont highlightFont() const;
    /// Where the highlight falls in a line of `length` characters from `start`: its first and past-last.
    std::pair<qsizetype, qsizetype> highlightIn(qsizetype start, qsizetype length) const;
    double advance(const Line& line) const;
    /// `rest` (from `start` in the text) cut to fit `width` with an ellipsis, or whole when it fits.
    QString elided(const QString& rest, qsizetype start, int width) const;
    void drawLine(QPainter& painter, const Line& line, QPointF at) const;

    TextStyleOf style_;
    std::optional<ColourRole> role_;
    QColor colour_;
    std::optional<int> weight_;
    bool wraps_ = true;
    int maxLines_ = 0;
    bool centred_ = false;
    bool restyling_ = false;
    QString highlight_;
    void forgetSizes();
    /// The lines at this width; without `elide` the last one of a cut text is left empty, which is all a
    /// height needs.
    std::vector<Line> layOut(int width, bool elide) const;

    /// The heights for the last few widths asked for, the newest first, and the natural width: layouts
    /// ask again and again, at the text's narrowest and at the widths it passes through on its way to its
    /// place, and a long list of texts would be shaped many times over.
    static constexpr std::pair<int, int> noHeight{std::numeric_limits<int>::min(), 0};
    mutable std::array<std::pair<int, int>, 4> heights_{noHeight, noHeight, noHeight, noHeight};
    mutable std::optional<int> naturalWidth_;
};

} // namespace tovrin
