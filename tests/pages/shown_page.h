// A page in a window of the minimum size, over a controller on a scripted host, driven by element keys
// with real mouse events.
#pragma once

#include "app/l10n/localizations.h"
#include "app/ui/palette.h"
#include "app/ui/text_style.h"
#include "tests/core/controller_fixture.h"

#include <QBoxLayout>
#include <QDir>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace tovrin::test {

struct ShownPageTest : ControllerTest {
    void TearDown() override {
        window.reset();
        ControllerTest::TearDown();
    }

    /// A window of 760 × 520 in the palette and language given, holding what `make` builds in it.
    template <typename Make>
    auto* open(Make make, LanguageOption language = {AppLanguage::en},
               const AppPalette& palette = darkPalette) {
        window = std::make_unique<QWidget>();
        QFont font = window->font();
        font.setFamilies(appFontFamilies());
        window->setFont(font);
        setPaletteScope(*window, palette);
        setLocalizationScope(*window, language);
        auto* page = make(window.get());
        auto* fill = new QVBoxLayout(window.get());
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(page);
        window->resize(760, 520);
        window->show();
        settle();
        return page;
    }

    /// Until the settings that a page applied are saved and the host is told.
    void settleSaves() {
        for (int round = 0; round < 3; ++round) {
            settle();
            diskThread().waitForDone();
        }
        settle();
    }

    template <typename W = QWidget>
    W* find(const QString& key) const {
        return window->findChild<W*>(key);
    }

    /// Shown: the widget and its ancestors are visible, and none of them is squeezed to nothing or cut
    /// off by its parent, as a closed disclosure cuts off its body.
    bool showing(const QWidget* widget) const {
        if (!widget || !widget->isVisibleTo(window.get()))
            return false;
        for (; widget && widget != window.get() && !widget->isWindow(); widget = widget->parentWidget()) {
            if (widget->width() <= 0 || widget->height() <= 0)
                return false;
            if (widget->parentWidget() && !widget->geometry().intersects(widget->parentWidget()->rect()))
                return false;
        }
        return true;
    }
    bool showing(const QString& key) const { return showing(find(key)); }

    void click(const QString& key) {
        QWidget* widget = find(key);
        ASSERT_TRUE(widget) << key.toStdString();
        ASSERT_TRUE(showing(widget)) << key.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }

    /// With TOVRIN_SCREENSHOTS set, the window and the whole scrolled page as PNGs in that folder, for a
    /// person to look at.
    void screenshot(const QString& name) const {
        const QString folder = qEnvironmentVariable("TOVRIN_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(250); // the switches and fades end where they are going
        QDir().mkpath(folder);
        window->grab().save(folder + "/" + name + ".png");
        if (const auto* scroll = window->findChild<QScrollArea*>(); scroll && scroll->widget())
            scroll->widget()->grab().save(folder + "/" + name + "-whole.png");
        for (QWidget* child : window->findChildren<QWidget*>())
            if (child->isWindow() && child->isVisible())
                child->grab().save(folder + "/" + name + "-" + child->objectName() + ".png");
    }

    /// The visible widgets that stick out of their parent sideways, by class, key and extent.
    QStringList overflowing() const {
        QStringList found;
        for (const QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(window.get()) || widget->isWindow() || !widget->parentWidget())
                continue;
            const QRect box = widget->geometry();
            if (box.left() < 0 || box.right() >= widget->parentWidget()->width())
                found << QString("%1 '%2' %3..%4 in %5")
                             .arg(widget->metaObject()->className(), widget->objectName())
                             .arg(box.left())
                             .arg(box.right())
                             .arg(widget->parentWidget()->width());
        }
        return found;
    }

    /// The three languages and two palettes that every page is looked at in.
    static std::vector<std::tuple<QString, LanguageOption, const AppPalette*>> looks() {
        std::vector<std::tuple<QString, LanguageOption, const AppPalette*>> all;
        for (const AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::ko})
            for (const auto& [name, palette] :
                 {std::pair{"dark", &darkPalette}, std::pair{"light", &lightPalette}})
                all.emplace_back(QString("%1-%2").arg(nameOf(language), name), LanguageOption{language},
                                 palette);
        return all;
    }

    std::unique_ptr<QWidget> window;
};

} // namespace tovrin::test
