/*
 * Builds the account state from the backend's JSON, field by field. The readers for single records
 * are passed to readObjects, which applies them to the lists.
 */
#include "app/backend/account.h"

namespace tovrin {
namespace {

QString textOrEmpty(const Json& object, const char* key) {
    return typedText(member(object, key)).value_or("");
}

template <typename Record>
QList<Record> readObjects(const Json& list, Record (*read)(const Json&)) {
    QList<Record> records;
    // Anything but a list counts as an empty one, and elements that are not objects are skipped.
    if (!list.is_array())
        return records;
    for (const Json& element : list) {
        if (element.is_object())
            records.append(read(element));
    }
    return records;
}

AccountIdentity readIdentity(const Json& object) {
    // A provider that is absent becomes empty text, while an absent email stays none.
    return {textOrEmpty(object, "provider"), typedText(member(object, "email"))};
}

AccountDevice readDevice(const Json& object) {
    return {textOrEmpty(object, "id"), textOrEmpty(object, "platform"), isTrue(member(object, "current"))};
}

std::optional<Account> readAccount(const Json& value) {
    // Without an account object the device counts as a guest's.
    if (!value.is_object())
        return std::nullopt;
    return Account{textOrEmpty(value, "id"), readObjects(member(value, "identities"), readIdentity)};
}

} // namespace

AccountState AccountState::fromJson(const Json& object) {
    return {readAccount(member(object, "account")), readObjects(member(object, "devices"), readDevice)};
}

} // namespace tovrin
