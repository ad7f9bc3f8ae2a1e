// Renders a page made of every component into PNG files, for looking at: in both palettes, at the
// window's smallest and usual sizes, in English, German and Korean. With QT_SCALE_FACTOR=2 it shows how
// sharp they stay. It also measures how long one frame of the voice orb takes to paint.
//
//     QT_QPA_PLATFORM=offscreen build/tests/bin/ui_gallery /tmp/gallery
#include "app/l10n/localizations.h"
#include "app/ui/app_style.h"
#include "app/ui/disclosure.h"
#include "app/ui/dropdown.h"
#include "app/ui/empty_state.h"
#include "app/ui/field_frame.h"
#include "app/ui/key_cap.h"
#include "app/ui/notice.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/segmented_toggle.h"
#include "app/ui/setting_row.h"
#include "app/ui/settings_section.h"
#include "app/ui/stacks.h"
#include "app/ui/status_dot.h"
#include "app/ui/term_chip.h"
#include "app/ui/text.h"
#include "app/ui/text_field.h"
#include "app/ui/toast.h"
#include "app/ui/toggle_switch.h"
#include "app/ui/voice_orb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTextStream>
#include <QTimer>
#include <QToolTip>

#include <cstdio>

using namespace tovrin;

namespace {

// The body runs once before the clock is read, so settle() without an argument still handles the
// events that are already waiting. With a time given it keeps polling, which lets timers,
// animations and late layouts advance before a picture is taken.
void settle(int milliseconds = 0) {
    QElapsedTimer timer;
    timer.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (timer.elapsed() < milliseconds);
}

// The value type of the drop-down and the two-part toggle below. Their callbacks ignore it, so a
// choice changes nothing outside the control.
enum class Mode { hold, toggle };

// Sets content in by 20 px at the sides and 16 px below, with nothing above. The layout makes
// content a child of the new box, and the box itself has no parent until the caller places it.
QWidget* padded(QWidget* content) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(20, 0, 20, 16);
    layout->addWidget(content);
    return box;
}

