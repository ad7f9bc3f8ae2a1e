/*
 * Judges edits by what a parser reads and not by their text: both versions become trees, what was
 * added is merged into the old one and what was removed into the new one, and the two must then be
 * equal. `configHolds` walks the same trees along a path of keys. Text that gives no tree makes
 * both answer false, so doubt counts against an edit. `readExactJson` stands apart: it reads JSON
 * for writing back, and gives none where a value would not survive that.
 */
#include "app/agents/edit_check.h"

#include <toml++/toml.h>
#include <yaml-cpp/yaml.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tovrin {
namespace {

// The neutral form both formats are compared in: tables and mappings as objects (compared without
// regard to order), arrays and sequences as arrays, and every scalar as a text that carries its type.
using Tree = nlohmann::json;

/// More nodes than any agent's settings hold; an alias that expands beyond it is not compared.
constexpr int maximumNodes = 200'000;

// One budget serves a whole document and goes by reference through the recursion, so an alias is
// counted again each time it expands. The depth limit bounds the recursion itself.
struct Budget {
    int nodes = 0;
    bool spend(int depth) { return ++nodes <= maximumNodes && depth <= maxJsonDepth; }
};

// One node that can't be read makes the whole tree none, as leaving it out would hide a
// difference. The letter before each scalar keeps types apart: the integer 1 is "i1", the string
// "1" is "s1".
std::optional<Tree> tomlTree(const toml::node& node, Budget& budget, int depth) {
    if (!budget.spend(depth))
        return std::nullopt;
    if (const toml::table* table = node.as_table()) {
        Tree tree = Tree::object();
        for (auto&& [key, value] : *table) {
            std::optional<Tree> child = tomlTree(value, budget, depth + 1);
            if (!child)
                return std::nullopt;
            tree[std::string(key.str())] = std::move(*child);
        }
        return tree;
    }
    if (const toml::array* array = node.as_array()) {
        Tree tree = Tree::array();
        for (const toml::node& value : *array) {
            std::optional<Tree> child = tomlTree(value, budget, depth + 1);
            if (!child)
                return std::nullopt;
            tree.push_back(std::move(*child));
        }
        return tree;
    }
    if (const auto* text = node.as_string())
        return Tree("s" + text->get());
    if (const auto* integer = node.as_integer())
        return Tree("i" + std::to_string(integer->get()));
    if (const auto* floating = node.as_floating_point()) {
        // `std::to_string` of a double keeps six decimals and would make close values equal, hence
        // the bits. By them 0.0 and -0.0 differ.
        const double value = floating->get();
        // Every NaN is the same value to a reader; otherwise the exact bits.
        return Tree(std::isnan(value) ? std::string("fnan")
                                      : "f" + std::to_string(std::bit_cast<std::uint64_t>(value)));
    }
    if (const auto* flag = node.as_boolean())
        return Tree(flag->get() ? "btrue" : "bfalse");
    const auto dateText = [](const toml::date& date) {
        return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" + std::to_string(date.day);
    };
    const auto timeText = [](const toml::time& time) {
        return std::to_string(time.hour) + ":" + std::to_string(time.minute) + ":" +
               std::to_string(time.second) + "." + std::to_string(time.nanosecond);
    };
    if (const auto* date = node.as_date())
        return Tree("d" + dateText(date->get()));
    if (const auto* time = node.as_time())
        return Tree("t" + timeText(time->get()));
    if (const auto* moment = node.as_date_time()) {
        const toml::date_time& value = moment->get();
        // Moments compare as written: 12:00+01:00 and 11:00Z differ, though they are the same
        // instant. "local" keeps a time without an offset apart from one with offset 0.
        const std::string offset = value.offset ? std::to_string(value.offset->minutes) : "local";
        return Tree("m" + dateText(value.date) + " " + timeText(value.time) + " " + offset);
    }
    return std::nullopt;
}

std::optional<Tree> readToml(const QString& text) {
    try {
        const std::string source = text.toStdString();
        const toml::table table = toml::parse(source);
        Budget budget;
        return tomlTree(table, budget, 0);
    } catch (const toml::parse_error&) {
        return std::nullopt;
    }
}

std::optional<Tree> yamlTree(const YAML::Node& node, Budget& budget, int depth) {
    if (!budget.spend(depth))
        return std::nullopt;
    switch (node.Type()) {
    case YAML::NodeType::Undefined:
    // A key without a value reads as null, which `merge` treats as a place still to be filled.
    case YAML::NodeType::Null: return Tree();
    // The tag tells a quoted scalar from a plain one, so `1` and `"1"` differ. The separator keeps
    // tag and text from running together.
    case YAML::NodeType::Scalar: return Tree(node.Tag() + '\x1f' + node.Scalar());
    case YAML::NodeType::Sequence: {
        Tree tree = Tree::array();
        for (const YAML::Node& value : node) {
            std::optional<Tree> child = yamlTree(value, budget, depth + 1);
            if (!child)
                return std::nullopt;
            tree.push_back(std::move(*child));
        }
        return tree;
    }
    case YAML::NodeType::Map: {
        // A key that comes twice gives no tree, since the object could hold just one of its two
        // values.
        Tree tree = Tree::object();
        for (const auto& pair : node) {
            // Only keys that are texts: others would not compare as a loader reads them.
            if (!pair.first.IsScalar() || tree.contains(pair.first.Scalar()))
                return std::nullopt;
            std::optional<Tree> child = yamlTree(pair.second, budget, depth + 1);
            if (!child)
                return std::nullopt;
            tree[pair.first.Scalar()] = std::move(*child);
        }
        return tree;
    }
    }
    return std::nullopt;
}

std::optional<Tree> readYaml(const QString& text) {
    try {
        const std::vector<YAML::Node> documents = YAML::LoadAll(text.toStdString());
        // A loader of one document refuses a file of several.
        if (documents.size() > 1)
            return std::nullopt;
        Budget budget;
        // Text without a document, such as an empty one, is a null tree and not a failure, so an
        // edit that adds or removes nothing can still be compared.
        return documents.empty() ? Tree() : yamlTree(documents.front(), budget, 0);
    } catch (const YAML::Exception&) {
        return std::nullopt;
    }
}

/// Fills in what `from` has and `into` lacks; false where both hold a value that is no object.
bool merge(Tree& into, const Tree& from) {
    // Nothing to add. On a false result `into` may be merged in part, so the caller must drop it.
    if (from.is_null())
        return true;
    // Also the way a lacking key is filled: `into[key]` below creates it as null, and the nested
    // call lands here. Merging {"b": "i2"} into {"a": "s1"} so gives both keys.
    if (into.is_null()) {
        into = from;
        return true;
    }
    // Two scalars fail even when they are equal, and arrays are not joined: an addition may bring
    // new keys, but not restate a value that is there.
    if (!into.is_object() || !from.is_object())
        return false;
    for (const auto& [key, value] : from.items()) {
        if (!merge(into[key], value))
            return false;
    }
    return true;
}

/// A key and the values of a JSON text, with each number that has a fraction or an exponent as the text
/// it was written with.
class ExactJsonReader {
public:
    using Sax = nlohmann::json_sax<Json>;

