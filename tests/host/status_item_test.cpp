#include "host/images.h"
#include "tests/host/scripted_host.h"

#include <QPainter>
#include <QPointer>

namespace tovrin::test {
namespace {

QImage imageOf(const QIcon& icon) {
    return icon.pixmap(22).toImage();
}

/// Such as "[x] title > (child, child)", with "!" before what is disabled.
QString outline(const QMenu& menu) {
    QStringList items;
    for (const QAction* item : menu.actions()) {
        const QString marks = QString(item->isEnabled() ? "" : "!") + (item->isChecked() ? "[x] " : "");
        const QString below = item->menu() ? " > (" + outline(*item->menu()) + ")" : "";
        items << (item->isSeparator() ? "--" : marks + item->text() + below);
    }
    return items.join(", ");
}

struct StatusBar : HostTest {
    const QSystemTrayIcon& tray() const { return bridge.statusItem().trayIcon(); }
    QMenu& menu() const { return *tray().contextMenu(); }
    bool showsIcon(const char* state) const { return imageOf(tray().icon()) == imageOf(statusIcon(state)); }

    const Json menubar = parseJson(R"({"icon": "warning", "tooltip": "Look", "items": [
        {"title": "note"},
        {"sep": true, "title": "ignored"},
        {"id": "rd", "title": "R&D\tnow", "enabled": "no", "checked": true, "dot": "done"},
        {"id": "off", "title": "off", "enabled": false},
        {"id": "more", "title": "more", "enabled": false, "children": [{"id": "inner", "title": "inner"}]},
        {"title": "odd", "children": [1]}]})");
    const QString menubarOutline = "!note, --, [x] R&&D now, !off, more > (inner), !odd";
};

TEST(StatusIcon, LooksDifferentInEachState) {
    QList<QImage> seen;
    for (const char* state : {"idle", "recording", "processing", "ringing", "warning", "off"}) {
        EXPECT_FALSE(seen.contains(imageOf(statusIcon(state)))) << state;
        seen << imageOf(statusIcon(state));
    }
    EXPECT_EQ(imageOf(statusIcon("unheard of")), seen.front());
}

/// The share of the icon's square that stands out from the panel by a third of the scale of grey.
double contrastOn(const QIcon& icon, const QColor& panel) {
    QImage image(22, 22, QImage::Format_RGB32);
    image.fill(panel);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, icon.pixmap(22));
    painter.end();
    int standing = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            standing += std::abs(qGray(image.pixel(x, y)) - qGray(panel.rgb())) > 85;
    }
    return double(standing) / (image.width() * image.height());
}

// The tray's colour is unknown, and the greyed look of "off" must still show.
TEST(StatusIcon, StandsOutOnLightAndDarkPanels) {
    for (const char* state : {"idle", "recording", "processing", "ringing", "warning", "off"}) {
        for (const QColor panel : {QColor(Qt::white), QColor(0xe8e8e8), QColor(0x3c3c3c), QColor(Qt::black)})
            EXPECT_GT(contrastOn(statusIcon(state), panel), 0.1)
                << state << " " << panel.name().toStdString();
    }
}

TEST_F(StatusBar, FollowsTheNameAndTheIndicatorUntilAppSendsAMenu) {
    EXPECT_EQ(outline(menu()), "토브린 설정 열기…, --, 토브린 종료");
    call("configureWindow", {{"appName", "Tovrin"}});
    EXPECT_EQ(outline(menu()), "Tovrin 설정 열기…, --, Tovrin 종료");
    const std::pair<const char*, const char*> steps[] = {
        {"ringing", "ringing"},   {"ringingEnd", "idle"},       {"recording", "recording"},
        {"ringing", "recording"}, {"processing", "processing"}, {"failed", "idle"},
    };
    for (const auto& [state, icon] : steps) {
        indicate(state);
        EXPECT_TRUE(showsIcon(icon)) << state;
    }

    call("setMenubar", menubar);
    call("configureWindow", {{"appName", "Other"}});
    indicate("recording");
    EXPECT_EQ(outline(menu()), menubarOutline);
    EXPECT_TRUE(showsIcon("warning"));

    call("setMenubar");
    EXPECT_EQ(outline(menu()) + tray().toolTip(), "");
    EXPECT_TRUE(showsIcon("idle"));
}

TEST_F(StatusBar, KeepsSettingsAndQuitToItself) {
    EXPECT_EQ(menu().actions().first()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    menu().actions().first()->trigger();
    EXPECT_TRUE(window.isVisible());
    menu().actions().last()->trigger();
    EXPECT_TRUE(workspace.terminated);
    EXPECT_THAT(takeEvents(), IsEmpty());
}

TEST_F(StatusBar, ReportsClicksAndItsOwnOpeningOnly) {
    call("setMenubar", menubar);
    QAction* parent = menu().actions().at(4);
    menu().popup({});
    parent->menu()->popup({});
    parent->trigger();
    parent->menu()->actions().first()->trigger();
    menu().actions().at(2)->trigger();

    const auto clicked = [](const char* id) { return Json{{"menubarAction", {{"id", id}}}}; };
    EXPECT_THAT(takeEvents(),
                ElementsAre(Json{{"menubarWillOpen", nullptr}}, clicked("inner"), clicked("rd")));
    EXPECT_EQ(outline(menu()), menubarOutline);
}

// The offscreen platform has no tray, so every look finds the item without a place.
TEST_F(StatusBar, IsReinstalledAsItWasASecondAfterWaking) {
    call("setMenubar", menubar);
    const QPointer<const QSystemTrayIcon> before = &tray();
    Q_EMIT workspace.woke();
    clock.advance(999ms);
    EXPECT_TRUE(before);
    clock.advance(1ms);
    EXPECT_FALSE(before);
    EXPECT_EQ(outline(menu()), menubarOutline);
    EXPECT_EQ(tray().toolTip(), "Look");
    EXPECT_TRUE(showsIcon("warning") && tray().isVisible());
}

} // namespace
} // namespace tovrin::test
