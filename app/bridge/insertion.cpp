/*
 * Finds out which field a dictation is for and later puts the text there. `getContext` asks the
 * host and remembers either its paste token or our own focused field; `insert` uses whichever was
 * remembered, so it has to run after `getContext` on the same target. `insertOrPaste` needs no
 * such memory: it tries our own focused field and falls back to the host.
 */
#include "app/bridge/insertion.h"

#include <QGuiApplication>
#include <QInputMethodEvent>

namespace tovrin {
namespace {

enum class FieldKind { none, editable, readOnly, obscured };

// Asked as an input method would ask, so that every kind of text field answers alike.
FieldKind kindOf(QObject* focused) {
    if (!focused)
        return FieldKind::none;
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints | Qt::ImReadOnly);
    QCoreApplication::sendEvent(focused, &query);
    // Tested first, so a field that is both hidden and read-only counts as obscured, which
    // `getContext` reports as secure.
    if (query.value(Qt::ImHints).toInt() & Qt::ImhHiddenText)
        return FieldKind::obscured;
    if (query.value(Qt::ImReadOnly).toBool())
        return FieldKind::readOnly;
    return query.value(Qt::ImEnabled).toBool() ? FieldKind::editable : FieldKind::none;
}

Task<DictationContext> askHost(MethodChannel channel) {
    // The target lives in the coroutine's frame with its own channel, so the task doesn't use the
    // source that started it.
    InsertionTarget target(std::move(channel));
    co_return co_await target.getContext();
}

} // namespace

Task<DictationContext> HostContextSource::getContext() {
    return askHost(channel_);
}

Task<DictationContext> InsertionTarget::getContext() {
    // Forgotten first, so that after a failed request or a secure field `insert` refuses instead
    // of using an earlier field.
    pasteTarget_.reset();
    ownField_.clear();
    // Taken before the wait, during which the focus may move; the QPointer turns null if the
    // object is destroyed meanwhile.
    const QPointer<QObject> focused = QGuiApplication::focusObject();

    const Json answer = co_await channel_.invoke("getContext");
    const auto text = [&](const char* key) { return typedText(member(typedObject(answer), key)); };
    const bool isOwnApp = isTrue(member(answer, "isOwnApp"));
    if (isTrue(member(answer, "isSecureField")) || (isOwnApp && kindOf(focused) == FieldKind::obscured))
        co_return {.secure = true};

    if (isOwnApp)
        ownField_ = focused;
    else
        pasteTarget_ = text("pasteTarget");
    // Not kept, yet an answer that mistypes it is as wrong as one that mistypes any other key.
    text("fieldContent");
    co_return {text("appName"), text("appId"), text("textBeforeCursor"), text("selectedText")};
}

Task<> InsertionTarget::insert(QString text) {
    if (pasteTarget_)
        co_await pasteViaHost(channel_, text, pasteTarget_);
    else if (!ownField_ || ownField_ != QGuiApplication::focusObject() || !insertIntoOwnField(text))
        throw PasteRefused();
}

Task<> pasteViaHost(MethodChannel channel, QString text, std::optional<QString> target) {
    Json arguments = {{"text", text}};
    putIfSet(arguments, "target", target);
    if (!isTrue(co_await channel.invoke("paste", std::move(arguments))))
        throw PasteRefused();
}

bool insertIntoOwnField(const QString& text) {
    if (text.isEmpty() || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    QObject* focused = QGuiApplication::focusObject();
    const FieldKind kind = kindOf(focused);
    if (kind == FieldKind::none)
        return false;
    // Thrown rather than answered with false, because false would make `insertOrPaste` send the
    // text through the host.
    if (kind != FieldKind::editable)
        throw PasteRefused();

    QInputMethodEvent typed;
    typed.setCommitString(text);
    QCoreApplication::sendEvent(focused, &typed);
    return true;
}

Task<> insertOrPaste(MethodChannel channel, QString text) {
    if (!insertIntoOwnField(text))
        co_await pasteViaHost(channel, text);
}

} // namespace tovrin
