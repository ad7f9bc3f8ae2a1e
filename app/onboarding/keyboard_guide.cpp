/*
 * Draws a looping picture of a phone's settings being tapped through, with a breadcrumb and a
 * caption for the current step. KbGuideScript turns a time in seconds into a frame of positions,
 * opacities and progress values; KbGuidePhone keeps one such frame and paints it.
 * KeyboardSetupAnimation feeds the phone the time elapsed since it was shown, and KeyboardGuide
 * sets that animation in a column. The finger's path, the event times and the drawn coordinates
 * are separate numbers that have to agree, so moving a switch or button means moving the finger's
 * keyframes as well.
 */
#include "app/onboarding/keyboard_guide.h"

#include "app/l10n/localizations.h"
#include "app/ui/icons.h"
#include "app/ui/motion.h"
#include "app/ui/orb_painting.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tovrin {
namespace {

constexpr Icon micIcon{0xe029};
constexpr Icon waveIcon{0xe1b8};
constexpr Icon keyboardIcon{0xe312};
constexpr Icon chevronRight{0xe5cc};
constexpr Icon chevronLeft{0xe5cb};
constexpr Icon checkIcon{0xe5ca};

// The entries are filled by position, so every language must list its strings in the order of
// KbGuideStrings' fields; two swapped strings would still compile and show up as wrong labels.
// "en" has to stay, as it is the fallback for languages without an entry.
const QHash<QString, KbGuideStrings>& stringTable() {
    // The phone's own words in each language; the second platform's are its own settings' wording.
    static const QHash<QString, KbGuideStrings> table{
        {"en",
         {"Settings", "Apps", "Microphone", "Speech Recognition", "Keyboards", "Allow Full Access",
          "Allow Full Access for “%@” Keyboards?", "Allow", "Don’t Allow", "Settings", "System", "Keyboard",
          "On-screen keyboard", "Attention",
          "This input method may be able to collect all the text you type, including personal data like "
          "passwords and credit card numbers. It comes from the app %1$s. Use this input method?",
          "Note: After a reboot, this app can't start until you unlock your phone", "Cancel", "OK",
          "Choose input method"}},
        {"ko",
         {"설정", "앱", "마이크", "음성 인식", "키보드", "전체 접근 허용",
          "“%@” 키보드에 전체 접근을 허용하겠습니까?", "허용", "허용 안 함", "설정", "시스템", "키보드",
          "화면 키보드", "주의",
          "이 입력 방법을 사용하면 비밀번호와 신용카드 번호 등 개인 정보를 포함하여 입력하는 모든 텍스트가 수집될 수 "
          "있습니다. 이 입력 방법은 %1$s 앱에서 제공합니다. 이 입력 방법을 사용하시겠습니까?",
          "참고: 재부팅 후에는 휴대전화를 잠금 해제해야 이 앱을 시작할 수 있습니다", "취소", "확인",
          "입력 방법 선택"}},
        {"ja",
         {"設定", "アプリ", "マイク", "音声認識", "キーボード", "フルアクセスを許可",
          "“%@”キーボードにフルアクセスを許可しますか?", "許可", "許可しない", "設定", "システム",
          "キーボード", "画面キーボード", "注意",
          "この入力方法を使用すると、パスワードやクレジットカード番号などの個人データを含め、入力したすべてのテキスト"
          "が収集される可能性があります。これは %1$s アプリの機能です。この入力方法を使用しますか?",
          "注: 再起動後、スマートフォンのロックを解除するまでこのアプリは起動できません", "キャンセル", "OK",
          "入力方法の選択"}},
        {"zh",
         {"设置", "App", "麦克风", "语音识别", "键盘", "允许完全访问", "允许“%@”键盘完全访问吗?", "允许",
          "不允许", "设置", "系统", "键盘", "屏幕键盘", "注意",
          "此输入法可能会收集您输入的所有文字，包括密码和信用卡号等个人数据。它来自 %1$s 应用。要使用此输入法吗?",
          "注意：重新启动后，您必须先解锁手机，然后才能启动此应用", "取消", "确定", "选择输入法"}},
        {"es",
         {"Ajustes", "Apps", "Micrófono", "Reconocimiento de voz", "Teclados", "Permitir acceso total",
          "¿Permitir acceso total para los teclados “%@”?", "Permitir", "No permitir", "Ajustes", "Sistema",
          "Teclado", "Teclado en pantalla", "Atención",
          "Es posible que este método de entrada recopile todo el texto que escribas, incluidos datos personales "
          "como contraseñas y números de tarjetas de crédito. Procede de la aplicación %1$s. ¿Quieres usar este "
          "método de entrada?",
          "Nota: Después de reiniciar, esta aplicación no se iniciará hasta que desbloquees el teléfono",
          "Cancelar", "Aceptar", "Seleccionar método de entrada"}},
        {"fr",
         {"Réglages", "Apps", "Micro", "Reconnaissance vocale", "Claviers", "Autoriser l’accès complet",
          "Autoriser l’accès complet pour les claviers « %@ » ?", "Autoriser", "Refuser", "Paramètres",
          "Système", "Clavier", "Clavier à l'écran", "Attention",
          "Ce mode de saisie est susceptible de collecter tout ce que vous saisissez, y compris vos données "
          "personnelles telles que les mots de passe et les numéros de carte de paiement. Il provient de "
          "l'application %1$s. Voulez-vous vraiment l'activer ?",
          "Remarque : Après un redémarrage, vous devez déverrouiller votre téléphone pour lancer cette application",
          "Annuler", "OK", "Sélectionner le mode de saisie"}},
        {"de",
         {"Einstellungen", "Apps", "Mikrofon", "Spracherkennung", "Tastaturen", "Vollen Zugriff erlauben",
          "Vollen Zugriff für „%@“-Tastaturen erlauben?", "Erlauben", "Nicht erlauben", "Einstellungen",
          "System", "Tastatur", "Bildschirmtastatur", "Achtung",
          "Diese Eingabemethode kann den gesamten von dir eingegebenen Text erfassen, einschließlich personenbezogener "
          "Daten wie Passwörter und Kreditkartennummern. Sie ist Teil der App %1$s. Möchtest du diese "
          "Eingabemethode verwenden?",
          "Hinweis: Nach einem Neustart kann diese App erst gestartet werden, wenn du dein Smartphone entsperrst",
          "Abbrechen", "OK", "Eingabemethode wählen"}},
        {"pt",
         {"Ajustes", "Apps", "Microfone", "Reconhecimento de Fala", "Teclados", "Permitir Acesso Total",
          "Permitir Acesso Total aos Teclados “%@”?", "Permitir", "Não Permitir", "Configurações", "Sistema",
          "Teclado", "Teclado na tela", "Atenção",
          "Este método de entrada pode coletar todo o texto que você digita, incluindo dados pessoais como senhas e "
          "números de cartão de crédito. Ele vem do app %1$s. Usar este método de entrada?",
          "Observação: após a reinicialização, só será possível iniciar este app quando o smartphone for "
          "desbloqueado",
          "Cancelar", "OK", "Escolher método de entrada"}},
    };
    return table;
}

/// 0 up to a, 1 from b on, the cubic ease-in-out between.
double ease(double a, double b, double x) {
    // These two exits also guard the division below: with a equal to b, one of them applies to
    // every x.
    if (x <= a)
        return 0;
    if (x >= b)
        return 1;
    // Built once, on the first call. The curve is symmetric, so half the time gives half the
    // value.
    static const QEasingCurve curve = [] {
        QEasingCurve inOut(QEasingCurve::BezierSpline);
        inOut.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return inOut;
    }();
    return curve.valueForProgress((x - a) / (b - a));
}

// The second control point lies above 1, so the result passes 1 before it settles there. Use it
// for sizes that may overshoot, not for opacities.
double backEaseOut(double x) {
    static const QEasingCurve curve = [] {
        QEasingCurve back(QEasingCurve::BezierSpline);
        back.addCubicBezierSegment(QPointF(0.175, 0.885), QPointF(0.32, 1.275), QPointF(1, 1));
        return back;
    }();
    return curve.valueForProgress(std::clamp(x, 0.0, 1.0));
}

struct Keyframe {
    double time = 0;
    QPointF position;
};

// Positions are relative to the phone's screen, 276 by 304, and times must ascend. Two keys with
// the same position make the finger rest, and the taps in frameAt fall into these rests. It starts
// below the screen's lower edge, then visits the keyboards row (y 140 to 184), the first switch,
// the second switch and the middle of the alert's left button.
constexpr std::array<Keyframe, 8> fingerKeys{{
    {0.5, {250, 330}},
    {1.05, {138, 164}},
    {1.9, {138, 164}},
    {2.45, {225, 76}},
    {3.1, {225, 76}},
    {3.6, {225, 120}},
    {4.3, {225, 120}},
    {4.9, {80, 218}},
}};

// Holds the first position before the path begins and the last one after it ends. In between, the
// first key later than x closes the segment: at 0.775, halfway from 0.5 to 1.05, the finger is
// halfway between (250, 330) and (138, 164), at (194, 247).
QPointF fingerAt(double x) {
    if (x <= fingerKeys.front().time)
        return fingerKeys.front().position;
    for (std::size_t i = 1; i < fingerKeys.size(); ++i) {
        if (x < fingerKeys[i].time) {
            const Keyframe& from = fingerKeys[i - 1];
            const Keyframe& to = fingerKeys[i];
            const double k = ease(from.time, to.time, x);
            return from.position + (to.position - from.position) * k;
        }
    }
    return fingerKeys.back().position;
}

struct MockColours {
    QColor background, surface, text, secondary, separator, switchOn, switchOff, knob, white, tint, alert,
        highlight;
};

// Both sets are filled by position in the order of the fields above, so a new colour needs its
// place in each of them.
MockColours mockColours(bool dark) {
    if (dark)
        return {Qt::black,          QColor(28, 28, 30),   Qt::white,          QColor(141, 141, 147),
                QColor(56, 56, 58), QColor(48, 209, 88),  QColor(57, 57, 61), Qt::white,
                Qt::white,          QColor(10, 132, 255), QColor(44, 44, 46), QColor(58, 58, 60)};
    return {QColor(242, 242, 247),
            Qt::white,
            Qt::black,
            QColor(138, 138, 142),
            QColor(209, 209, 214),
            QColor(52, 199, 89),
            QColor(233, 233, 234),
            Qt::white,
            Qt::white,
            QColor(0, 122, 255),
            QColor(242, 242, 242),
            QColor(209, 209, 214)};
}

// Works on a copy, so the caller's base font stays as it is. The size is rounded and held to at
// least 1, as Qt accepts only pixel sizes above 0.
QFont sized(QFont font, double size, int weight = 400) {
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// `value` runs from 0 for off to 1 for on and moves both the track's colour and the knob. The knob
// travels 18 units: for a track at x 206 its left edge goes from 208 to 226, which leaves 2 units
// free at either end. The darker circle drawn first, one unit lower, is its shadow.
void drawSwitch(QPainter& painter, QPointF topLeft, double value, const MockColours& c) {
    const QRectF track(topLeft, QSizeF(46, 28));
    painter.setPen(Qt::NoPen);
    painter.setBrush(mixColours(c.switchOff, c.switchOn, value));
    painter.drawRoundedRect(track, 14, 14);
    const double x = track.left() + 2 + value * (46 - 28);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(QRectF(x, track.top() + 3, 24, 24));
    painter.setBrush(c.knob);
    painter.drawEllipse(QRectF(x, track.top() + 2, 24, 24));
}

void drawTile(QPainter& painter, QRectF tile, const QColor& colour, Icon icon) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(tile, 6, 6);
    paintIcon(painter, icon, tile, 18, Qt::white);
}

void drawPlaceholder(QPainter& painter, QRectF bar, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Half the height as radius gives the bar fully round ends.
    painter.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);
}

