/*
 * Describes a Mac keyboard as one table of rows and uses it both to put a key's position into
 * words and to draw that key being pressed. The words come from searching the bottom two rows for
 * the hotkey's code and looking at its neighbour on the side of the space bar. For the picture, a
 * time is first turned into a `KeyPressFrame` of plain progress values, which the painter then
 * applies to rectangles laid out from the same table. Timing and drawing meet only in that frame,
 * so either can change without the other as long as the ranges of its fields hold.
 */
#include "app/onboarding/keyboard_illustration.h"

#include "app/l10n/localizations.h"
#include "app/ui/motion.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tovrin {
namespace {

constexpr double keyboardUnits = 15;
constexpr double gap = 0.12;
constexpr std::array rowHeights{0.55, 1.0, 1.0, 1.0, 1.0, 1.0};
// Must equal the sum of `rowHeights` (0.55 + 5 × 1.0), since the fit and the vertical centring use
// it instead of adding up the rows.
constexpr double rowHeightSum = 5.55;

DiagramKey blank(double width = 1) {
    return {width, {}, std::nullopt, std::nullopt};
}

void addBlanks(DiagramRow& row, int count) {
    for (int i = 0; i < count; ++i)
        row.push_back(blank());
}

// The widths in every row add up to 15, the value of `keyboardUnits`; the last row is 1 + 1 + 1 +
// 1.25 + 5.5 + 1.25 + 1 + 3. Only the last two rows carry key codes, so no other key can be
// located or highlighted. Roles starting with "#" are markers that get translated or tested for,
// while the other roles are shown as names.
std::vector<DiagramRow> makeRows() {
    std::vector<DiagramRow> rows(6);
    rows[0].push_back({1.5, "esc", {}, {}});
    addBlanks(rows[0], 12);
    rows[0].push_back(blank(1.5));
    addBlanks(rows[1], 13);
    rows[1].push_back({2.0, "⌫", {}, {}});
    rows[2].push_back({1.5, "⇥", {}, {}});
    addBlanks(rows[2], 12);
    rows[2].push_back(blank(1.5));
    rows[3].push_back({1.75, "⇪", {}, {}});
    addBlanks(rows[3], 11);
    rows[3].push_back({2.25, "⏎", {}, {}});
    rows[4].push_back({2.25, "⇧", 56, "Shift"});
    addBlanks(rows[4], 10);
    rows[4].push_back({2.75, "⇧", 60, "Shift"});
    rows[5] = {
        {1, "fn", 63, {}},          {1, "⌃", 59, "Control"},       {1, "⌥", 58, "Option"},
        {1.25, "⌘", 55, "Command"}, {5.5, "space", {}, "#space"},  {1.25, "⌘", 54, "Command"},
        {1, "⌥", 61, "Option"},     {3.0, "◀ ▼ ▶", {}, "#arrows"},
    };
    return rows;
}

/// The drawn label of a key: the Korean keyboard's own key names come from the texts.
QString shownLabel(const QString& label, const AppLocalizations& t) {
    if (label.contains(u"한자"))
        return t.hanjaKeyLabel();
    if (label.contains(u"한/영"))
        return t.altKeyLabel();
    return label;
}

double clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}

// Clamping first lets callers pass a raw time ratio: before a phase starts it counts as 0 and
// after its end as 1, so the value rests at the end of its curve.
double e(double x) {
    return easeOut(clamp01(x));
}

QPointF lerp(QPointF a, QPointF b, double t) {
    return a + (b - a) * t;
}

struct PlacedKey {
    const DiagramKey* key;
    QRectF rect;
};

