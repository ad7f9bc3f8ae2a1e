/*
 * Checks the text functions that plans use to edit a user's config: reading files, splitting
 * lines, quoting values, and finding, adding and removing blocks between begin and end markers.
 * The edits work on lines and not on parsed values, so the cases spell out exact results down to
 * blank lines and the final line break. The YAML cases cover where a block may go under a key and
 * what must remain once it is taken out.
 */
#include "app/agents/config_text.h"

#include "tests/support/support.h"
#include "toolkit/files.h"

namespace tovrin {
namespace {

using testing::ElementsAre;

TEST(ConfigText, SplitsLinesAsWrittenOnAnySystem) {
    EXPECT_THAT(splitConfigLines(""), ElementsAre());
    // The final line break yields a last empty entry, so joining the lines again restores it.
    // Empty text yields no entries at all.
    EXPECT_THAT(splitConfigLines("a\r\nb\n"), ElementsAre("a", "b", ""));
    // A carriage return counts as part of a line break only in front of a line feed.
    EXPECT_THAT(splitConfigLines("a\rb"), ElementsAre("a\rb"));
}

TEST(ConfigText, ReadsOnlyWholeUtf8Text) {
    const QString path = test::scratchPath("config");
    EXPECT_EQ(readFileIfExists(path), std::nullopt);
    EXPECT_EQ(readTextOrEmpty(path), "");
    writeFile(path, "caf\xc3\xa9\n");
    EXPECT_EQ(readFileIfExists(path), "café\n");
    // The byte e9 alone is é in Latin-1 but an unfinished sequence in UTF-8. Replacing it would
    // damage the file on the next write, so reading throws.
    writeFile(path, "caf\xe9\n");
    EXPECT_THROW(readFileIfExists(path), FormatError);
    // This variant gives the same empty text for a missing, a malformed and an unreadable file, so
    // it can't tell them apart.
    EXPECT_EQ(readTextOrEmpty(path), "");
    // A folder where the file should be can't be read.
    createPrivateFolder(test::scratchPath("folder"));
    EXPECT_THROW(readFileIfExists(test::scratchPath("folder")), FileSystemError);
    EXPECT_EQ(readTextOrEmpty(test::scratchPath("folder")), "");
}

TEST(ConfigText, QuotesForTheShellOnlyWhatNeedsIt) {
    // Text with other characters goes in single quotes, where the shell expands nothing. A single
    // quote in the text closes the quotes, is escaped, and opens them again. Empty text needs
    // quotes too, or the argument would vanish.
    const std::vector<std::pair<QString, QString>> cases{
        {"/home/ann/.local/bin/tovrin", "/home/ann/.local/bin/tovrin"},
        {"user@host:~/a,b=c+d%e", "user@host:~/a,b=c+d%e"},
        {"", "''"},
        {"/home/Ann Lee/tovrin", "'/home/Ann Lee/tovrin'"},
        {"/home/it's/tovrin", R"('/home/it'\''s/tovrin')"},
        {"/home/\"q\"/x", R"('/home/"q"/x')"},
        {"/home/a\nb", "'/home/a\nb'"},
        // A final line break is no safe character, though `$` would let it through.
        {"/home/a\n", "'/home/a\n'"},
        {"$(rm -rf ~)", "'$(rm -rf ~)'"},
        {"/home/jos\u00e9", "'/home/jos\u00e9'"},
    };
    for (const auto& [text, quoted] : cases)
        EXPECT_EQ(quoteShellArg(text), quoted) << text.toStdString();
    EXPECT_EQ(formatCommandLine({}), "");
    EXPECT_EQ(formatCommandLine({"claude", "mcp", "add", "--", "/a b/tovrin"}),
              "claude mcp add -- '/a b/tovrin'");
}

TEST(ConfigText, QuotesStringsThatJsonTomlAndYamlReadAlike) {
    EXPECT_EQ(quotedString("/home/a\"b\\c/\u00e9"), R"("/home/a\"b\\c/é")");
    // JSON would allow a raw delete character, 7f, but TOML does not, so it is escaped along with
    // the control characters.
    EXPECT_EQ(quotedString("a\nb\tc\x01\x7f"), R"("a\nb\tc\u0001\u007f")");
    // Reading the result back as JSON must give the same string, also for the next-line character
    // 85, which YAML may take for a line break.
    EXPECT_EQ(parseJson(quotedString("x\ny\"\x02\x7f\u0085").toUtf8()), Json("x\ny\"\x02\x7f\u0085"));
}

TEST(ConfigText, WrapsLinesInMarkers) {
    // The indent is added to what a line already has, so two spaces become six. An empty line gets
    // none, which avoids trailing spaces.
    EXPECT_THAT(wrapInMarkers("mcp", {"a:", "", "  b"}, "    "),
                ElementsAre("    # brisko:begin mcp", "    a:", "", "      b", "    # brisko:end mcp"));
    // Spaces around a marker are ignored, but the name must match as a whole, so mcpx is not mcp.
    EXPECT_TRUE(hasMarkedBlock("x\n  # brisko:begin mcp  \n", "mcp"));
    EXPECT_FALSE(hasMarkedBlock("# brisko:begin mcpx\n", "mcp"));
    EXPECT_FALSE(hasCompleteMarkedBlock("# brisko:begin mcp\nx\n", "mcp"));
    EXPECT_TRUE(hasCompleteMarkedBlock("# brisko:begin mcp\n# brisko:end mcp", "mcp"));
}

TEST(ConfigText, PrependsAndAppendsBlocks) {
    // One blank line separates the block from other text. Blank lines at the end are dropped
    // first, and text with nothing else in it gives way to the block alone.
    const QStringList block{"# b", "x", "# e"};
    const std::vector<std::tuple<QString, QString, QString>> cases{
        // text, prepended, appended
        {"", "# b\nx\n# e\n", "# b\nx\n# e\n"},
        {"\n", "# b\nx\n# e\n", "# b\nx\n# e\n"},
        {"a = 1", "# b\nx\n# e\n\na = 1\n", "a = 1\n\n# b\nx\n# e\n"},
        {"# top\na = 1\n\n\n  \n", "# b\nx\n# e\n\n# top\na = 1\n", "# top\na = 1\n\n# b\nx\n# e\n"},
    };
    for (const auto& [text, prepended, appended] : cases) {
        EXPECT_EQ(prependBlock(text, block), prepended) << text.toStdString();
        EXPECT_EQ(appendBlock(text, block), appended) << text.toStdString();
    }
}

TEST(ConfigText, RemovesMarkedBlocksAndNothingElse) {
    // Each pair holds the text before and after removal. One neighbouring blank line goes with the
    // block, so adding and removing it repeatedly does not pile up gaps.
    const std::vector<std::pair<QString, QString>> cases{
        // Alone, with the blank line after it.
        {"# brisko:begin n\nx\n# brisko:end n\n", "\n"},
        {"# brisko:begin n\nx\n# brisko:end n\n\nkeep = 1\n", "keep = 1\n"},
        // With the blank line before it; lines outside keep their spaces; the final newline stays as it was.
        {"a  \n\n  # brisko:begin n\n  x\n  # brisko:end n\nb\n", "a  \nb\n"},
        {"a\n\n# brisko:begin n\nx\n# brisko:end n", "a"},
        {"a\n\n# brisko:begin n\nx\n# brisko:end n\n", "a\n"},
        // Every block of the name, none of another.
        {"# brisko:begin n\n1\n# brisko:end n\nm\n\n# brisko:begin o\n2\n# brisko:end o\n\n# brisko:begin n\n3\n"
         "# brisko:end n\n",
         "m\n\n# brisko:begin o\n2\n# brisko:end o\n"},
        // A begin marker without its end marker removes nothing.
        {"a\n\n# brisko:begin n\nuser: 1\nmore: 2\n", "a\n\n# brisko:begin n\nuser: 1\nmore: 2\n"},
        {"# brisko:end n\nx\n", "# brisko:end n\nx\n"},
    };
    for (const auto& [text, removed] : cases)
        EXPECT_EQ(removeMarkedBlock(text, "n"), removed) << text.toStdString();
    // The lines come back without their indent, so blocks can be compared wherever they stand.
    EXPECT_THAT(markedBlockLines("a\n  # brisko:begin n\n    x: 1\n  # brisko:end n\n", "n"),
                ElementsAre("# brisko:begin n", "x: 1", "# brisko:end n"));
    EXPECT_THAT(markedBlockLines("# brisko:begin n\nx\n", "n"), ElementsAre());
}

TEST(ConfigText, KeepsTheKeyLineOfABlockWhenTheUserAddedEntriesUnderIt) {
    const QString connected = "model: x\n"
                              "\n"
                              "# brisko:begin mcp\n"
                              "mcp_servers:\n"
                              "  tovrin:\n"
                              "    args: [\"mcp\"]\n"
                              "# brisko:end mcp\n";
    // Nothing after the block: the key goes with it.
    EXPECT_EQ(removeMarkedBlock(connected, "mcp"), "model: x\n");

    // The github entry hangs from the key line inside our block. Removing that line too would
    // leave indented entries without a parent.
    const QString extended = connected + "\n  # mine\n  github:\n    command: npx\nother: 1\n";
    EXPECT_EQ(removeMarkedBlock(extended, "mcp"),
              "model: x\n\nmcp_servers:\n\n  # mine\n  github:\n    command: npx\nother: 1\n");
    // The key line is left out, since a removal would keep it.
    EXPECT_THAT(markedBlockLines(extended, "mcp"),
                ElementsAre("# brisko:begin mcp", "tovrin:", "args: [\"mcp\"]", "# brisko:end mcp"));
    // A top-level key after the block is no entry under ours.
    EXPECT_EQ(removeMarkedBlock(connected + "# note\nother: 1\n", "mcp"), "model: x\n# note\nother: 1\n");
}

TEST(ConfigText, ReadsTopLevelYamlKeys) {
    const QString text = "# mcp_servers: in a comment\n"
                         "model: x\n"
                         "mcp_servers:\n"
                         "  # a comment\n"
                         "\n"
                         "  \"tovrin\":\n"
                         "    command: a\n"
                         "  'brisko' : {}\n"
                         "  plain:x\n"
                         "  other: 1 # x\n"
                         "    deeper:\n"
                         "hooks: {}\n"
                         "  after: 1\n";
    const QStringList lines = splitConfigLines(text);
    EXPECT_EQ(yamlKeyLine(lines, "mcp_servers"), 2);
    // The key exists but is indented, and only top-level keys are found.
    EXPECT_EQ(yamlKeyLine(lines, "command"), -1);
    EXPECT_EQ(yamlChildIndent(lines, 2), 2);
    // Without children to copy from, the indent falls back to 2. The next line shows 5 taken from
    // an existing child.
    EXPECT_EQ(yamlChildIndent(QStringList{"a:", "b:"}, 0), 2);
    EXPECT_EQ(yamlChildIndent(QStringList{"a:", "     b:"}, 0), 5);
    // "plain:x" is no key, as YAML needs a space after the colon. "deeper" is nested further in,
    // and "after" stands under hooks.
    EXPECT_THAT(yamlChildKeys(text, "mcp_servers"), ElementsAre("tovrin", "brisko", "other"));
    EXPECT_THAT(yamlChildKeys(text, "missing"), ElementsAre());
    EXPECT_EQ(yamlKeyShape(text, "mcp_servers"), YamlKeyShape::block);
    EXPECT_EQ(yamlKeyShape(text, "hooks"), YamlKeyShape::inlined);
    // A key followed by a comment alone is still open for entries beneath it, unlike one with {}.
    EXPECT_EQ(yamlKeyShape("hooks:   # none yet\n", "hooks"), YamlKeyShape::block);
    EXPECT_EQ(yamlKeyShape(text, "nothing"), YamlKeyShape::missing);
}

TEST(ConfigText, InsertsYamlBlocksUnderTheirKey) {
    // Nothing can go beneath an inline value, so the caller gets no text and must take another
    // way.
    EXPECT_EQ(insertYamlBlock("a: 1\nkey: {}\n", "key", "n", {"x: 1"}), std::nullopt);
    // The block takes the indent of 4 from the existing entry, and the text still ends without a
    // line break.
    EXPECT_EQ(insertYamlBlock("key:\n    old: 1\nb: 2", "key", "n", {"x:", "  y: 1"}),
              "key:\n    # brisko:begin n\n    x:\n      y: 1\n    # brisko:end n\n    old: 1\nb: 2");
    // The key is missing, so it is written inside the markers and goes away with the block.
    EXPECT_EQ(insertYamlBlock("a: 1\n\n", "key", "n", {"x:", "  y: 1"}),
              "a: 1\n\n# brisko:begin n\nkey:\n  x:\n    y: 1\n# brisko:end n\n");
}

} // namespace
} // namespace tovrin