void drawNavigation(QPainter& painter, const QFont& base, const MockColours& c, const QString& backLabel,
                    const QString& title) {
    paintIcon(painter, chevronLeft, QRectF(4, 8, 24, 28), 24, c.tint);
    painter.setFont(sized(base, 14));
    painter.setPen(c.tint);
    painter.drawText(QRectF(26, 8, 90, 28), Qt::AlignVCenter | Qt::AlignLeft, backLabel);
    painter.setFont(sized(base, 15, 600));
    painter.setPen(c.text);
    // The title's box is centred on x 138, the middle of the 276-wide screen, whatever the length
    // of the back label.
    painter.drawText(QRectF(70, 8, 136, 28), Qt::AlignCenter, title);
}

} // namespace

// The match is exact, so a code with a region added falls back to English. The reference stays
// valid, as the table is never destroyed before the program ends.
const KbGuideStrings& KbGuideStrings::of(const QString& languageCode) {
    const auto& table = stringTable();
    const auto found = table.find(languageCode);
    return found == table.end() ? table.find("en").value() : found.value();
}

QString KbGuideScript::shortName(const QString& languageCode) {
    return languageCode == "ko" ? QStringLiteral("토브린") : QStringLiteral("Tovrin");
}

QString KbGuideScript::longName(const QString& languageCode) {
    return languageCode == "ko" ? QStringLiteral("토브린 음성 입력")
                                : QStringLiteral("Tovrin voice keyboard");
}

