// Connects and disconnects Codex and Hermes Agent over many generated valid files of the forms that a
// text edit gets wrong, and has Python's own TOML and YAML readers, which share no code with the plans,
// check that every file written parses and holds exactly the user's values and what the plan added.
#include "app/agents/agent_integration.h"
#include "app/agents/config_text.h"
#include "app/platform/child_process.h"

#include "tests/agents/agent_home.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <iostream>

namespace tovrin {
namespace {

// Takes the plain tool path, the path quoted for the shell and the manifest. For each case it
// reads the original, merges in the additions named in the manifest, and compares the result with
// the parsed connected and disconnected files. Merging goes into tables alone: a user's value in
// the way raises Conflict, while an empty YAML key counts as absent. Dates turn into strings on
// both sides so that they can be compared. Faults are printed as JSON, at most 20, and do not
// change the exit code.
const char* checker = R"(
import copy, json, sys, tomllib, yaml
tool, quoted, manifest = sys.argv[1], sys.argv[2], json.load(open(sys.argv[3]))
additions = {
    'toml': {
        'doneHook': {'notify': [tool, 'hook', 'codex-notify']},
        'mcp': {'mcp_servers': {'tovrin': {'command': tool, 'args': ['mcp'], 'tool_timeout_sec': 180}}},
    },
    'yaml': {
        'doneHook': {'hooks': {
            'pre_llm_call': [{'command': quoted + ' hook hermes-start', 'timeout': 10}],
            'post_llm_call': [{'command': quoted + ' hook hermes-done --min-duration 60', 'timeout': 30}]}},
        'mcp': {'mcp_servers': {'tovrin': {'command': tool, 'args': ['mcp'], 'timeout': 180}}},
    },
}
class Conflict(Exception):
    pass
def merge(into, more):
    if more is None:
        return into
    if into is None:
        return more
    if not isinstance(into, dict) or not isinstance(more, dict):
        raise Conflict()
    for key, value in more.items():
        into[key] = merge(into.get(key), value)
    return into
def read(kind, path):
    text = open(path, 'rb').read().decode('utf-8')
    return tomllib.loads(text) if kind == 'toml' else yaml.safe_load(text)
def expected(kind, before, purposes):
    result = json.loads(json.dumps(before, default=str))
    for purpose in purposes:
        result = merge(result, copy.deepcopy(additions[kind][purpose]))
    return result
def same(kind, value):
    return json.loads(json.dumps(value, default=str))
faults = []
for case in manifest:
    kind = case['kind']
    try:
        before = read(kind, case['before'])
    except Exception as error:
        faults.append([case['before'], 'the generated file is not valid: ' + str(error)])
        continue
    for name, purposes in (('connected', case['added']), ('disconnected', case['left'])):
        try:
            if same(kind, read(kind, case[name])) != expected(kind, before, purposes):
                faults.append([case[name], 'changed the user\'s values'])
        except Conflict:
            faults.append([case[name], 'adds over a value of the user\'s'])
        except Exception as error:
            faults.append([case[name], 'does not parse: ' + str(error)])
print(json.dumps(faults[:20]))
)";

/// A fixed sequence, the same on every machine.
class Random {
public:
    // The seed settles the whole sequence. One draw more or less anywhere shifts each file
    // generated after it.
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        // The state moves on by a fixed step and the lines below mix a copy of it. Unsigned
        // overflow wraps by definition, so the numbers are the same with any compiler.
        std::uint64_t value = (state_ += 0x9e3779b97f4a7c15);
        value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9;
        value = (value ^ (value >> 27)) * 0x94d049bb133111eb;
        return value ^ (value >> 31);
    }
    // Gives 0 up to count - 1. The count must be above zero, as the remainder by zero is
    // undefined.
    int below(int count) { return int(next() % std::uint64_t(count)); }
    // below(100) gives 0 to 99, so a chance of 5 holds for 0 to 4, a chance of 0 never and one of
    // 100 always.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        // The list must not be empty, since its size is the count passed to below.
        return items.at(std::size_t(below(int(items.size()))));
    }
    /// Each item with the chance, in their order.
    std::vector<QString> some(const std::vector<QString>& items, int percent) {
        std::vector<QString> chosen;
        // One number is drawn for each item, chosen or not, so the draws used depend on the length
        // of the list and not on the outcome.
        for (const QString& item : items) {
            if (chance(percent))
                chosen.push_back(item);
        }
        return chosen;
    }
    template <typename T>
    void shuffle(std::vector<T>& items) {
        // Swaps each place, from the last down, with a random one at or before it. std::shuffle
        // would not do, as its result for the same numbers may differ between standard libraries.
        for (std::size_t index = items.size(); index > 1; --index)
            std::swap(items[index - 1], items[std::size_t(below(int(index)))]);
    }