    // The builder fills `root` by reference, so `root` must outlive the reader. With false it
    // reports errors by its result and does not throw.
    explicit ExactJsonReader(Json& root) : builder_(root, false) {}

    bool failed() const { return failed_; }

    bool null() { return builder_.null(); }
    bool boolean(bool value) { return builder_.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return builder_.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return builder_.number_unsigned(value); }
    // As a double, 1.10 would be written back as 1.1. The text is stored as a binary value, a type
    // that JSON text itself can't produce, so it stays recognisable. An integer too large for 64
    // bits arrives here too.
    bool number_float(Json::number_float_t /*value*/, const Json::string_t& text) {
        Json::binary_t written(std::vector<std::uint8_t>(text.begin(), text.end()));
        return builder_.binary(written);
    }
    bool string(Json::string_t& value) { return builder_.string(value); }
    bool binary(Json::binary_t& value) { return builder_.binary(value); }
    bool start_object(std::size_t size) {
        keys_.emplace_back(std::set<std::string>{});
        return deeper() && builder_.start_object(size);
    }
    // A `Json` object holds one value for each key, so a repeated key would lose a value on
    // writing back; the whole text is refused. The top of `keys_` is a set here, because a key
    // occurs only directly inside an object.
    bool key(Json::string_t& key) {
        if (!keys_.back()->insert(key).second)
            return fail();
        return builder_.key(key);
    }
    bool end_object() {
        keys_.pop_back();
        return builder_.end_object();
    }
    bool start_array(std::size_t size) {
        // An array has no keys but still takes an entry, so that each end call pops the entry of
        // its own container.
        keys_.emplace_back(std::nullopt);
        return deeper() && builder_.start_array(size);
    }
    bool end_array() {
        keys_.pop_back();
        return builder_.end_array();
    }
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const nlohmann::detail::exception& /*error*/) {
        return fail();
    }

private:
    // The new container is already on `keys_`, so the nesting has to stay below `maxJsonDepth`.
    // Returning false stops the parser.
    bool deeper() { return std::ssize(keys_) < maxJsonDepth || fail(); }
    bool fail() {
        failed_ = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> builder_;
    // One entry for each open object or array: the keys seen so far, or none for an array.
    std::vector<std::optional<std::set<std::string>>> keys_;
    bool failed_ = false;
};

/// Whether the JSON text writes an integer as "-0", which every integer reader takes as 0: the one
/// integer that would not be written back as it was.
bool holdsNegativeZero(const std::string& text) {
    // A "-0" inside a string is just text, so strings are skipped. A backslash takes the next
    // character with it, so that `\"` does not end the string.
    bool inString = false;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char character = text[index];
        if (inString) {
            if (character == '\\')
                ++index;
            else if (character == '"')
                inString = false;
        } else if (character == '"') {
            inString = true;
        } else if (character == '-' && index + 1 < text.size() && text[index + 1] == '0') {
            // Numbers such as -0.5 and -0e1 don't count, as `number_float` keeps them as written.
            // At the end of the text a blank stands in for the next character.
            const char next = index + 2 < text.size() ? text[index + 2] : ' ';
            if (next != '.' && next != 'e' && next != 'E')
                return true;
        }
    }
    return false;
}

} // namespace