// The place in the list is the step's number: the phone picks the caption with stepIndex and
// treats the last entry as the finish. On iOS the five entries match the steps 0 to 4 of frameAt.
QStringList KbGuideScript::captions(const AppLocalizations& t, const QString& languageCode) const {
    const KbGuideStrings& s = KbGuideStrings::of(languageCode);
    if (platform_ == KbGuidePlatform::ios)
        return {t.tapOption(s.keyboards), t.turnOnOption(shortName(languageCode)),
                t.turnOnOption(s.allowFullAccess), t.tapOption(s.allow), t.allSetComeBack()};
    return {t.turnOnOption(longName(languageCode)), t.tapOption(s.androidOk),
            t.chooseOption(longName(languageCode)), t.allSetComeBack()};
}

QString KbGuideScript::breadcrumb(const KbGuideFrame& frame, const QString& languageCode) const {
    const KbGuideStrings& s = KbGuideStrings::of(languageCode);
    if (platform_ != KbGuidePlatform::ios)
        return QStringList{s.androidSettings, s.androidSystem, s.androidKeyboard, s.androidOnScreenKeyboard}
            .join(" › ");
    // The path changes halfway through the cross-fade, at 1.65 s, when the second screen becomes
    // the stronger one.
    if (frame.screenTransition < 0.5)
        return QStringList{s.settings, s.apps, shortName(languageCode)}.join(" › ");
    return s.settings + " › … › " + shortName(languageCode) + " › " + s.keyboards;
}

