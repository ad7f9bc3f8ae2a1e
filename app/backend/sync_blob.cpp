/*
 * Writes the synced settings as a versioned JSON blob and merges such a blob back over local
 * settings. The merge goes key by key, so a missing or mistyped key leaves the local value as it
 * was. Both directions spell the same key names, which have to change together. The backend's
 * record is parsed apart from that, and the blob it yields can be passed to the import.
 */
#include "app/backend/sync_blob.h"

namespace tovrin {
namespace {

constexpr int blobVersion = 1;

} // namespace

Json settingsSyncBlob(const Settings& settings) {
    return {
        {"version", blobVersion},
        {"dictionary", settings.dictionary.toJson()},
        {"autoTerms", settings.autoTerms},
        {"toneRules", settings.toneRules.toJson()},
        {"language", settings.language},
        {"refine", settings.engine.refine != RefineEngineId::noop},
        {"whisperMode", settings.whisperMode},
        {"translateTo", settings.translateTo},
    };
}

Settings importSettingsBlob(const Settings& settings, const Json& blob) {
    if (member(blob, "version") != blobVersion)
        return settings;
    return settings.copyWith([&](Settings& merged) {
        if (const Json& dictionary = member(blob, "dictionary"); dictionary.is_object())
            merged.dictionary = Dictionary::fromJson(dictionary);
        if (const Json& toneRules = member(blob, "toneRules"); toneRules.is_object())
            merged.toneRules = ToneRules::fromJson(toneRules);
        merged.autoTerms = asTextList(member(blob, "autoTerms")).value_or(merged.autoTerms);
        merged.language = asText(member(blob, "language")).value_or(merged.language);
        merged.whisperMode = asBool(member(blob, "whisperMode")).value_or(merged.whisperMode);
        // The blob says only on or off: a device with any engine but noop that imports true ends
        // up with openai.
        if (const auto refine = asBool(member(blob, "refine")))
            merged.engine.refine = *refine ? RefineEngineId::openai : RefineEngineId::noop;
        const Json& target = member(blob, "translateTo");
        // An explicit null clears the translation target, while an absent key keeps it; `contains`
        // is what tells the two apart.
        if (target.is_string() || (target.is_null() && blob.contains("translateTo")))
            merged.translateTo = asText(target);
    });
}

SettingsSyncRecord SettingsSyncRecord::fromJson(const Json& object) {
    SettingsSyncRecord record{.updatedAt = typedText(member(object, "updatedAt"))};
    Json blob = member(object, "blob");
    // The blob may arrive as JSON text; text that doesn't parse becomes null and so leaves the
    // record without a blob.
    if (const auto text = asText(blob))
        blob = tryParseJson(text->toUtf8()).value_or(Json());
    if (blob.is_object())
        record.blob.emplace(std::move(blob));
    return record;
}

} // namespace tovrin
