// The texts of one language as generate.py lays them out: read-only data that is never copied to the heap.
#pragma once

#include "app/l10n/app_language.h"

#include <QString>

#include <initializer_list>

namespace tovrin {

class MessageTable {
public:
    /// The language's code: "de", "en" and so on.
    QString localeName() const { return nameOf(language_); }
    LanguageOption languageOption() const { return {language_}; }

protected:
    /// `texts` holds every text end to end; the one in slot n runs from `offsets[n]` to `offsets[n + 1]`.
    MessageTable(AppLanguage language, const char16_t* texts, const quint16* offsets)
        : language_(language), texts_(texts), offsets_(offsets) {}

    QString textAt(int slot) const;
    /// The character U+000n in the text marks the place of the n-th argument.
    QString textAt(int slot, std::initializer_list<QString> arguments) const;

    /// Where the online copy of agents.md is, without the scheme.
    static QString agentsMdAddress();

private:
    AppLanguage language_;
    const char16_t* texts_;
    const quint16* offsets_;
};

} // namespace tovrin