// Centres the keyboard in `size`, with `u` as the length of one key unit. The result points into
// `rows`, which must therefore outlive it.
std::vector<PlacedKey> layout(const std::vector<DiagramRow>& rows, QSizeF size, double u) {
    const double width = keyboardUnits * u;
    const double height = (rowHeightSum + gap * 5) * u;
    const QPointF origin((size.width() - width) / 2, (size.height() - height) / 2);
    std::vector<PlacedKey> placed;
    double y = origin.y();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const DiagramRow& row = rows[r];
        double widths = 0;
        for (const DiagramKey& key : row)
            widths += key.width;
        // Gaps are taken out of the key widths so that each row ends at the same right edge
        // whatever its key count. With 14 keys the 13 gaps use 1.56 units, giving 13.44 / 15 =
        // 0.896; the 8 keys of the bottom row scale by 0.944.
        const double scale = (keyboardUnits - gap * static_cast<double>(row.size() - 1)) / widths;
        // `at` throws if the table ever has more rows than `rowHeights`.
        const double rowHeight = rowHeights.at(r) * u;
        double x = origin.x();
        for (const DiagramKey& key : row) {
            const double keyWidth = key.width * scale * u;
            placed.push_back({&key, QRectF(x, y, keyWidth, rowHeight)});
            x += keyWidth + gap * u;
        }
        y += rowHeight + gap * u;
    }
    return placed;
}

} // namespace

const std::vector<DiagramRow>& macKeyboardRows() {
    // Built on the first call and kept, so references and key pointers into it stay valid. Other
    // functions here index rows 4 and 5 directly, so the row order matters.
    static const std::vector<DiagramRow> rows = makeRows();
    return rows;
}

double macRowHeight(std::size_t row) {
    return rowHeights.at(row);
}

// Searches the bottom row first, then the Shift row, and gives nothing for a key in neither. In
// the Shift row the coded keys are the first and the last, which is why any index but 0 means far
// right.
std::optional<QString> hotkeyPositionText(const HotkeyChoice& hotkey, const AppLocalizations& t) {
    const DiagramRow& bottom = macKeyboardRows()[5];
    const DiagramRow& shift = macKeyboardRows()[4];
    const auto indexIn = [&](const DiagramRow& row) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < row.size(); ++i) {
            // A key without a code holds an empty optional, which never equals an actual number.
            if (row[i].keyCode == hotkey.keyCode)
                return i;
        }
        return std::nullopt;
    };
    const std::optional<std::size_t> found = indexIn(bottom);
    if (!found) {
        const std::optional<std::size_t> j = indexIn(shift);
        if (!j)
            return std::nullopt;
        return *j == 0 ? t.farLeftSecondRow() : t.farRightSecondRow();
    }
    const std::size_t i = *found;
    if (i == 0)
        return t.bottomLeftCorner();
    std::size_t s = 0;
    while (s < bottom.size() && bottom[s].role != "#space")
        ++s;
    const bool leftOfSpace = s > i;
    // Picks the neighbour on the side facing the space bar. Code 58 is at index 2 and the space
    // bar at 4, so the neighbour is index 3, "Command"; code 54 at index 5 has the space bar
    // itself at index 4. The space bar has no code, so `s` and `i` cannot be equal.
    const DiagramKey& neighbour = s < i ? bottom[i - 1] : bottom[i + 1];
    if (neighbour.role == "#space")
        return leftOfSpace ? t.justLeftOfSpaceBar() : t.justRightOfSpaceBar();
    const QString name = neighbourKeyName(neighbour, t);
    return leftOfSpace ? t.leftSpaceBarNext(name) : t.rightSpaceBarNext(name);
}

QString neighbourKeyName(const DiagramKey& key, const AppLocalizations& t) {
    if (key.role == "#arrows")
        return t.arrowKeys();
    if (key.role == "#win")
        return t.windowsKey();
    if (key.role)
        return *key.role;
    return shownLabel(key.label, t);
}

QString keyLocatorCaption(const HotkeyChoice& hotkey, const AppLocalizations& t) {
    // The short name before the place ("fn — bottom-left corner"), the full one when there is no place.
    if (const std::optional<QString> position = hotkeyPositionText(hotkey, t))
        return hotkeyLabel(hotkey, t) + " — " + *position;
    return hotkeyKeyName(hotkey, t);
}