// Depends on nothing but the time, so any moment can be drawn without playing what comes before
// it. The ranges below are seconds into the loop, and they overlap on purpose where one change
// leads into the next: the new screen begins to show at 1.45 while the tapped row is still lit
// until 1.6.
KbGuideFrame KbGuideScript::frameAt(double t) {
    // A negative time counts as 0; a later one wraps round to the start of the loop.
    const double x = std::fmod(std::max(0.0, t), loopSeconds);
    KbGuideFrame frame;
    frame.screenTransition = ease(1.45, 1.85, x);
    frame.finger = fingerAt(x);
    // A product of a rise and a fall: the mark appears by 0.7, stays, and is gone by 5.9.
    frame.tapVisibility = ease(0.45, 0.7, x) * (1 - ease(5.6, 5.9, x));
    // The pulse peaks at 1 on the tap and falls to 0 within 0.18 s on both sides: at 1.29, 0.09 s
    // after the first tap, it is 0.5. The taps lie over a second apart, so at most one can match.
    // A changed tap time has to stay within a rest of the finger.
    for (const double tap : {1.2, 2.65, 3.75, 5.05}) {
        const double d = std::abs(x - tap);
        if (d < 0.18) {
            frame.tapPulse = 1 - d / 0.18;
            break;
        }
    }
    frame.keyboardsRowHighlighted = x >= 1.15 && x < 1.6;
    frame.firstToggle = ease(2.65, 2.9, x);
    frame.secondRowReveal = ease(2.85, 3.15, x);
    // The second switch is tapped at 3.75 but turns only from 5.3, since the alert comes in
    // between and its button is tapped at 5.05.
    frame.secondToggle = ease(5.3, 5.55, x);
    frame.alertOpacity = ease(3.8, 3.98, x) * (1 - ease(5.15, 5.35, x));
    frame.overlay = KbOverlay::alert;
    // Each step's caption stays until shortly after its tap: the tap at 1.2 belongs to step 0,
    // which ends at 1.6, and the one at 5.05 to step 3, which ends at 5.7.
    frame.stepIndex = x < 1.6 ? 0 : x < 3.0 ? 1 : x < 4.0 ? 2 : x < 5.7 ? 3 : 4;
    frame.checkProgress = ease(5.8, 6.2, x);
    frame.fade = 1 - ease(8.5, 9.0, x);
    return frame;
}

