/*
 * Chooses the tone for the application being typed into, and converts the rules for that choice to
 * and from JSON. toneFor collects tone ids from the most specific source to the most general, then
 * takes the first that still has a profile. A rule whose profile is gone is thus passed over
 * instead of failing.
 */
#include "app/settings/tone_rules.h"

#include <algorithm>

namespace tovrin {
namespace {

// A repeated id overwrites the earlier profile in its place, which keeps ids unique: ids a, b, a
// give two profiles, the later a first and then b.
QList<ToneProfile> profilesFromJson(const Json& list) {
    QList<ToneProfile> profiles;
    for (const Json& item : typedList(list)) {
        const ToneProfile profile{requiredText(member(item, "id")), requiredText(member(item, "label")),
                                  requiredText(member(item, "instruction"))};
        if (const auto earlier = std::ranges::find(profiles, profile.id, &ToneProfile::id);
            earlier != profiles.end())
            *earlier = profile;
        else
            profiles.append(profile);
    }
    return profiles;
}

template <typename T>
Json listToJson(const QList<T>& items) {
    Json list = Json::array();
    for (const T& item : items)
        list.push_back(item.toJson());
    return list;
}

} // namespace

// The built-in rules and the default fallback refer to these ids. "chat" has to stay, since
// toneFor ends on it without a check.
const QList<ToneProfile>& defaultToneProfiles() {
    static const QList<ToneProfile> profiles{
        {"command", "명령",
         "터미널·코드 편집기·AI 코딩 도구에 넣을 글이다. 개발 문맥이므로 제품명·기술 용어·명령어·파일 이름·코드 "
         "식별자는 영어 원래 표기로 쓴다. 문장 형태와 말투는 말한 그대로 둔다."},
        {"chat", "대화", "메신저에 보낼 글이다. 말한 말투와 표현을 그대로 살리고, 이모지는 넣지 않는다."},
        {"formal", "문서", "메일·문서에 들어갈 글이다. 문장을 정돈하고 문장부호를 제대로 쓴다."},
    };
    return profiles;
}

// Patterns are matched as parts of a name, so "terminal" finds "com.apple.Terminal". The first
// match whose tone has a profile wins, so order matters. Write them in any case; matching lowers
// both sides.
const QList<ToneRule>& builtInToneRules() {
    static const QList<ToneRule> rules{
        {"terminal", "command"}, {"iterm", "command"},
        {"vscode", "command"},   {"visual studio code", "command"},
        {"cursor", "command"},   {"warp", "command"},
        {"kakaotalk", "chat"},   {"slack", "chat"},
        {"telegram", "chat"},    {"mobilesms", "chat"},
        {"messages", "chat"},    {"discord", "chat"},
        {"mail", "formal"},      {"outlook", "formal"},
        {"notion", "formal"},    {"docs", "formal"},
        {"word", "formal"},
    };
    return rules;
}

Json ToneProfile::toJson() const {
    return {{"id", id}, {"label", label}, {"instruction", instruction}};
}

// An identifier or name that is not known does not match. An empty pattern matches as soon as
// either is known, since every text contains it.
bool ToneRule::matches(const DictationContext& context) const {
    const auto isIn = [lowered = pattern.toLower()](const std::optional<QString>& text) {
        return text && text->toLower().contains(lowered);
    };
    return isIn(context.appId) || isIn(context.appName);
}

Json ToneRule::toJson() const {
    return {{"pattern", pattern}, {"toneId", toneId}};
}

ToneRules ToneRules::fromJson(const Json& object) {
    ToneRules rules;
    rules.overrides = TextMap::fromJson(member(object, "overrides"));
    for (const Json& item : typedList(member(object, "userRules")))
        rules.userRules.append({requiredText(member(item, "pattern")), requiredText(member(item, "toneId"))});
    // A missing list keeps the default profiles, while an empty one leaves none, and toneFor then
    // uses its last resort.
    if (const Json& listed = member(object, "profiles"); !listed.is_null())
        rules.profiles = profilesFromJson(listed);
    rules.fallbackToneId = typedText(member(object, "fallbackToneId")).value_or(rules.fallbackToneId);
    return rules;
}

Json ToneRules::toJson() const {
    return {{"overrides", overrides.toJson()},
            {"userRules", listToJson(userRules)},
            {"profiles", listToJson(profiles)},
            {"fallbackToneId", fallbackToneId}};
}

std::optional<ToneProfile> ToneRules::profile(const QString& id) const {
    const auto found = std::ranges::find(profiles, id, &ToneProfile::id);
    return found == profiles.end() ? std::nullopt : std::optional(*found);
}

ToneProfile toneFor(const ToneRules& rules, const DictationContext& context) {
    QStringList candidates;
    // Overrides are looked up by the whole identifier, not by a part of it, and go before all
    // rules.
    if (const auto overridden = context.appId ? rules.overrides.find(*context.appId) : std::nullopt)
        candidates.append(*overridden);
    // The user's rules stand first, so they win over a built-in rule for the same application.
    for (const ToneRule& rule : rules.userRules + builtInToneRules()) {
        if (rule.matches(context))
            candidates.append(rule.toneId);
    }
    candidates.append(rules.fallbackToneId);

    // If a user rule for Slack names a deleted tone, the built-in "chat" is tried next.
    for (const QString& id : candidates) {
        if (const auto profile = rules.profile(id))
            return *profile;
    }
    // A new ToneRules holds the default profiles, so this lookup succeeds even when the user's
    // list is empty.
    return *ToneRules().profile("chat");
}

} // namespace tovrin
