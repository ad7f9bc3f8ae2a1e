/*
 * Holds a text widget to one rule: the height it reports for a width equals that of the lines it
 * would draw there. The fixture puts a long text in a shown window, and `expectHeightsAsDrawn`
 * repeats the comparison after changes of text, limit, style or highlight, when a remembered
 * height could be stale. Other checks cover the natural width, the highlight and the ellipsis.
 */
#include "app/ui/text.h"
#include "tests/ui/ui_fixture.h"

#include <QFontMetricsF>

#include <cmath>

namespace tovrin {
namespace {

using test::UiTest;

class TextTest : public UiTest {
protected:
    // The window's layout makes the window the parent of the text, which therefore is not deleted
    // here.
    TextTest() : text(place(new Text(bodyStyle, QString("a few words again and again ").repeated(12)))) {}

    /// The height the drawn lines take at this width.
    int drawnHeight(int width) const {
        // A text without lines still takes the height of one. Rounding up comes after multiplying:
        // three lines of 19.5 pixels take 59, not 60.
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
    // One short word fits on a line at either width, so the narrow height equals the wide one.
    EXPECT_EQ(text->heightForWidth(60), drawnHeight(590));

    text->setText(QString("many more words than before ").repeated(20));
    text->setMaxLines(3);
    expectHeightsAsDrawn("with a limit");
    EXPECT_EQ(text->heightForWidth(60), static_cast<int>(std::ceil(3 * text->style().linePixels())));

    text->setMaxLines(0);
    // Measured after the limit is reset, so that the growth checked below comes from the larger
    // style alone.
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

TEST_F(TextTest, AHighlightIsWiderThanThePlainTextAndTheHeightsStayAsDrawn) {
    text->setText("Hi, I'm Tovrin and these words wrap across lines when narrow");
    const int plain = text->sizeHint().width();
    text->setHighlight("Tovrin");
    EXPECT_EQ(text->highlighted(), "Tovrin");
    EXPECT_GT(text->sizeHint().width(), plain);
    EXPECT_EQ(text->linesAt(text->sizeHint().width()).size(), 1) << "bold is counted in the natural width";
    expectHeightsAsDrawn("with a highlight");

    // A highlight that the text does not contain counts as none, so the width falls back to the
    // plain one.
    text->setHighlight("absent");
    EXPECT_EQ(text->highlighted(), QString());
    EXPECT_EQ(text->sizeHint().width(), plain);
}

TEST_F(TextTest, ALongOrMarkupLikeTextStaysPlainAndEndsInAnEllipsisAtItsLastLine) {
    text->setStyle(captionStyle);
    text->setMaxLines(2);
    const QString heard = QString("<b>word</b> &amp; ").repeated(40);
    text->setText("What you said  " + heard);
    text->setHighlight("What you said");
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    const QStringList shown = text->linesAt(300);
    ASSERT_EQ(shown.size(), 2);
    // Tags and entities must appear as typed, and the two spaces must stay two.
    EXPECT_TRUE(shown.front().startsWith("What you said  <b>word</b> &amp;")) << shown.front().toStdString();
    EXPECT_TRUE(shown.back().endsWith(QChar(0x2026)));
    // The line height must not depend on the palette: the window uses the light one, yet the dark
    // one serves here.
    EXPECT_EQ(text->heightForWidth(300), std::ceil(2 * captionStyle(darkPalette).linePixels()));
    text->setText("What you said  a few words");
    EXPECT_EQ(text->linesAt(300), QStringList{"What you said  a few words"});
}

TEST_F(TextTest, AHighlightedTextCutOnOneLineFitsWithItsEllipsis) {
    text->setWrapping(false);
    text->setText(QString("bold ").repeated(30));
    text->setHighlight(text->text());
    for (const int width : {40, 90, 200}) {
        const QString line = text->linesAt(width).front();
        EXPECT_TRUE(line.endsWith(QChar(0x2026))) << width;
        // The highlight covers the whole line, so the fit is measured in the heavier weight. A cut
        // worked out with the plain font could be too wide.
        QFont strong = text->font();
        strong.setWeight(QFont::DemiBold);
        EXPECT_LE(QFontMetricsF(strong).horizontalAdvance(line), width) << line.toStdString();
    }
}

} // namespace
} // namespace tovrin