// Builds the whole page in one expression and returns it without a parent; render() hands it to a
// layout, which takes it over. The listening orb receives the address of level, so the notifier
// has to outlive the page.
PageScaffold* galleryPage(const AppLocalizations& t, const ValueNotifier<double>& level) {
    auto* keyChoice =
        new Dropdown<int>({{61, "Right Option"}, {58, "Left Option"}, {63, "fn"}}, 61, [](int) {});
    // render() looks this drop-down up by name to give it the focus and uses the result unchecked,
    // so the two strings must stay the same.
    keyChoice->setObjectName("dictation.hotkey");
    auto* holdMode = new Dropdown<Mode>(
        {{Mode::hold, t.holdToTalk()}, {Mode::toggle, t.toggleModeDescription()}}, Mode::hold, [](Mode) {});
    // Also looked up by name in render(), which opens this one's menu for a picture.
    holdMode->setObjectName("dictation.holdMode");
    auto* method = new SegmentedToggle<Mode>(
        {{Mode::hold, t.holdToTalk()}, {Mode::toggle, t.toggleModeDescription()}}, Mode::toggle, [](Mode) {});
    // The selected value is fixed, so the pictures in the light palette show "dark" chosen as
    // well.
    auto* appearance = new SegmentedToggle<QString>(
        {{"system", t.appearanceSystem()}, {"light", t.light()}, {"dark", t.dark()}}, "dark",
        [](const QString&) {});
    auto* disabledSection =
        new SettingsSection(t.advanced(), {
                                              new SettingRow(t.openAtLogin(), t.staysInMenuBar(),
                                                             new ToggleSwitch(
                                                                 true, [](bool) {}, t.openAtLogin())),
                                          });
    // Turned off here and placed last on the page, so the bottom pictures show how a disabled
    // section looks beside the live ones.
    disabledSection->setRowsEnabled(false);
    // Variants stand side by side for comparison: a save button with a callback and one without,
    // term chips with and without one, and orbs of 20, 24, 48 and 104 px, of which only the
    // largest is given an overlay. The texts come from t, so line breaks and row heights differ
    // between languages.
    auto* page = new PageScaffold(
        {.title = t.dictation(),
         .action = new IconActionButton(icons::history, t.viewHistory(), [] {}),
         .subtitle = t.holdAndSpeakIntro(),
         .banner = new Notice(t.permissionNeededMicrophone(), BannerTone::warning,
                              new SecondaryButton(t.allowMicrophone(), [] {}))},
        {
            new SettingsSection(
                t.dictation(),
                {
                    new SettingRow({.title = t.dictationKey(),
                                    .subtitle = t.letGoHint() + " " + t.selectTextToRewriteHint(),
                                    .trailing = Row({new KeyCap("⌥"), keyChoice}),
                                    .below = holdMode}),
                    new SettingRow(t.dictationMethod(), {}, method),
                    new SettingRow(t.appearance(), t.darkDefault(), appearance),
                    new SettingRow(t.recordingSounds(), {},
                                   new ToggleSwitch(
                                       true, [](bool) {}, t.recordingSounds())),
                    new SettingRow(t.whisperMode(), t.whisperModeDescription(),
                                   new ToggleSwitch(
                                       false, [](bool) {}, t.whisperMode())),
                    new SettingRow(t.microphone(), {},
                                   new Dropdown<QString>(
                                       {{"", t.systemDefault()}, {"usb", "USB Audio Device"}}, "",
                                       [](const QString&) {}, 180)),
                }),
            new SettingsSection(
                {.title = t.speechRecognition(),
                 .subtitle = t.languageSpeakIfMix(),
                 .trailing = new SecondaryButton(
                     t.change(), [] {}, icons::tune)},
                {
                    new SettingRow({.title = t.onDeviceDictation(),
                                    .subtitle = t.onDeviceDictationNote(t.thisMac()),
                                    .leading = new StatusDot(ColourRole::success, 8)}),
                    new Disclosure(t.advancedEngineFiles(),
                                   padded(Column({new Text(captionStyle, t.dictationFileBin()),
                                                  new FieldFrame(new TextField(t.dictationFileBin()))})),
                                   true),
                }),
            new SettingsSection(
                t.dictionary(),
                {
                    new SettingRow({.title = t.dictionaryIntro(),
                                    .below = Row({new TermChip("Claude Code", [] {}),
                                                  new TermChip(
                                                      "Tovrin", [] {}, {}, true),
                                                  new TermChip("Kubernetes-Operator-Lebenszyklus", [] {}),
                                                  new TermChip("토브린")})}),
                    new EmptyState(icons::menuBook, t.dictionaryEmpty(), t.addNamesTermsOften(),
                                   new PrimaryButton(
                                       t.addWord(), [] {}, icons::add)),
                }),
            new Notice(t.couldNotPolishPasted(), BannerTone::error, new SecondaryButton(t.tryAgain(), [] {})),
            new Notice(t.apiKeySaved("OpenAI"), BannerTone::success),
            new Notice(t.downloadModelOnceHint(), BannerTone::info, nullptr,
                       new PrimaryButton(
                           t.downloadOfflineDictation("1.6 GB"), [] {}, icons::download)),
            Row({new PrimaryButton(t.save(), [] {}), new PrimaryButton(t.save(), {}),
                 new SecondaryButton(t.cancel(), [] {}),
                 new SecondaryButton(
                     t.copy(), [] {}, icons::contentCopy),
                 new IconActionButton(
                     icons::settings, t.openSettingsLabel(), [] {}, true),
                 new IconActionButton(icons::refresh, t.tryAgain(), [] {})}),
            Row({new VoiceOrb(20, OrbState::listening, ColourRole::success, &level),
                 new VoiceOrb(24, OrbState::thinking), new VoiceOrb(48, OrbState::idle),
                 new VoiceOrb(104, OrbState::idle, ColourRole::accent, nullptr, VoiceOrb::Overlay{})},
                24),
            disabledSection,
        });
    page->setObjectName("gallery");
    return page;
}