private:
    std::uint64_t state_;
};

// A quarter of the files get an extra blank line, a quarter lose their final line break, and the
// other half stay as they are. Edits at the end of a file have to cope with all three.
QString ending(Random& random, QString text) {
    switch (random.below(4)) {
    case 0: return text + "\n\n";
    case 1: return text.endsWith('\n') ? text.chopped(1) : text;
    default: return text;
    }
}

// Builds a valid TOML file in two parts: top-level keys first, then tables. A key after a table
// header would belong to that table, so the parts are shuffled separately and joined in this
// order.
QString codexFile(Random& random) {
    // Several strings and arrays hold lines that look like table headers or keys. An edit that
    // goes by lines alone would take them for real ones.
    const std::vector<QString> settings{
        "model = \"o3\"\n",
        "approval_policy = \"on-request\"\n",
        "# settings of my own\n",
        "matrix = [\n  [\"a\", \"b\"],\n  [\"c\", \"d\"],\n]\n",
        "writable_roots = [\n  # [paths] that may be written\n  \"/tmp\",\n  '[x]',\n]\n",
        "instructions = \"\"\"\n[Important] run the tests before you commit.\n\"\"\"\n",
        "notes = \"\"\"\n[mcp_servers.tovrin]\ncommand = \"elsewhere\"\n\"\"\"\n",
        "literal = '''\n[profiles.x]\nnotify = [\"y\"]\n'''\n",
        "quote = \"a \\\"[b]\\\" c\"\n",
        "shell = { inherit = \"core\", set = { PATH = \"/bin\" } }\n",
        "\"quoted key\" = 1\n",
        "features.web_search = true\n",
        "  indented = \"\"\"x\"\"\"\n",
    };
    // Three spellings of a notify key that the user already has: on one line, over several lines,
    // and with the key quoted.
    const std::vector<QString> notify{
        "notify = [\"notify-send\", \"Codex\"]\n",
        "notify = [\n  \"notify-send\",\n  \"Codex\",\n]\n",
        "\"notify\" = [\"notify-send\"]\n",
    };
    // The notify under [tui] is a different key from the top-level one, and the header inside the
    // sandbox note is plain text.
    const std::vector<QString> tables{
        "[profiles.fast]\nmodel = \"gpt-5-mini\"\n",
        "[mcp_servers.github]\ncommand = \"npx\"\nargs = [\"-y\", \"@modelcontextprotocol/server-github\"]\n",
        "[mcp_servers.docs]\ncommand = \"docs\"\n\n[mcp_servers.docs.env]\nTOKEN = \"t\"\n",
        "[tui]\nnotify = true\n",
        "[[profiles_list]]\nname = \"a\"\n",
        "[history]\npersistence = \"none\"\n",
        "[sandbox]\nnote = \"\"\"\n[mcp_servers.brisko]\n\"\"\"\n",
    };
    std::vector<QString> top = random.some(settings, 35);
    // At most one is added, because TOML does not allow a key to be defined twice.
    if (random.chance(40))
        top.push_back(random.pick(notify));
    std::vector<QString> after = random.some(tables, 30);
    // 5 in 100 files take this branch. The second is tried for the other 95, so it comes to about
    // 3.8 in 100.
    if (random.chance(5)) {
        // All servers in one inline table, to which no table header may add.
        std::erase_if(after, [](const QString& table) { return table.startsWith("[mcp_servers."); });
        // This is a plain key, so it goes with the top part. The server tables were taken out just
        // before, as they would make the file invalid.
        top.emplace_back("mcp_servers = { github = { command = \"npx\" } }\n");
    } else if (random.chance(4)) {
        // The server already there in a form that shows no table header of its own.
        after.emplace_back("[mcp_servers]\ntovrin = { command = \"/x/tovrin\" }\n");
    }
    random.shuffle(top);
    random.shuffle(after);
    QString text;
    for (const QString& part : top)
        text += part;
    // A blank line goes before each table, except at the very start of a file without top-level
    // keys.
    for (const QString& part : after)
        text += (text.isEmpty() ? "" : "\n") + part;
    return ending(random, text);
}

