#include "host/focused_field.h"

#include <QUuid>

#include <algorithm>

namespace tovrin::host {
namespace {

QString fieldContent(const QString& value) {
    constexpr qsizetype limit = 4000;
    const QString tail = value.right(limit);
    // Half a character cannot be sent.
    return !tail.isEmpty() && tail.front().isLowSurrogate() ? tail.mid(1) : tail;
}

void putText(Json& reply, const ElementText& text) {
    if (text.selectedText && !text.selectedText->isEmpty())
        reply["selectedText"] = *text.selectedText;
    if (!text.value)
        return;
    reply["fieldContent"] = fieldContent(*text.value);
    if (text.selectionStart)
        reply["textBeforeCursor"] = text.value->left(std::max<qint64>(*text.selectionStart, 0));
}

} // namespace

Task<FieldContext> FocusedField::currentContext() {
    forgetTarget();
    const auto frontmost = platform_.workspace.frontmostApplication();
    const auto element = co_await focusedElement();

    FieldContext context;
    Json& reply = context.reply;
    if (element)
        context.screen = screenOfElement(*element);
    if (isProtected(frontmost, element)) {
        reply["isSecureField"] = true;
        co_return context;
    }

    if (frontmost) {
        putIfSet(reply, "appName", frontmost->name);
        putIfSet(reply, "appId", frontmost->id);
        if (frontmost->isHost()) {
            reply["isOwnApp"] = true;
        } else if (element) {
            pasteTarget_ = {QUuid::createUuid().toString(QUuid::WithoutBraces), frontmost->pid, *element};
            reply["pasteTarget"] = pasteTarget_->id;
        }
    }
    if (element)
        putText(reply, co_await platform_.accessibility.textOf(*element));
    co_return context;
}

Task<bool> FocusedField::isPasteTargetValid(ProcessId pid, std::optional<QString> target) {
    const auto element = co_await focusedElement();
    const auto frontmost = platform_.workspace.frontmostApplication();
    if (!frontmost || frontmost->pid != pid || isProtected(frontmost, element))
        co_return false;
    if (!target)
        co_return true;
    const bool isCurrent = pasteTarget_ && pasteTarget_->id == *target && pasteTarget_->pid == pid;
    co_return isCurrent&& element && pasteTarget_->element.covers(*element);
}

Task<std::optional<Element>> FocusedField::focusedElement() {
    if (!platform_.accessibility.isTrusted())
        co_return std::nullopt;
    co_return co_await platform_.accessibility.focusedElement();
}

std::optional<Screen> FocusedField::screenOfElement(const Element& element) {
    const auto screens = platform_.workspace.screens();
    if (screens.size() == 1)
        return screens.front();
    const auto position = platform_.accessibility.positionOf(element);
    return position ? platform_.workspace.screenAt(*position) : std::nullopt;
}

bool FocusedField::isProtected(const std::optional<RunningApplication>& frontmost,
                               const std::optional<Element>& element) {
    SecureInputSource& secureInput = platform_.secureInput;
    if (frontmost && secureInput.isEnabled() && secureInput.secureInputOwnerPID() == frontmost->pid)
        return true;
    return element && element->isSecureTextField;
}

} // namespace tovrin::host