// One combination to render. paletteName only goes into the file names, while palette supplies the
// colours; it is a borrowed pointer, and main() points it at the global palettes.
struct Shot {
    QString language;
    const char* paletteName;
    const AppPalette* palette;
    QSize size;
};

// A failed write is reported on stderr and the run goes on, so one bad path does not cost the
// remaining pictures. The exit code does not show it.
void save(const QImage& image, const QString& path) {
    if (!image.save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

// On a real display, what the window system shows, translucent corners included.
void saveScreen(const QWidget* widget, const QString& path) {
    // Other platforms, offscreen among them, get no "-screen" files.
    if (QGuiApplication::platformName() != "xcb")
        return;
    // The 8 px added on each side bring in what lies around the window, so the corners can be
    // judged against it.
    const QRect area = widget->frameGeometry().adjusted(-8, -8, 8, 8);
    // Window id 0 means the screen itself, so the rectangle is given in screen coordinates, which
    // the frame geometry of a top-level widget already uses.
    save(QGuiApplication::primaryScreen()
             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
             .toImage(),
         path);
}

// Takes one shot through a fixed sequence: the page at its top, middle and bottom, then the open
// menu, then a tooltip. Each step starts from the scroll position and focus the one before left,
// so their order matters. The window lives on the stack and takes the page with it on return.
void render(const Shot& shot, const QString& folder, const QString& suffix) {
    // The result is dereferenced without a test, so shot.language has to be a code that
    // matchLanguageCode() knows; main() passes en, de and ko.
    const LanguageOption option{*matchLanguageCode(shot.language)};
    const AppLocalizations& t = lookupAppLocalizations(option.language);
    // Declared before the window on purpose: locals are destroyed in reverse order, so the orb
    // that points at this notifier is gone before the notifier is.
    ValueNotifier<double> level(0.6);
    QWidget window;
    window.setObjectName("window");
    setLocalizationScope(window, option);
    // main() starts with the light look and one process renders both palettes, so every shot sets
    // the window's palette and the application's to its own.
    setPaletteScope(window, *shot.palette);
    setApplicationPalette(*shot.palette);
    window.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    PageScaffold* page = galleryPage(t, level);
    layout->addWidget(page);
    window.resize(shot.size);
    window.show();
    window.activateWindow();
    // A widget gets the focus only in an active window, so showing and activating have 100 ms to
    // be handled before the focus is set below.
    settle(100);
    // The ring shows for focus that the keyboard moved.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // sendEvent() delivers the key before it returns, so the key press is already known when
    // setFocus() runs on the next line.
    QApplication::sendEvent(&window, &tab);
    page->findChild<QWidget*>("dictation.hotkey")->setFocus(Qt::TabFocusReason);
    settle(400);
    // The first arg() fills %1 to %3 together, and each later one fills the lowest number left.
    // German in the dark palette at 880 by 600 with the suffix "@2x" gives
    // "gallery/de-dark-880x600@2x", to which each picture adds its own ending.
    const QString stem = QString("%1/%2-%3-%4x%5%6")
                             .arg(folder, shot.language, shot.paletteName)
                             .arg(shot.size.width())
                             .arg(shot.size.height())
                             .arg(suffix);
    save(window.grab().toImage(), stem + "-top.png");

    // Half of the scroll range, not of the page's height. On a page that fits its window the
    // maximum is 0 and this picture equals the top one.
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum() / 2);
    settle(200);
    save(window.grab().toImage(), stem + "-middle.png");
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    // Shown only after the top and middle pictures are taken, so that it covers nothing in them.
    showToast(page, t.addedDictionary("Claude Code"), icons::checkCircleOutline, t.undo(), [] {});
    settle(400);
    save(window.grab().toImage(), stem + "-bottom.png");

    // The menu of a drop-down, and a tooltip.
    auto* dropdown = page->findChild<DropdownBase*>("dictation.holdMode");
    // The page still stands at its end, while this drop-down belongs to the first section, so it
    // is scrolled back into view before its menu opens.
    page->ensureWidgetVisible(dropdown);
    dropdown->openMenu();
    settle(100);
    // Without a menu its two pictures are left out and the rest of the shot goes on.
    if (QMenu* menu = dropdown->menu()) {
        save(menu->grab().toImage(), stem + "-menu.png");
        saveScreen(menu, stem + "-menu-screen.png");
        menu->close();
    }
    // Searched by type alone. It does not matter which button turns up, as both the position and
    // the text of the tooltip are read from it.
    auto* action = page->findChild<IconActionButton*>();
    QToolTip::showText(action->mapToGlobal(QPoint(16, 40)), action->toolTip(), action);
    settle(100);
    // QToolTip gives no access to the widget it shows, so the tooltip is found among the top-level
    // widgets by the name of Qt's private class. The visibility test passes over one that is no
    // longer on screen.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) {
            save(widget->grab().toImage(), stem + "-tooltip.png");
            saveScreen(widget, stem + "-tooltip-screen.png");
        }
    }
    // Hidden, with the pending events handled, before the window goes away, so that the tooltip
    // does not reach into the next shot.
    QToolTip::hideText();
    settle();
}

