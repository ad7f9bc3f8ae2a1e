// A shown window whose animations run on a clock that the test moves.
#pragma once

#include "app/ui/motion.h"
#include "app/ui/palette.h"
#include "tests/support/manual_clock.h"
#include "tests/support/support.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace tovrin::test {

class UiTest : public testing::Test {
protected:
    UiTest() : animations_(clock) {
        window.resize(600, 400);
        setPaletteScope(window, lightPalette);
        new QVBoxLayout(&window);
    }

    /// Puts the widget in the window and shows the window, active.
    template <typename W>
    W* place(W* widget) {
        static_cast<QVBoxLayout*>(window.layout())->addWidget(widget, 0, Qt::AlignTop);
        if (!window.isVisible()) {
            window.show();
            window.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        }
        settle();
        return widget;
    }

    ManualClock clock;
    QWidget window;

private:
    ScopedAnimationClock animations_;
};

} // namespace tovrin::test
