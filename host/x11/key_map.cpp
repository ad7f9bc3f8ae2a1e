/*
 * Asks the X server for the keyboard mapping and for the keys that are down, and fills a KeyMap
 * from the answers. A key that the mapping lacks keeps its default, as do all four when the
 * request fails.
 */
#include "host/x11/key_map.h"

#include <algorithm>
#include <span>

namespace tovrin::host {
namespace {

void readSymbols(XConnection& x, KeyMap& keys) {
    constexpr std::pair<xcb_keysym_t, xcb_keycode_t KeyMap::*> wanted[] = {
        {0xffe3, &KeyMap::control}, // Control_L
        {0xffe1, &KeyMap::shift},   // Shift_L
        {'v', &KeyMap::v},
        {0xff63, &KeyMap::insert}, // Insert
    };
    const xcb_setup_t* setup = xcb_get_setup(x.get());
    // Both ends count: codes 8 to 255 make 248.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const auto mapping =
        x.reply(xcb_get_keyboard_mapping_reply, xcb_get_keyboard_mapping(x.get(), setup->min_keycode, count));
    if (!mapping)
        return;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    // Downwards, so that the lowest of several codes stands.
    for (std::ptrdiff_t index = count - 1; index >= 0; --index) {
        for (const auto& [symbol, key] : wanted) {
            // Each code has a row of symbols, of which only the first, the one without modifiers,
            // is compared. With 7 symbols to a row and a lowest code of 8, index 47 looks at
            // symbols[329] and stands for code 55.
            if (symbols[index * mapping->keysyms_per_keycode] == symbol)
                keys.*key = setup->min_keycode + index;
        }
    }
}

std::vector<xcb_keycode_t> heldModifiers(XConnection& x) {
    const auto modifiers = x.reply(xcb_get_modifier_mapping_reply, xcb_get_modifier_mapping(x.get()));
    const auto pressed = x.reply(xcb_query_keymap_reply, xcb_query_keymap(x.get()));
    if (!modifiers || !pressed)
        return {};
    const std::span codes(xcb_get_modifier_mapping_keycodes(modifiers.get()),
                          xcb_get_modifier_mapping_keycodes_length(modifiers.get()));
    std::vector<xcb_keycode_t> held;
    std::ranges::copy_if(codes, std::back_inserter(held), [&](xcb_keycode_t code) {
        // The server sends one bit for each code, eight to a byte: code 50 is bit 2 of byte 6.
        return (pressed->keys[code / 8] >> (code % 8) & 1) != 0;
    });
    return held;
}

} // namespace

KeyMap readKeyMap(XConnection& x) {
    KeyMap keys{.heldModifiers = heldModifiers(x)};
    readSymbols(x, keys);
    return keys;
}

} // namespace tovrin::host
