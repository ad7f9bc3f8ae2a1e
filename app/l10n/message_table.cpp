#include "app/l10n/message_table.h"

#include "app/platform/configuration.h"

namespace tovrin {

QString MessageTable::textAt(int slot) const {
    return QString::fromRawData(reinterpret_cast<const QChar*>(texts_ + offsets_[slot]),
                                offsets_[slot + 1] - offsets_[slot]);
}

// One pass over the text alone, so that nothing in an argument can be taken for a mark.
QString MessageTable::textAt(int slot, std::initializer_list<QString> arguments) const {
    const QString marked = textAt(slot);
    QString text;
    for (const QChar character : marked) {
        const std::size_t mark = character.unicode();
        if (mark >= 1 && mark <= arguments.size())
            text += std::data(arguments)[mark - 1];
        else
            text += character;
    }
    return text;
}

QString MessageTable::agentsMdAddress() {
    return configuration::agentsMdUrl().section("://", -1);
}

} // namespace tovrin
