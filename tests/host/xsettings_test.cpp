#include "host/x11/xsettings.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace tovrin::test {
namespace {

using host::parseXSettings;
using host::XSettingMap;

/// The property as a manager writes it, in either byte order.
struct PropertyWriter {
    bool mostSignificantFirst = false;
    QByteArray data;
    int count = 0;

    void card16(std::uint16_t value) {
        char bytes[2];
        mostSignificantFirst ? qToBigEndian(value, bytes) : qToLittleEndian(value, bytes);
        data.append(bytes, 2);
    }
    void card32(std::uint32_t value) {
        char bytes[4];
        mostSignificantFirst ? qToBigEndian(value, bytes) : qToLittleEndian(value, bytes);
        data.append(bytes, 4);
    }
    void padded(const QByteArray& bytes) {
        data += bytes;
        data += QByteArray((4 - bytes.size() % 4) % 4, '\0');
    }
    void header(std::uint8_t type, const QByteArray& name) {
        ++count;
        data += char(type);
        data += '\0';
        card16(static_cast<std::uint16_t>(name.size()));
        padded(name);
        card32(7); // last change
    }
    PropertyWriter& integer(const QByteArray& name, std::int32_t value) {
        header(0, name);
        card32(static_cast<std::uint32_t>(value));
        return *this;
    }
    PropertyWriter& string(const QByteArray& name, const QByteArray& value) {
        header(1, name);
        card32(static_cast<std::uint32_t>(value.size()));
        padded(value);
        return *this;
    }
    PropertyWriter& colour(const QByteArray& name) {
        header(2, name);
        data += QByteArray(8, '\x7f');
        return *this;
    }
    QByteArray property() const {
        PropertyWriter whole{mostSignificantFirst};
        whole.data += char(mostSignificantFirst ? 1 : 0);
        whole.data += QByteArray(3, '\0');
        whole.card32(42); // serial
        whole.card32(static_cast<std::uint32_t>(count));
        return whole.data + data;
    }
};

TEST(XSettingsProperty, ReadsNumbersAndTextsInEitherByteOrderAndSkipsColours) {
    for (const bool mostSignificantFirst : {false, true}) {
        const QByteArray property = PropertyWriter{mostSignificantFirst}
                                        .integer("Gtk/EnableAnimations", 0)
                                        .colour("Gtk/ColorScheme")
                                        .string("Net/ThemeName", "Adwaita")
                                        .integer("Xft/DPI", -1)
                                        .property();
        const XSettingMap expected{
            {"Gtk/EnableAnimations", 0}, {"Net/ThemeName", QByteArray("Adwaita")}, {"Xft/DPI", -1}};
        EXPECT_EQ(parseXSettings(property), expected) << mostSignificantFirst;
    }
}

TEST(XSettingsProperty, ACutOrForeignPropertyReadsAsNone) {
    const QByteArray whole = PropertyWriter{}.string("Net/ThemeName", "Adwaita").property();
    EXPECT_TRUE(parseXSettings(whole));
    for (qsizetype cut = 0; cut < whole.size(); ++cut)
        EXPECT_EQ(parseXSettings(whole.left(cut)), std::nullopt) << cut;
    PropertyWriter unknown;
    unknown.header(9, "Future/Kind");
    EXPECT_EQ(parseXSettings(unknown.property()), std::nullopt);
    EXPECT_EQ(parseXSettings(PropertyWriter{}.property()), XSettingMap{});
}

} // namespace
} // namespace tovrin::test
