/*
 * Answers questions about voices from one fixed table and builds the asset paths of their clips.
 * Settings are first resolved to a voice in the table, falling back to the default of a gender,
 * and the guide then takes the default of that voice's gender. Names come from separate tables,
 * which need not match the catalogue.
 */
#include "app/audio/voice_catalogue.h"

#include "toolkit/text.h"

#include <QHash>

#include <algorithm>

namespace tovrin {
namespace {

struct Entry {
    const char* id;
    VoiceGender gender;
    bool isDefault;
    // A member pointer rather than a text, so that the tagline is read from whichever
    // localizations the caller passes.
    QString (AppLocalizations::*tagline)() const;

    Voice voice() const { return {id, gender, isDefault}; }
};

// Each gender needs a default entry, because defaultVoiceFor takes the front of the matches
// without checking for an empty list. The order here is the order of otherVoicesFor.
constexpr std::array catalogue{
    Entry{"marin", VoiceGender::female, true, &AppLocalizations::brightClear},
    Entry{"cedar", VoiceGender::male, true, &AppLocalizations::calmLow},
    Entry{"noeul", VoiceGender::female, false, &AppLocalizations::carefulCrispDelivery},
    Entry{"nuri", VoiceGender::female, false, &AppLocalizations::littleQuickSoftSmooth},
    Entry{"nira", VoiceGender::female, false, &AppLocalizations::strongClear},
    Entry{"juni", VoiceGender::female, false, &AppLocalizations::calmSteady},
};

const Entry* findEntry(const QString& id) {
    const auto* found = std::ranges::find(catalogue, id, &Entry::id);
    return found == catalogue.end() ? nullptr : found;
}

std::vector<Voice> voicesWith(VoiceGender gender, bool isDefault) {
    std::vector<Voice> voices;
    for (const Entry& entry : catalogue) {
        if (entry.gender == gender && entry.isDefault == isDefault)
            voices.push_back(entry.voice());
    }
    return voices;
}

const QHash<QString, QString>& displayNames(AppLanguage language) {
    // Also names ids that the catalogue lacks, so a name found here does not mean that voiceById
    // knows the voice.
    static const QHash<QString, QString> korean{
        {"marin", "마린"},
        {"cedar", "시더"},
        {"noeul", "노을"},
        {"nuri", "누리"},
        {"juni", "주니"},
        {"flitz", "플리츠"},
        {"nira", "니라"},
        {"harema", "하레마"},
        {"shida", "시다"},
        {"brise", "브리즈"},
        {"sillage", "시야주"},
        {"pearl", "펄"},
        {"quartz", "쿼츠"},
        {"ripple", "리플"},
        {"halo", "헤일로"},
        {"vesper", "베스퍼"},
        {"willow", "윌로"},
        {"stone", "스톤"},
        {"gleam", "글림"},
        {"meridian", "메리디언"},
        {"beacon", "비컨"},
        {"delta", "델타"},
        {"cinder", "신더"},
        {"bossa", "보사"},
        {"tempo", "템포"},
        {"calandria", "칼란드리아"},
        {"compas", "콤파스"},
        {"hornero", "오르네로"},
        {"luciernaga", "루시에르나가"},
        {"destello", "데스테요"},
    };
    // An id without an entry is shown capitalized, so a name with accents has to be listed.
    static const QHash<QString, QString> latin{
        {"noeul", "Noeul"}, {"luciernaga", "Luciérnaga"}, {"compas", "Compás"}};
    return language == AppLanguage::ko ? korean : latin;
}

} // namespace

std::optional<Voice> voiceById(const QString& id) {
    const Entry* entry = findEntry(id);
    return entry ? std::optional(entry->voice()) : std::nullopt;
}

Voice defaultVoiceFor(VoiceGender gender) {
    return voicesWith(gender, true).front();
}

std::vector<Voice> otherVoicesFor(VoiceGender gender) {
    return voicesWith(gender, false);
}

Voice callVoiceOf(const EngineSettings& engine) {
    // With no stored voice the lookup uses an empty id, which matches no entry, and the stored
    // gender decides. A stored "cedar" wins even when the stored gender is female.
    return voiceById(engine.callVoice.value_or(QString())).value_or(defaultVoiceFor(engine.voiceGender));
}

QString guideVoiceIdOf(const EngineSettings& engine) {
    // Goes by the gender of the resolved voice, not the stored one: a call voice of "nira" gives
    // "marin".
    return defaultVoiceFor(callVoiceOf(engine).gender).id;
}

QString capitalize(const QString& text) {
    const QString first = firstCodePoints(text, 1);
    // The rest is cut by the length of the original first character, since its upper case can be
    // longer. Taking a code point rather than one QChar keeps a surrogate pair whole.
    return first.toUpper() + text.mid(first.size());
}

QString voiceDisplayName(LanguageOption option, const QString& id) {
    return displayNames(option.language).value(id, capitalize(id));
}

QString voiceTagline(const Voice& voice, const AppLocalizations& texts) {
    const Entry* entry = findEntry(voice.id);
    return entry ? (texts.*entry->tagline)() : QString();
}

QString guideVoiceLanguage(LanguageOption option) {
    return nameOf(option.language == AppLanguage::ko ? AppLanguage::ko : AppLanguage::en);
}

QString guideClipAssetPath(const QString& language, const QString& voiceId, const QString& clip) {
    return "assets/voices/guide/" + language + u'/' + voiceId + u'/' + clip + ".wav";
}

QString voicePreviewPath(const QString& language, const QString& id) {
    // Korean previews lie directly in the preview folder: "nuri" is at preview/nuri.wav in Korean
    // and at preview/en/nuri.wav in English.
    const QString folder = language == "ko" ? QString() : language + u'/';
    return "assets/voices/preview/" + folder + id + ".wav";
}

QString voiceSamplePath(const Voice& voice, LanguageOption option) {
    const QString language = guideVoiceLanguage(option);
    // A default voice is sampled with its guide greeting, such as guide/ko/marin/greeting.wav, and
    // the others with a preview.
    return voice.isDefault ? guideClipAssetPath(language, voice.id, "greeting")
                           : voicePreviewPath(language, voice.id);
}

} // namespace tovrin
