#include "host/x11/x11_pasteboard.h"

#include "host/x11/active_window.h"
#include "host/x11/paste_keystroke.h"
#include "host/x11/selection_reader.h"

#include <QGuiApplication>
#include <QMimeData>
#include <xcb/xfixes.h>

namespace tovrin::host {
namespace {

/// An owner that is alive lists its formats at once, but may need a while to encode an image.
constexpr Duration listingPatience = 350ms;
constexpr Duration dataPatience = 2s;

/// The names of plain text, the best first. Qt offers the others again for the one that is kept.
const QByteArrayList& textTargets() {
    static const QByteArrayList names{"UTF8_STRING", plainTextType, "STRING", "TEXT", "COMPOUND_TEXT"};
    return names;
}

bool isWorthKeeping(const QByteArray& target, const QByteArrayList& offered) {
    static const QByteArrayList noData{
        "TARGETS", "MULTIPLE",        "TIMESTAMP",        "SAVE_TARGETS",
        "DELETE",  "INSERT_PROPERTY", "INSERT_SELECTION", "application/x-qt-image"};
    static const QByteArrayList originalImages{"image/png", "image/gif", "image/svg+xml"};
    // Only our own writes carry the transient mark on X11. Kept, it would make a restore of a dictated text
    // that is still there look like a paste, and the restore would leave PRIMARY lent.
    if (noData.contains(target) || target == transientType)
        return false;
    if (const auto rank = textTargets().indexOf(target); rank >= 0)
        return std::ranges::none_of(textTargets().first(rank),
                                    [&](auto& better) { return offered.contains(better); });
    // Toolkits offer a picture in a dozen encodings and make each on demand, while the paste waits.
    return !target.startsWith("image/") || originalImages.contains(target) || !offered.contains("image/png");
}

Representation representationOf(const QByteArray& target, const QByteArray& data) {
    if (target == "STRING")
        return {plainTextType, QString::fromLatin1(data).toUtf8()};
    return {textTargets().contains(target) ? plainTextType : QString::fromUtf8(target), data};
}

} // namespace

X11Pasteboard::X11Pasteboard(XConnection& x, Clock& clock) : x_(x), clock_(clock) {
    const auto* fixes = x.extension(xcb_xfixes_id);
    if (!fixes)
        return;
    x.reply(xcb_xfixes_query_version_reply, xcb_xfixes_query_version(x.get(), 1, 0));
    xcb_xfixes_select_selection_input(x.get(), x.root(), x.atom("CLIPBOARD"),
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    const int ownerChanged = fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    connect(&x, &XConnection::eventReceived, this, [this, ownerChanged](int type) {
        if (type == ownerChanged)
            ++changeCount_;
    });
}

std::int64_t X11Pasteboard::changeCount() {
    x_.sync();
    x_.dispatchEvents();
    return changeCount_;
}

bool X11Pasteboard::needsPrimary() {
    const auto window = activeWindow(x_);
    return window && pasteKeystrokeFor(window->windowClass).fromPrimary;
}

Task<PasteboardItems> X11Pasteboard::read() {
    PasteboardItems items{co_await readSelection(x_.atom("CLIPBOARD"))};
    if (needsPrimary())
        items.push_back(co_await readSelection(XCB_ATOM_PRIMARY));
    while (!items.empty() && items.back().empty())
        items.pop_back();
    co_return items;
}

Task<PasteboardItem> X11Pasteboard::readSelection(xcb_atom_t selection) {
    SelectionReader reader(x_, clock_, selection);
    PasteboardItem item;
    try {
        const XProperty listing = co_await reader.fetch(x_.atom("TARGETS"), listingPatience);
        QByteArrayList offered;
        for (const xcb_atom_t target : listing.numbers()) {
            if (const QByteArray name = x_.atomName(target); !offered.contains(name))
                offered.append(name);
        }
        for (const QByteArray& target : std::as_const(offered)) {
            if (!isWorthKeeping(target, offered))
                continue;
            // Wider values name things of the owner's, such as windows, and mean nothing without it.
            if (const XProperty value = co_await reader.fetch(x_.atom(target), dataPatience);
                value.format == 8)
                item.push_back(representationOf(target, value.data));
        }
    } catch (const TimeoutError&) { // NOLINT(bugprone-empty-catch): what has come so far is all there is
    }
    co_return item;
}

// Qt must be the owner: when the user pastes into our own window, it could not wait for its own thread.
bool X11Pasteboard::write(const PasteboardItems& items) {
    const std::int64_t before = changeCount();
    const PasteboardItem none;
    const PasteboardItem& first = items.empty() ? none : items.front();
    // PRIMARY lent for an earlier paste stays lent until the restore, which puts it back too.
    if (std::ranges::count(first, transientType, &Representation::type) != 0) {
        if (needsPrimary()) {
            if (!set(first, QClipboard::Selection))
                return false;
            primaryLentTo_ = ownerOf(XCB_ATOM_PRIMARY);
        }
    } else if (primaryLentTo_) {
        // A selection made meanwhile is the user's, and stays.
        if (ownerOf(XCB_ATOM_PRIMARY) == *primaryLentTo_)
            set(items.size() > 1 ? items[1] : none, QClipboard::Selection);
        primaryLentTo_.reset();
    }
    const bool isSet = set(first, QClipboard::Clipboard);
    return first.empty() ? isSet : isSet && changeCount() != before;
}

bool X11Pasteboard::set(const PasteboardItem& item, QClipboard::Mode mode) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (item.empty()) {
        clipboard->clear(mode);
        return true;
    }
    auto contents = std::make_unique<QMimeData>();
    for (const auto& [type, data] : item)
        contents->setData(type, data);
    if (contents->hasFormat(transientType))
        contents->setData("x-kde-passwordManagerHint", "secret"); // The mark that X11's history tools know.
    clipboard->setMimeData(contents.release(), mode);
    return mode == QClipboard::Clipboard || clipboard->ownsSelection();
}

xcb_window_t X11Pasteboard::ownerOf(xcb_atom_t selection) {
    const auto owner = x_.reply(xcb_get_selection_owner_reply, xcb_get_selection_owner(x_.get(), selection));
    return owner ? owner->owner : XCB_NONE;
}

} // namespace tovrin::host