// With reduced motion, time picks one of a few fixed moments, each held for stillSeconds, and
// starts over after the last. `elapsed` must not be negative then, as it is converted to an
// unsigned index.
double KbGuideScript::shownTime(double elapsed, bool reducedMotion) {
    if (!reducedMotion)
        return elapsed;
    const auto index = static_cast<std::size_t>(std::floor(elapsed / stillSeconds)) % stillTimes.size();
    return stillTimes.at(index);
}

KbGuidePhone::KbGuidePhone(KbGuidePlatform platform, QWidget* parent) : QWidget(parent), platform_(platform) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Gives the widget a frame and an accessible name before its first paint.
    setTime(0);
}

// The frame is worked out here, not while painting, so a repaint for another reason draws the same
// moment. The accessible name holds all the steps at once, as a reader can't follow the animation,
// and takes up a changed language with the next call.
void KbGuidePhone::setTime(double seconds) {
    time_ = seconds;
    frame_ = KbGuideScript::frameAt(seconds);
    const AppLocalizations& t = localizationsOf(this);
    setAccessibleName(KbGuideScript(platform_).captions(t, t.localeName()).join(" · "));
    update();
}

void KbGuidePhone::paintEvent(QPaintEvent*) {
    const AppLocalizations& t = localizationsOf(this);
    const QString code = t.localeName();
    const KbGuideStrings& s = KbGuideStrings::of(code);
    const KbGuideScript script(platform_);
    const QStringList captions = script.captions(t, code);
    const AppPalette palette = AppPalette::of(this);
    const MockColours c = mockColours(palette.isDark());
    const KbGuideFrame& f = frame_;
    const QString name = KbGuideScript::shortName(code);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Everything below is laid out on a 300 by 400 canvas, scaled evenly to fit and centred. A
    // widget of 360 by 400 gets scale 1, with 30 pixels free on each side.
    const double scale = std::min(width() / 300.0, height() / 400.0);
    painter.translate((width() - 300 * scale) / 2, (height() - 400 * scale) / 2);
    painter.scale(scale, scale);
    // Never below 0.15, so the card dims at the end of the loop instead of vanishing. setOpacity
    // replaces the old value, which is why the parts below multiply painter.opacity() by their
    // own.
    painter.setOpacity(f.fade * 0.85 + 0.15);
    const QFont base = font();

    // The card and the caption.
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.fill);
    painter.drawRoundedRect(QRectF(0, 0, 300, 400), 20, 20);
    const bool lastStep = f.stepIndex == static_cast<int>(captions.size()) - 1;
    const QRectF badge(16, 12 + (66 - 28) / 2.0 - 10, 28, 28);
    painter.setBrush(lastStep ? palette.success : palette.accent);
    painter.drawEllipse(badge);
    // The last step begins at 5.7 and the check at 5.8, so for a moment the badge still shows its
    // number, already on the success colour.
    if (lastStep && f.checkProgress > 0) {
        paintIcon(painter, checkIcon, badge, 18, Qt::white);
    } else {
        painter.setFont(sized(base, 14, 700));
        painter.setPen(lastStep ? QColor(Qt::white) : palette.onAccent);
        painter.drawText(badge, Qt::AlignCenter, QString::number(f.stepIndex + 1));
    }
    const QRectF textBox(54, 12, 300 - 54 - 16, 66);
    painter.setFont(sized(base, 11));
    painter.setPen(palette.textMuted);
    const QString crumb = script.breadcrumb(f, code);
    // The breadcrumb may wrap, so its drawn height decides where the caption starts. The caption's
    // box ends at 86 in any case: below a breadcrumb that ends at 26 it runs from 28 and is 58
    // high.
    const QRectF crumbRect = painter.boundingRect(textBox, Qt::TextWordWrap, crumb);
    painter.drawText(textBox, Qt::TextWordWrap, crumb);
    painter.setFont(sized(base, 17, 700));
    painter.setPen(palette.text);
    painter.drawText(QRectF(textBox.left(), crumbRect.bottom() + 2, textBox.width(), 84 - crumbRect.bottom()),
                     Qt::TextWordWrap, captions.value(f.stepIndex));

    // The phone's screen.
    const QRectF screen(12, 84, 276, 304);
    // From here to the matching restore, drawing is clipped to the rounded screen and measured
    // from its top left corner.
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(screen, 22, 22);
    painter.setClipPath(clip);
    painter.fillRect(screen, c.background);
    painter.translate(screen.topLeft());

    // A row is 44 high, and `y` is its top. Callers place the tile 7 and the switch 8 below that,
    // which centres both in the row.
    const auto row = [&](double y, const QString& label) {
        painter.setFont(sized(base, 14));
        painter.setPen(c.text);
        painter.drawText(QRectF(54, y, 150, 44), Qt::AlignVCenter | Qt::AlignLeft, label);
    };
    const auto separator = [&](double y) {
        painter.fillRect(QRectF(54, y, 276 - 54 - 12, 0.5), c.separator);
    };

    // Between 0 and 1 both screens are drawn, with opacities that add up to 1; at either end one
    // of them is skipped altogether.
    if (f.screenTransition < 1) {
        painter.save();
        painter.setOpacity(painter.opacity() * (1 - f.screenTransition));
        drawNavigation(painter, base, c, s.apps, name);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.surface);
        painter.drawRoundedRect(QRectF(12, 52, 252, 132), 10, 10);
        if (f.keyboardsRowHighlighted) {
            // The highlight is a plain rectangle over the last row, so it is clipped to the list's
            // outline to keep the rounded lower corners. The new clip replaces the screen's, hence
            // the save and restore around it.
            QPainterPath lastRow;
            lastRow.addRoundedRect(QRectF(12, 52, 252, 132), 10, 10);
            painter.save();
            painter.setClipPath(lastRow);
            painter.fillRect(QRectF(12, 140, 252, 44), c.highlight);
            painter.restore();
        }
        drawTile(painter, QRectF(22, 59, 30, 30), QColor(255, 149, 0), micIcon);
        row(52, s.microphone);
        drawSwitch(painter, QPointF(206, 60), 1, c);
        separator(96);
        drawTile(painter, QRectF(22, 103, 30, 30), QColor(142, 142, 147), waveIcon);
        row(96, s.speechRecognition);
        drawSwitch(painter, QPointF(206, 104), 1, c);
        separator(140);
        drawTile(painter, QRectF(22, 147, 30, 30), QColor(142, 142, 147), keyboardIcon);
        row(140, s.keyboards);
        paintIcon(painter, chevronRight, QRectF(230, 140, 24, 44), 20, c.secondary);
        painter.restore();
    }
    if (f.screenTransition > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * f.screenTransition);
        drawNavigation(painter, base, c, name, s.keyboards);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.surface);
        // The list grows to two rows in one step as soon as the second begins to appear; only that
        // row's contents fade in. The first bar below it jumps from y 110 to 154 at the same
        // moment.
        const double rows = f.secondRowReveal > 0 ? 2 : 1;
        painter.drawRoundedRect(QRectF(12, 52, 252, 44 * rows), 10, 10);
        const QRectF tile(22, 59, 30, 30);
        painter.setBrush(QColor(28, 28, 30));
        painter.drawRoundedRect(tile, 7, 7);
        OrbGeometry geometry;
        paintOrbGlyph(painter, tile.adjusted(4, 4, -4, -4), Qt::white, orbGlyph, geometry);
        row(52, name);
        drawSwitch(painter, QPointF(206, 60), f.firstToggle, c);
        if (f.secondRowReveal > 0) {
            painter.save();
            painter.setOpacity(painter.opacity() * f.secondRowReveal);
            separator(96);
            painter.setFont(sized(base, 14));
            painter.setPen(c.text);
            painter.drawText(QRectF(24, 96, 180, 44), Qt::AlignVCenter | Qt::AlignLeft, s.allowFullAccess);
            drawSwitch(painter, QPointF(206, 104), f.secondToggle, c);
            painter.restore();
        }
        drawPlaceholder(painter, QRectF(24, 52 + 44 * rows + 14, 200, 6), c.separator);
        drawPlaceholder(painter, QRectF(24, 52 + 44 * rows + 26, 140, 6), c.separator);
        painter.restore();
    }
    if (f.alertOpacity > 0) {
        painter.save();
        // The shade carries alertOpacity in its own alpha, at most 81 of 255, so it must be drawn
        // before the painter's opacity is lowered, or the fade would count twice.
        painter.fillRect(QRectF(0, 0, 276, 304),
                         QColor(0, 0, 0, static_cast<int>(255 * 0.32 * f.alertOpacity)));
        painter.setOpacity(painter.opacity() * f.alertOpacity);
        const QRectF dialog(23, 64, 230, 176);
        // The alert settles from 1.08 to its full size as it appears: at half opacity it is 1.04
        // times as large.
        const double zoom = 1.08 - 0.08 * f.alertOpacity;
        // Moving the centre to the origin and back makes the zoom grow from the dialog's middle,
        // not from the screen's corner.
        painter.translate(dialog.center());
        painter.scale(zoom, zoom);
        painter.translate(-dialog.center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.alert);
        painter.drawRoundedRect(dialog, 14, 14);
        painter.setFont(sized(base, 14, 600));
        painter.setPen(c.text);
        // Filled in on a copy, as the strings belong to the shared table.
        painter.drawText(dialog.adjusted(16, 16, -16, -100), Qt::AlignHCenter | Qt::TextWordWrap,
                         QString(s.fullAccessQuestion).replace("%@", name));
        for (int i = 0; i < 3; ++i)
            drawPlaceholder(painter,
                            QRectF(dialog.left() + 30, dialog.top() + 74 + i * 12, i == 2 ? 110 : 170, 5),
                            c.separator);
        painter.fillRect(QRectF(dialog.left(), dialog.bottom() - 44, dialog.width(), 0.5), c.separator);
        painter.fillRect(QRectF(dialog.center().x(), dialog.bottom() - 44, 0.5, 44), c.separator);
        painter.setFont(sized(base, 14));
        painter.setPen(c.tint);
        // The button covers x 23 to 138 and y 196 to 240. The finger's last keyframe, (80, 218),
        // aims at its middle, so the two have to move together.
        painter.drawText(QRectF(dialog.left(), dialog.bottom() - 44, dialog.width() / 2, 44), Qt::AlignCenter,
                         s.allow);
        painter.setFont(sized(base, 14, 600));
        painter.drawText(QRectF(dialog.center().x(), dialog.bottom() - 44, dialog.width() / 2, 44),
                         Qt::AlignCenter, s.dontAllow);
        painter.restore();
    }
    if (lastStep && f.checkProgress > 0) {
        painter.save();
        // The middle of the 276 by 304 screen. The circles and the icon below are drawn around the
        // origin, so they grow from that point.
        const QPointF centre(138, 152);
        painter.setOpacity(painter.opacity() * f.checkProgress);
        painter.translate(centre);
        // Starts at 0.6, passes full size because of the curve's overshoot and ends at exactly 1.
        const double grow = 0.6 + 0.4 * backEaseOut(f.checkProgress);
        painter.scale(grow, grow);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 50));
        painter.drawEllipse(QRectF(-32, -30, 64, 64));
        painter.setBrush(palette.success);
        painter.drawEllipse(QRectF(-32, -32, 64, 64));
        paintIcon(painter, checkIcon, QRectF(-20, -20, 40, 40), 40, Qt::white);
        painter.restore();
    }
    painter.restore();

    // The tap mark, over everything.
    if (f.tapVisibility > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * f.tapVisibility);
        // The screen's offset and clip ended with the restore above, so the finger's position is
        // moved back onto the card, and the mark may reach past the screen's edge.
        const QPointF at = f.finger + screen.topLeft();
        const double p = f.tapPulse;
        // The mark shrinks from 15 to 12 as a tap peaks, as if pressed.
        const double r = 15 - 3 * p;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 51));
        painter.drawEllipse(at, r + 1.5, r + 1.5);
        painter.setBrush(QColor(255, 255, 255, 204));
        painter.drawEllipse(at, r, r);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 0, 85), 1.5));
        painter.drawEllipse(at, r, r);
        // The ring widens and brightens towards the tap and goes back after it: its radius is 17
        // at half pulse and 19 at the peak.
        if (p > 0) {
            painter.setPen(QPen(QColor(255, 255, 255, static_cast<int>(255 * 0.85 * p)), 2.5));
            painter.drawEllipse(at, r + 7 * p, r + 7 * p);
        }
        painter.restore();
    }
}