// Builds a valid YAML file from whole top-level entries. Their order has no meaning in a mapping,
// so they can be shuffled freely.
QString hermesFile(Random& random) {
    // The system prompt holds a line that reads like the servers key but is indented text of a
    // block scalar.
    const std::vector<QString> entries{
        "model:\n  default: anthropic/claude-sonnet-4\n  provider: openrouter\n",
        "# my settings\n",
        "terminal:\n  backend: local   # or docker\n",
        "system_prompt: |\n  Be brief.\n  mcp_servers: named in the text\n",
        "toolsets: [web, terminal]\n",
        "\"display\":\n  compact: true\n",
    };
    // Four ways to write the same key. An edit that misses one of them would add the key a second
    // time.
    const std::vector<QString> keys{"mcp_servers:", "\"mcp_servers\":", "'mcp_servers':", "mcp_servers :"};
    // Each piece follows the colon of the key. The forms cover different indents, a comment before
    // the first entry, lists with and without indent, an empty value, an inline map and a mere
    // comment.
    const std::vector<QString> servers{
        "\n  github:\n    command: npx\n    args: [\"-y\", \"@modelcontextprotocol/server-github\"]\n",
        "\n    github:\n        command: npx\n",
        "\n  # the servers\n  github:\n    command: npx\n",
        "\n  - github\n",
        "\n- github\n",
        "\n",
        " {}\n",
        "  # none yet\n",
    };
    // The third form already uses one of the events that the plan adds to, and the last leaves the
    // key empty.
    const std::vector<QString> hooks{
        "hooks:\n  on_session_start:\n    - command: \"echo hi\"\n",
        "\"hooks\":\n  on_session_start:\n    - command: \"echo hi\"\n",
        "hooks:\n  pre_llm_call:\n    - command: \"other-program\"\n",
        "hooks:\n",
    };
    std::vector<QString> parts = random.some(entries, 45);
    // At most one servers key and one hooks key go in, so the file has no duplicate keys.
    if (random.chance(75))
        parts.push_back(random.pick(keys) + random.pick(servers));
    if (random.chance(50))
        parts.push_back(random.pick(hooks));
    random.shuffle(parts);
    // An opening document marker means that the first line is not always a key or a comment.
    QString text = random.chance(15) ? "---\n" : "";
    for (const QString& part : parts)
        text += part + (random.chance(30) ? "\n" : "");
    // A document of nothing but comments may not end in a marker.
    if (random.chance(20) && text.contains(':'))
        text += "...\n";
    return ending(random, text);
}

// Counts files, not steps. Server and hook are counted apart, so one file can add to both.
struct Tally {
    int files = 0;
    int serverAdded = 0;
    // Counts manual steps that carry no reason, while the next field counts those that do.
    int serverLeftAfterCheck = 0;
    int serverLeftForItsForm = 0;
    int serverThere = 0;
    int hookAdded = 0;
    int hookLeftAfterCheck = 0;
    int hookLeftForItsForm = 0;
    int fullyRemoved = 0;

    void print(const char* name) const {
        // The shares are percentages of the files counted, so files must be above zero before
        // printing.
        const auto share = [&](int count) { return QString::number(100.0 * count / files, 'f', 1) + "%"; };
        std::cout << name << ": " << files << " files; MCP server added " << share(serverAdded).toStdString()
                  << ", already there " << share(serverThere).toStdString()
                  << ", left to the user after the check " << share(serverLeftAfterCheck).toStdString()
                  << ", for a form the plan does not edit " << share(serverLeftForItsForm).toStdString()
                  << "; hook added " << share(hookAdded).toStdString() << ", left after the check "
                  << share(hookLeftAfterCheck).toStdString() << ", for its form "
                  << share(hookLeftForItsForm).toStdString() << "; disconnect took all back "
                  << share(fullyRemoved).toStdString() << "\n";
    }
};

// Must be given the connect plan, and mcpThere as it was before connecting. A purpose adds at most
// one to each counter, however many steps serve it.
void count(const AgentPlan& plan, Tally& tally, bool mcpThere) {
    const auto edits = [&](AgentPurpose purpose) {
        return std::ranges::any_of(plan.steps, [&](const AgentStep& step) {
            return step.kind == StepKind::editFile && step.serves(purpose);
        });
    };
    const auto left = [&](AgentPurpose purpose, bool checked) {
        return std::ranges::any_of(plan.steps, [&](const AgentStep& step) {
            // With checked true, a step passes if it has no reason. With checked false, it passes
            // if it has one.
            return step.kind == StepKind::manual && step.serves(purpose) &&
                   step.reason.has_value() != checked;
        });
    };
    // A bool adds 0 or 1.
    tally.serverThere += mcpThere;
    tally.serverAdded += edits(AgentPurpose::mcp);
    tally.serverLeftAfterCheck += left(AgentPurpose::mcp, true);
    tally.serverLeftForItsForm += left(AgentPurpose::mcp, false);
    tally.hookAdded += edits(AgentPurpose::doneHook);
    tally.hookLeftAfterCheck += left(AgentPurpose::doneHook, true);
    tally.hookLeftForItsForm += left(AgentPurpose::doneHook, false);
}

