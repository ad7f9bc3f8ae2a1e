/*
 * Follows the desktop's settings manager and keeps a parsed copy of what it publishes.
 * findManager() looks up the window that owns the settings selection, selects its events and lets
 * readValues() fetch and parse the property. onEvent() takes up this path again when a manager
 * announces itself, changes the property or loses its window. changed() goes out when the parsed
 * values differ from the kept ones.
 */
#include "host/x11/xsettings.h"

#include <QtEndian>

namespace tovrin::host {
namespace {

/// Reads the property's fields in the byte order that its first byte names.
class Reader {
public:
    // Keeps a reference, so the data must outlive the reader.
    explicit Reader(const QByteArray& data) : data_(data) {}

    // The number reads below check nothing, so has() must come first. A length that turned
    // negative in qsizetype is refused as well.
    bool has(qsizetype size) const { return size >= 0 && data_.size() - at_ >= size; }
    std::uint8_t byte() { return static_cast<std::uint8_t>(data_.at(at_++)); }
    std::uint16_t card16() { return number<std::uint16_t>(); }
    std::uint32_t card32() { return number<std::uint32_t>(); }
    QByteArray bytes(qsizetype size) {
        QByteArray taken = data_.mid(at_, size);
        at_ += size;
        return taken;
    }
    /// Texts are padded to a multiple of four bytes.
    bool skipPadding(qsizetype size) {
        // A size of 5 needs 3 more bytes; for a size of 8 the outer remainder turns 4 into 0.
        const qsizetype padding = (4 - size % 4) % 4;
        if (!has(padding))
            return false;
        at_ += padding;
        return true;
    }
    void skip(qsizetype size) { at_ += size; }
    bool mostSignificantFirst = false;

private:
    template <typename T>
    T number() {
        const auto* from = reinterpret_cast<const uchar*>(data_.constData() + at_);
        at_ += sizeof(T);
        return mostSignificantFirst ? qFromBigEndian<T>(from) : qFromLittleEndian<T>(from);
    }

    const QByteArray& data_;
    qsizetype at_ = 0;
};

enum SettingType : std::uint8_t { integerType = 0, stringType = 1, colourType = 2 };

} // namespace

std::optional<XSettingMap> parseXSettings(const QByteArray& data) {
    Reader in(data);
    // The header holds the byte order, three unused bytes, a serial and the count: 1 + 3 + 4 + 4
    // bytes.
    if (!in.has(12))
        return std::nullopt;
    in.mostSignificantFirst = in.byte() == 1;
    in.skip(3);
    in.card32(); // the manager's serial
    const std::uint32_t count = in.card32();
    XSettingMap settings;
    // The count may exceed what the data holds; the checks then end the loop with none. An integer
    // named Gtk/EnableAnimations takes 4 + 20 + 4 + 4 = 32 bytes, as a name of 20 needs no
    // padding.
    for (std::uint32_t index = 0; index < count; ++index) {
        if (!in.has(4))
            return std::nullopt;
        const std::uint8_t type = in.byte();
        in.skip(1);
        const qsizetype nameLength = in.card16();
        if (!in.has(nameLength))
            return std::nullopt;
        const QByteArray name = in.bytes(nameLength);
        if (!in.skipPadding(nameLength) || !in.has(4))
            return std::nullopt;
        in.card32(); // the serial of its last change
        switch (type) {
        case integerType:
            if (!in.has(4))
                return std::nullopt;
            settings.insert(name, static_cast<std::int32_t>(in.card32()));
            break;
        case stringType: {
            if (!in.has(4))
                return std::nullopt;
            const qsizetype length = in.card32();
            if (!in.has(length))
                return std::nullopt;
            settings.insert(name, in.bytes(length));
            if (!in.skipPadding(length))
                return std::nullopt;
            break;
        }
        case colourType:
            if (!in.has(8))
                return std::nullopt;
            in.skip(8);
            break;
        // The length of an unknown type's value is unknown too, so nothing after it could be
        // found.
        default: return std::nullopt;
        }
    }
    return settings;
}

XSettings::XSettings()
    : selection_(x_.atom("_XSETTINGS_S0")),
      property_(x_.atom("_XSETTINGS_SETTINGS")),
      manager_(x_.atom("MANAGER")) {
    // A manager that starts announces itself to the root window's structure listeners.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Selected before the first look, so that a manager that starts in between is either found or
    // heard.
    xcb_change_window_attributes(x_.get(), x_.root(), XCB_CW_EVENT_MASK, &rootEvents);
    connect(&x_, &XConnection::eventReceived, this, &XSettings::onEvent);
    findManager();
}

std::optional<std::int32_t> XSettings::integer(const QByteArray& name) const {
    const auto found = values_.constFind(name);
    if (found == values_.cend() || !std::holds_alternative<std::int32_t>(*found))
        return std::nullopt;
    return std::get<std::int32_t>(*found);
}

bool XSettings::animationsDisabled() const {
    // A missing or non-integer setting gives an empty optional, which does not equal 0.
    return integer("Gtk/EnableAnimations") == 0;
}

void XSettings::findManager() {
    const auto owner = x_.reply(xcb_get_selection_owner_reply, xcb_get_selection_owner(x_.get(), selection_));
    owner_ = owner ? owner->owner : XCB_NONE;
    if (owner_ != XCB_NONE) {
        // Its changes and its end; an owner that is already gone sends neither, and reads as none.
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_.get(), owner_, XCB_CW_EVENT_MASK, &events);
    }
    // Read after selecting, so that a later change is announced rather than missed.
    readValues();
}

void XSettings::readValues() {
    XSettingMap values;
    if (owner_ != XCB_NONE) {
        const XProperty property = x_.property(x_.askProperty(owner_, property_));
        // A property that does not parse is half-written or foreign: the last whole one stays.
        if (const auto parsed = parseXSettings(property.data); property.format == 8 && parsed)
            values = *parsed;
        else if (!property.data.isEmpty())
            return;
    }
    // Without an owner, or with an empty property, the map is empty here and the old values are
    // dropped. Equal values stay silent, even if the serials moved on.
    if (values == values_)
        return;
    values_ = std::move(values);
    Q_EMIT changed();
}

void XSettings::onEvent(int type, const xcb_generic_event_t* event) {
    switch (type) {
    case XCB_CLIENT_MESSAGE: {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        // The second value of an announcement names the selection, as managers of other selections
        // announce themselves too.
        if (message->type == manager_ && message->format == 32 && message->data.data32[1] == selection_)
            findManager();
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window == owner_ && notify->atom == property_)
            readValues();
        break;
    }
    case XCB_DESTROY_NOTIFY:
        // A successor may already own the selection; if there is none, the values become empty.
        if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == owner_)
            findManager();
        break;
    default: break;
    }
}

} // namespace tovrin::host