// Times the motion, the wave update, the clearing of the canvas and the painting together, into an
// image in memory, so neither a window nor a display takes part in the figure.
void measureOrb() {
    QTextStream out(stdout);
    for (const int size : {24, 104}) {
        // The image has twice the pixels in each direction, 48 by 48 for size 24. With the ratio
        // set to 2 the painter still works in the logical 24 by 24.
        QImage canvas(QSize(size, size) * 2, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(2);
        OrbMotion motion(OrbState::listening);
        motion.setLevel(0.7);
        OrbWaveState wave;
        // Kept outside the loop together with wave, so work that is done once and reused, such as
        // the colour ramp, is spread over the 2000 frames instead of being paid in each.
        OrbGeometry geometry;
        const QColor colour(0x4F5BD5);
        constexpr int frames = 2000;
        QElapsedTimer timer;
        timer.start();
        for (int frame = 0; frame < frames; ++frame) {
            // A fixed step keeps the motion the same however fast the machine paints: 2000 frames
            // make about 33 seconds of it.
            motion.step(1.0 / 60);
            wave.update(motion);
            // Without this each frame would be drawn over the last one and the picture would fill
            // up.
            canvas.fill(Qt::transparent);
            QPainter painter(&canvas);
            paintOrbRings(painter, QRectF(0, 0, size, size), wave, colour, orbParamsForSize(size), geometry);
        }
        // Nanoseconds become microseconds and are divided by the number of frames: 100 ms in total
        // is 100000 µs, or 50.0 µs per frame.
        out << "orb " << size << " px at scale 2: "
            << QString::number(static_cast<double>(timer.nsecsElapsed()) / 1e3 / frames, 'f', 1)
            << " µs per frame\n";
    }
}

} // namespace

// With "--bench" only the orb is measured. Otherwise the first argument names the output folder,
// "gallery" by default, and three languages, two palettes and two sizes give twelve shots,
// followed by the measurement.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    installAppLook(lightPalette);
    if (argc > 1 && QString(argv[1]) == "--bench") {
        measureOrb();
        return 0;
    }
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("gallery");
    // Creates missing parent folders too and accepts a folder that exists. If it fails, the
    // messages from save() tell.
    QDir().mkpath(folder);
    // Any ratio above 1 gets the suffix, so a scaled run into the same folder leaves the pictures
    // of a plain one in place.
    const QString suffix = application.devicePixelRatio() > 1 ? "@2x" : "";
    for (const char* language : {"en", "de", "ko"}) {
        for (const auto& [name, palette] :
             {std::pair{"light", &lightPalette}, std::pair{"dark", &darkPalette}}) {
            for (const QSize size : {QSize(760, 520), QSize(880, 600)})
                render({language, name, palette, size}, folder, suffix);
        }
    }
    measureOrb();
    return 0;
}