// Phases in seconds: zoom in 0–0.6, press 0.6–0.9, hold with ripples 0.9–3.2, release 3.2–3.4,
// drop 3.3–3.9, zoom out 3.9–4.5. Time is not wrapped here, so a later `t` keeps showing the
// keyboard at rest.
KeyPressFrame keyPressDemoFrame(double t) {
    KeyPressFrame frame;
    frame.zoom = t < 3.9 ? e(t / 0.6) : 1 - e((t - 3.9) / 0.6);
    frame.press = t < 3.2 ? e((t - 0.6) / 0.3) : 1 - e((t - 3.2) / 0.2);
    const bool held = t >= 0.9 && t < 3.2;
    // Runs from 0 up to 2 and starts over every 1.8 seconds; the painter draws no ripple while it
    // is exactly 0.
    frame.ripplePhase = held ? std::fmod((t - 0.9) / 0.9, 2.0) : 0;
    frame.rippleSize = held ? 0.55 + 0.45 * std::abs(std::sin(5 * (t - 0.9))) : 0;
    frame.drop = t >= 3.3 && t < 3.9 ? e((t - 3.3) / 0.6) : 0;
    return frame;
}

// Reduced motion wins over everything and gives a still, unzoomed, pressed key. While the hotkey
// is really down, the ripple follows `level`: 0.4 gives a size of 0.55, and a missing level counts
// as 0 and gives 0.25.
KeyPressFrame keyLocatorFrame(double t, bool reducedMotion, bool hotkeyDown, std::optional<double> level) {
    if (reducedMotion)
        return {.zoom = 0, .press = 1, .ripplePhase = 0, .rippleSize = 0, .drop = 0};
    if (!hotkeyDown)
        return keyPressDemoFrame(t);
    return {.zoom = 1,
            .press = 1,
            .ripplePhase = std::fmod(t / 0.9, 2.0),
            .rippleSize = 0.25 + 0.75 * clamp01(level.value_or(0)),
            .drop = 0};
}

KeyboardIllustrationPainter::KeyboardIllustrationPainter(int holdKeyCode, KeyPressFrame frame,
                                                         const AppPalette& palette, const QFont& labelFont)
    : rows_(macKeyboardRows()),
      holdKeyCode_(holdKeyCode),
      frame_(frame),
      palette_(palette),
      labelFont_(labelFont) {}

double KeyboardIllustrationPainter::unitFor(QSizeF size) {
    // Leaves 10 on each side and takes the tighter direction; the 0.6 is the five row gaps of
    // 0.12. For 400 × 200 the width gives 25.3 and the height 29.3, so 25.3 is used. A side of 20
    // or less gives zero or a negative unit, which `paint` checks for.
    return std::min((size.width() - 20) / keyboardUnits, (size.height() - 20) / (rowHeightSum + 0.6));
}

