/*
 * Recognizes transcripts that consist of stock phrases. Text is compared in the form that
 * comparisonForm makes, so a table entry with a capital, blank or punctuation mark would never
 * match. isHallucination takes the known phrases out and judges what is left, while isShortThanks
 * wants the whole text to be one entry.
 */
#include "app/dictation/checks/hallucinations.h"

#include "app/dictation/checks/transcript_text.h"
#include "toolkit/text.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace tovrin {
namespace {

/// In comparison form. They are removed in this order, so a phrase stands before any that it contains.
constexpr std::array subtitlePhrases{
    u"오늘도시청해주셔서감사합니다",
    u"시청해주셔서감사합니다",
    u"시청해주셔서고맙습니다",
    u"시청해주신여러분감사합니다",
    u"시청감사합니다",
    u"봐주셔서감사합니다",
    u"들어주셔서감사합니다",
    u"구독과좋아요부탁드립니다",
    u"구독과좋아요부탁드려요",
    u"구독과좋아요",
    u"좋아요와구독부탁드립니다",
    u"좋아요와구독",
    u"구독좋아요알림설정",
    u"구독좋아요",
    u"좋아요구독",
    u"구독부탁드립니다",
    u"구독부탁드려요",
    u"알림설정부탁드립니다",
    u"다음영상에서만나요",
    u"다음영상에서뵙겠습니다",
    u"다음영상에서봐요",
    u"다음시간에만나요",
    u"오늘영상은여기까지입니다",
    u"자막제공",
    u"한국어자막",
    u"thankyouforwatching",
    u"thanksforwatching",
    u"thankyousomuchforwatching",
    u"thankyouforlistening",
    u"thanksforlistening",
    u"pleasesubscribetomychannel",
    u"pleasesubscribe",
    u"pleaselikeandsubscribe",
    u"dontforgettolikeandsubscribe",
    u"likeandsubscribe",
    u"dontforgettosubscribe",
    u"subscribetomychannel",
    u"repetitionofthevideo",
    u"seeyouinthenextvideo",
    u"seeyounexttime",
    u"字幕由amaraorg社区提供",
    u"amaraorg",
    u"ご視聴ありがとうございました",
    u"ご視聴ありがとうございます",
    u"チャンネル登録お願いします",
    u"チャンネル登録",
    u"谢谢观看",
    u"感谢观看",
    u"请不吝点赞订阅转发打赏支持明镜与点点栏目",
    u"graciasporver",
    u"untertitelungdeszdffürfunk",
    u"untertitelungdeszdf",
    u"untertiteldeszdf",
    u"soustitragestfr",
    u"merciàtous",
};

// Matched whole, so thanks said twice need an entry of their own.
constexpr std::array shortThanks{
    u"감사합니다", u"고맙습니다", u"감사합니다감사합니다",   u"thankyou", u"thanks", u"thankyouverymuch",
    u"you",        u"bye",        u"ありがとうございました",
};

// Expects comparison form, hence patterns without blanks. The pattern must cover the whole text,
// and the bounded runs of letters leave room for a name but not for a long sentence.
bool isCredit(const QString& form) {
    static const QRegularExpression credit(QRegularExpression::anchoredPattern(
        R"((?:mbc|kbs|sbs|ytn|jtbc|mbn|채널a|tv조선|연합)뉴스\p{L}{0,10}입니다|)"
        R"((?:subtitles?|captions?)(?:created|provided|made)?by\p{L}{0,30}|)"
        R"((?:translated|transcribed|transcription)by\p{L}{0,30}|)"
        R"(subtítulos?(?:realizados)?por\p{L}{0,40})"));
    return credit.match(form).hasMatch();
}

} // namespace

bool isHallucination(const QString& text) {
    const QString form = comparisonForm(text);
    QString rest = form;
    for (const char16_t* phrase : subtitlePhrases)
        rest.remove(QString::fromUtf16(phrase));
    // "Thanks for watching 2" leaves one character and is rejected; "Thanks for watching it all"
    // leaves "itall" and passes. Something must have been removed, or any one-letter text would
    // count. The credit is sought in the rest, so one that follows a closing line is found too.
    return (rest.size() < form.size() && codePointCount(rest) <= 1) || isCredit(rest);
}

bool isShortThanks(const QString& text) {
    const QString form = comparisonForm(text);
    return std::ranges::any_of(shortThanks, [&](QStringView thanks) { return form == thanks; });
}

} // namespace tovrin