// Collects the purposes that the plan carries out by editing a file. Manual steps are left out, as
// they change nothing on disk. The checker looks up its additions by these names.
Json purposeNames(const AgentPlan& plan) {
    Json names = Json::array();
    for (const AgentStep& step : plan.steps) {
        if (step.kind == StepKind::editFile) {
            for (const AgentPurpose purpose : step.purposes)
                names.push_back(nameOf(purpose));
        }
    }
    return names;
}

TEST(AgentCorpus, NoPlanBreaksAFileOrChangesTheUsersValues) {
    test::AgentHome home;
    // The fixed seed makes a failing file turn up again on the next run.
    Random random(20240611);
    const QString folder = test::scratchPath("corpus");
    createPrivateFolder(folder);
    Json manifest = Json::array();
    home.makeFolder("/.codex");
    home.makeFolder("/.hermes");
    std::map<CodingAgent, Tally> tallies;
    // 800 files for each of the two agents make 1600 cases in the manifest.
    constexpr int filesOfEach = 800;
    for (const CodingAgent agent : {CodingAgent::codex, CodingAgent::hermes}) {
        const auto integration = agentIntegrations(home.environment()).at(std::size_t(agent));
        const QString kind = agent == CodingAgent::codex ? "toml" : "yaml";
        for (int index = 0; index < filesOfEach; ++index) {
            const QString before = agent == CodingAgent::codex ? codexFile(random) : hermesFile(random);
            const QString base = folder + "/" + kind + QString::number(index);
            writeFile(base + ".before", before.toUtf8());
            // The plan reads the agent's own config path, so the generated text must be there
            // first. The copy in the corpus folder is for the checker.
            writeFile(integration->configPath(), before.toUtf8());
            Tally& tally = tallies[agent];
            ++tally.files;
            // Planning only works out the new text. The plan is not applied here, which keeps
            // backups and commands out of this test.
            const AgentPlan connect = integration->plan(false);
            // hasMcp is asked while the config still holds the generated text. Later it would see
            // the entry added by the plan.
            count(connect, tally, integration->hasMcp());
            const Json added = purposeNames(connect);
            // Only the first step is looked at, so a plan has to put its whole edit of the file
            // there. A plan that starts with no edit leaves the text as it was.
            const QString connected = connect.steps.empty() || connect.steps[0].kind != StepKind::editFile
                                          ? before
                                          : connect.steps[0].newText;
            writeFile(base + ".connected", connected.toUtf8());

            // The disconnect has to be planned from the connected text, so that goes to the config
            // path first.
            writeFile(integration->configPath(), connected.toUtf8());
            const AgentPlan disconnect = integration->plan(true);
            const QString disconnected =
                disconnect.steps.empty() || disconnect.steps[0].kind != StepKind::editFile
                    ? connected
                    : disconnect.steps[0].newText;
            writeFile(base + ".disconnected", disconnected.toUtf8());
            Json left = Json::array();
            const Json removed = purposeNames(disconnect);
            // Left is what was added minus what the disconnect removed. With both purposes added
            // and only mcp removed, doneHook is left, and the checker expects it in the last file.
            for (const Json& purpose : added) {
                if (std::ranges::find(removed, purpose) == removed.end())
                    left.push_back(purpose);
            }
            // A file to which nothing was added counts here too, since nothing is left in it.
            tally.fullyRemoved += left.empty();
            manifest.push_back({{"kind", kind},
                                {"before", base + ".before"},
                                {"connected", base + ".connected"},
                                {"added", added},
                                {"disconnected", base + ".disconnected"},
                                {"left", left}});
        }
    }
    writeFile(folder + "/manifest.json", encodeJson(manifest));
    const QString tool = home.environment().toolPath();
    // The tool path goes in twice because server entries hold it plain, while the YAML hook
    // commands hold it quoted for the shell.
    const ProcessResult result = test::await(
        runProcess({"python3", {"-c", checker, tool, quoteShellArg(tool), folder + "/manifest.json"}}));
    // Faults do not affect the exit code, so any other code means that the checker itself failed,
    // for example because Python has no yaml module. Its error output then tells why.
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const Json faults = parseJson(result.standardOutput.toUtf8());
    // On a failure the faults are printed with the paths of the files concerned, which can be
    // opened in the corpus folder.
    EXPECT_EQ(faults, Json::array()) << faults.dump(2);
    tallies[CodingAgent::codex].print("Codex");
    tallies[CodingAgent::hermes].print("Hermes Agent");
    // Most of these files are connected by the plan itself, not left to the user.
    EXPECT_GT(tallies[CodingAgent::codex].serverAdded, filesOfEach * 8 / 10);
    // 800 * 6 / 10 is 480, so at least 481 files must get the server. Without such a bound, plans
    // that left everything to the user would pass the checks above.
    EXPECT_GT(tallies[CodingAgent::hermes].serverAdded, filesOfEach * 6 / 10);
}

} // namespace
} // namespace tovrin
