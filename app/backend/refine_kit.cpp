/*
 * Supplies the built-in refine kit and converts kits to and from JSON. toJson() writes the layout
 * that parseRefineKit() reads, so a kit can be cached and loaded again; a change to one side needs
 * the same change on the other. Faulty glossary entries and examples are dropped one by one, while
 * a kit left without a version or glossary is refused as a whole.
 */
#include "app/backend/refine_kit.h"

namespace tovrin {
namespace {

QList<GlossaryEntry> parseGlossary(const Json& list) {
    QList<GlossaryEntry> glossary;
    if (!list.is_array())
        return glossary;
    for (const Json& element : list) {
        const auto canonical = typedText(member(element, "canonical"));
        const QStringList heard = typedTextList(member(element, "heard")).value_or(QStringList());
        // An entry needs both its term and at least one heard form; {"canonical": "API", "heard":
        // []} is dropped. The condition may be absent.
        if (canonical && !heard.isEmpty())
            glossary.append({*canonical, heard, typedText(member(element, "when"))});
    }
    return glossary;
}

QList<RefineKitExample> parseExamples(const Json& list) {
    QList<RefineKitExample> examples;
    if (!list.is_array())
        return examples;
    for (const Json& element : list) {
        // The texts are matched by position as spoken, written and note, so a row of two or four
        // is skipped, not padded or cut.
        if (const auto texts = asTextList(element); texts && texts->size() == 3)
            examples.append({texts->at(0), texts->at(1), texts->at(2)});
    }
    return examples;
}

} // namespace

Json RefineKit::toJson() const {
    Json entries = Json::array();
    for (const GlossaryEntry& entry : glossary)
        entries.push_back({{"canonical", entry.canonical}, {"heard", entry.heard}, {"when", entry.when}});
    Json rows = Json::array();
    // The order of the three must match the positions that parseExamples() reads.
    for (const RefineKitExample& example : examples)
        rows.push_back(Json::array({example.spoken, example.written, example.note}));
    return {{"version", version}, {"glossary", entries}, {"examples", rows}};
}

// Some terms appear twice because a condition covers every form in its entry. "클로드 코드" always
// stands for Claude Code, but "클라우드 코드" only where the coding tool is meant, so it has an entry of
// its own.
const RefineKit& builtInRefineKit() {
    static const QList<GlossaryEntry> glossary{
        {"Computer Use", {"컴퓨터 유즈", "컴퓨터 유스", "컴퓨터 유저스"}},
        {"Computer Use", {"컴퓨터 유지"}, R"(AI 기능 이름일 때만. "유지 보수"·"유지하다" 뜻이면 그대로)"},
        {"Claude Code", {"클로드 코드", "크로드 코드"}},
        {"Claude Code", {"클라우드 코드"}, "AI 코딩 도구를 가리킬 때만"},
        {"Claude", {"클로드", "크로드"}},
        {"ChatGPT",
         {"챗지피티", "챗 지피티", "쳇지피티", "채지피티", "채집pt", "채집 pt", "챗gpt", "채찍pt", "채취pt"}},
        {"OpenAI", {"오픈에이아이", "오픈 에이아이", "오픈ai", "오픈 ai"}},
        {"Gemini", {"제미나이", "제미니"}},
        {"Codex", {"코덱스"}},
        {"Cursor", {"커서"}, "코드 편집기 앱을 가리킬 때만. 마우스·글자 커서는 그대로"},
        {"GitHub", {"깃허브", "깃헙", "기트허브", "깃 허브"}},
        {"Compose", {"컴포즈", "콤포즈", "컴포우즈"}},
        {"API", {"에이피아이", "에이피 아이", "에이 피 아이"}},
    };
    // The kit has no examples. Its version is what refreshRefineKit() compares with to tell
    // whether a fetched or cached kit is in use.
    static const RefineKit kit{.glossary = glossary, .version = "fallback"};
    return kit;
}

std::optional<RefineKit> parseRefineKit(const Json& object) {
    const auto version = typedText(member(object, "version"));
    if (!version)
        return std::nullopt;
    // Examples are optional, but without a usable glossary entry the kit is refused, so it can't
    // replace a working one.
    const QList<GlossaryEntry> glossary = parseGlossary(member(object, "glossary"));
    if (glossary.isEmpty())
        return std::nullopt;
    return RefineKit{glossary, parseExamples(member(object, "examples")), *version};
}

} // namespace tovrin