void KeyboardIllustrationPainter::paint(QPainter& painter, QSizeF size) const {
    const AppLocalizations& t = currentLocalizations();
    painter.save();
    // Kept so that the zoom can be undone later without losing a transform the caller had already
    // set.
    const QTransform canvas = painter.worldTransform();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(QPointF(), size), palette_.fill);
    const double u = unitFor(size);
    if (u <= 0) {
        painter.restore();
        return;
    }
    const std::vector<PlacedKey> keys = layout(rows_, size, u);
    const PlacedKey* hold = nullptr;
    for (const PlacedKey& placed : keys) {
        if (placed.key->keyCode == holdKeyCode_)
            hold = &placed;
    }

    const double k = 1 + 1.3 * frame_.zoom;
    const QPointF centre(size.width() / 2, size.height() / 2);
    // With no matching key the zoom heads for the last key, and the highlight, ripple and drop are
    // left out.
    const QPointF target = (hold ? hold : &keys.back())->rect.center();
    const QPointF a = lerp(centre, target, frame_.zoom);
    const QPointF b = lerp(centre, QPointF(size.width() / 2, 0.62 * size.height()), frame_.zoom);
    // Brings point `a` of the keyboard to point `b` of the canvas, enlarged by `k`. At zoom 0 both
    // are the centre and nothing moves; at zoom 1 the key sits mid-width, 62% of the way down, at
    // 2.3 times its size.
    QTransform transform;
    transform.translate(b.x(), b.y());
    transform.scale(k, k);
    transform.translate(-a.x(), -a.y());
    painter.setTransform(transform, true);

    const double radius = 0.16 * u;
    QFont font = labelFont_;
    // A pixel size must be above 0, hence the lower bound for tiny keyboards.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(std::min(0.42 * u, 13.0)))));
    for (const PlacedKey& placed : keys) {
        // Compares addresses, so the loop has to go over `keys` itself by reference.
        const bool isHold = &placed == hold;
        const double p = isHold ? frame_.press : 0;
        // Dividing by `k` cancels the zoom, so the key sinks by 2 and outlines stay 1.5 thick at
        // any scale. The darker edge below shrinks to nothing as the key goes down.
        const double q = 2 * p / k;
        const QRectF face = placed.rect.translated(0, q);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette_.border);
        painter.drawRoundedRect(face.translated(0, (1 - p) * 1.5 / k), radius, radius);
        painter.setBrush(isHold ? mixColours(palette_.card, palette_.accent, 0.25 + 0.75 * p)
                                : palette_.card);
        painter.drawRoundedRect(face, radius, radius);
        if (isHold) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(palette_.accent, 1.5 / k));
            painter.drawRoundedRect(face, radius, radius);
        }
        const QString label = shownLabel(placed.key->label, t);
        if (label.isEmpty())
            continue;
        font.setWeight(isHold ? QFont::DemiBold : QFont::Normal);
        painter.setFont(font);
        painter.setPen(isHold && p > 0.5 ? palette_.onAccent : palette_.textMuted);
        const QFontMetricsF metrics(font);
        painter.drawText(face, Qt::AlignCenter | Qt::TextSingleLine,
                         metrics.elidedText(label, Qt::ElideRight, face.width()));
    }

    if (hold && frame_.ripplePhase > 0) {
        const double keyHeight = hold->rect.height();
        const QPointF ringCentre = hold->rect.center() - QPointF(0, 0.2 * keyHeight);
        painter.setBrush(Qt::NoBrush);
        // Two rings half a phase apart, each fading out by `m` = 1. At phase 0.25 their opacities
        // are 0.6 and 0.2; between phases 1 and 1.5 neither is visible.
        for (const double offset : {0.0, 0.5}) {
            const double m = std::fmod(frame_.ripplePhase + offset, 2.0);
            const double opacity = std::max(0.0, 0.8 * (1 - m));
            if (opacity <= 0)
                continue;
            painter.setPen(QPen(withAlpha(palette_.accent, opacity), 1.5 / k));
            const double r = keyHeight * (0.6 + 1.6 * m * frame_.rippleSize);
            painter.drawEllipse(ringCentre, r, r);
        }
    }
    // The bubble is drawn without the zoom so that it keeps its size; `transform.map` still finds
    // where the enlarged key appears.
    painter.setWorldTransform(canvas);

    if (hold && frame_.drop > 0) {
        const QPointF start = transform.map(hold->rect.center());
        // The bubble is 20 high, so ending 12 below the edge takes it wholly out of the picture.
        const QPointF end(start.x(), size.height() + 12);
        const QPointF at = lerp(start, end, frame_.drop);
        const QRectF bubble(at.x() - 28, at.y() - 10, 56, 20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(palette_.accent, 1 - 0.6 * frame_.drop));
        painter.drawRoundedRect(bubble, 6, 6);
        painter.setBrush(palette_.onAccent);
        for (const double left : {8.0, 22.0, 36.0})
            painter.drawRoundedRect(QRectF(bubble.left() + left, bubble.center().y() - 2, 10, 4), 2, 2);
    }
    painter.restore();
}

} // namespace tovrin
