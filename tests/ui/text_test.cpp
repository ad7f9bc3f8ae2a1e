#include "app/ui/text.h"
#include "tests/ui/ui_fixture.h"

#include <cmath>

namespace tovrin {
namespace {

using test::UiTest;

class TextTest : public UiTest {
protected:
    TextTest() : text(place(new Text(bodyStyle, QString("a few words again and again ").repeated(12)))) {}

    /// The height the drawn lines take at this width.
    int drawnHeight(int width) const {
        const auto lines = static_cast<double>(std::max<qsizetype>(text->linesAt(width).size(), 1));
        return static_cast<int>(std::ceil(lines * text->style().linePixels()));
    }

    void expectHeightsAsDrawn(const QString& when) const {
        // More widths than any layout asks for at once, twice over, so that remembered heights are read too.
        for (int round = 0; round < 2; ++round) {
            for (const int width : {60, 120, 200, 333, 480, 590}) {
                EXPECT_EQ(text->heightForWidth(width), drawnHeight(width))
                    << qPrintable(when) << " at " << width;
            }
        }
    }

    Text* text;
};

TEST_F(TextTest, HeightsFollowTheTextItsLimitAndItsFont) {
    expectHeightsAsDrawn("at first");
    EXPECT_GT(text->heightForWidth(60), text->heightForWidth(590));

    text->setText("short");
    expectHeightsAsDrawn("after a new text");
    EXPECT_EQ(text->heightForWidth(60), drawnHeight(590));

    text->setText(QString("many more words than before ").repeated(20));
    text->setMaxLines(3);
    expectHeightsAsDrawn("with a limit");
    EXPECT_EQ(text->heightForWidth(60), static_cast<int>(std::ceil(3 * text->style().linePixels())));

    text->setMaxLines(0);
    const int before = text->heightForWidth(200);
    text->setStyle(pageTitleStyle);
    expectHeightsAsDrawn("in a larger style");
    EXPECT_GT(text->heightForWidth(200), before);
}

TEST_F(TextTest, AtItsNaturalWidthEachParagraphIsOneLine) {
    text->setText("one paragraph that is long enough to wrap when it is narrow");
    EXPECT_EQ(text->sizeHint().height(), drawnHeight(text->sizeHint().width()));
    EXPECT_EQ(text->linesAt(text->sizeHint().width()).size(), 1);

    text->setText("two\nparagraphs");
    EXPECT_EQ(text->sizeHint().height(), drawnHeight(text->sizeHint().width()));
    EXPECT_EQ(text->linesAt(text->sizeHint().width()).size(), 2);
}

} // namespace
} // namespace tovrin
