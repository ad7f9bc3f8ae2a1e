// Learns the Latin spellings that polishing gave to terms heard in Hangul.
#pragma once

#include "app/settings/settings.h"

namespace tovrin {

/// In the order of the text, one for each heard form.
QList<LearnedTerm> learnCorrections(const QString& raw, const QString& polished);

/// The settings with the terms in the dictionary, and those that are new to it in `autoTerms`. Equal to
/// `settings` when all of it was known.
Settings withLearnedTerms(const Settings& settings, const QList<LearnedTerm>& learned);

} // namespace tovrin