KeyboardSetupAnimation::KeyboardSetupAnimation(KbGuidePlatform platform, QWidget* parent)
    : QWidget(parent), phone_(new KbGuidePhone(platform)) {
    setObjectName("kb.motion");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the phone to the layout also makes this widget its parent, which then deletes it.
    layout->addWidget(phone_);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Gives the phone the picture that suits the motion setting before the ticker has run.
    phone_->setTime(KbGuideScript::shownTime(0, reducedMotion()));
}

// Stops the animation for good: nothing here clears frozen_, so a later show event leaves the
// chosen moment in place.
void KeyboardSetupAnimation::showAt(double elapsed) {
    frozen_ = true;
    ticker_.cancel();
    phone_->setTime(KbGuideScript::shownTime(elapsed, reducedMotion()));
}

void KeyboardSetupAnimation::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A show event can come while the ticker is still running; a second start would throw the
    // animation back to its beginning.
    if (frozen_ || ticker_)
        return;
    Clock& clock = animationClock();
    // Taken anew on each start, so the guide begins with the first step whenever it is shown
    // again.
    const Duration start = clock.monotonic();
    ticker_ = clock.every(frameInterval, [this, &clock, start] {
        const double elapsed = std::chrono::duration<double>(clock.monotonic() - start).count();
        // The motion setting is read on every tick, so a change takes effect at once. The ticker
        // is needed with reduced motion too, as it moves from one still to the next.
        phone_->setTime(KbGuideScript::shownTime(elapsed, reducedMotion()));
    });
}

void KeyboardSetupAnimation::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Spares the repaints while nobody can see them.
    ticker_.cancel();
}

KeyboardGuide::KeyboardGuide(KbGuidePlatform platform, QWidget* parent)
    : QWidget(parent), animation_(new KeyboardSetupAnimation(platform)) {
    setObjectName("kb.guide");
    animation_->setMaximumWidth(360);
    animation_->setMinimumHeight(300);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The column takes ownership of the animation for this widget, as it was created without a
    // parent.
    column->addWidget(animation_, 0, Qt::AlignHCenter);
    column->addSpacing(12);
}

} // namespace tovrin
