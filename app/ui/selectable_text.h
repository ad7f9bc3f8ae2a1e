// Plain text that the user can select and copy: paths, commands and snippets. It wraps anywhere, so a
// long word never widens the page.
#pragma once

#include "app/ui/text_style.h"

#include <QTextEdit>

namespace tovrin {

class SelectableText : public QTextEdit {
    Q_OBJECT

public:
    /// `size` and `lineHeight` replace the style's own.
    SelectableText(TextStyleOf style, const QString& text, double size, double lineHeight,
                   QWidget* parent = nullptr);

    /// Never read as markup.
    void setText(const QString& text);
    QString text() const { return toPlainText(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void restyle();

    TextStyleOf style_;
    double size_;
    double lineHeight_;
    bool restyling_ = false;
};

} // namespace tovrin