bool editKeepsUserData(ConfigFormat format, const QString& before, const QString& after, const QString& added,
                       const QString& removed) {
    const auto read = format == ConfigFormat::toml ? readToml : readYaml;
    std::optional<Tree> old = read(before);
    std::optional<Tree> edited = read(after);
    const std::optional<Tree> addition = read(added);
    const std::optional<Tree> removal = read(removed);
    // Tested before the merge, which needs all four trees.
    if (!old || !edited || !addition || !removal)
        return false;
    // Adding b to {a} passes when {a} with b equals the new {a, b}; removing b from {a, b} passes
    // when the new {a} with b equals the old. A user's key that was lost or changed on the way
    // makes the sides differ. Adding a value that the old text already has fails in `merge`.
    return merge(*old, *addition) && merge(*edited, *removal) && *old == *edited;
}

bool configHolds(ConfigFormat format, const QString& text, const QStringList& path) {
    const std::optional<Tree> tree = format == ConfigFormat::toml ? readToml(text) : readYaml(text);
    if (!tree)
        return false;
    const Tree* node = &*tree;
    for (const QString& key : path) {
        // The key must be known to exist before it is read, as `[]` on a constant object does not
        // allow a missing one. A key whose value is null counts as held.
        if (!node->is_object() || !node->contains(key.toStdString()))
            return false;
        node = &(*node)[key.toStdString()];
    }
    return true;
}

std::optional<Json> readExactJson(const QString& text) {
    Json root;
    ExactJsonReader reader(root);
    const std::string source = text.toStdString();
    // The last two arguments refuse text after the value and refuse comments, which `root` could
    // not hold and a write would drop.
    const bool read = Json::sax_parse(source, &reader, Json::input_format_t::json, true, false);
    if (!read || reader.failed() || holdsNegativeZero(source))
        return std::nullopt;
    return root;
}

} // namespace tovrin
