// The field that a dictation is meant for: its context at the start, and whether it still has the focus.
#pragma once

#include "host/platform/platform.h"
#include "toolkit/json.h"

namespace tovrin::host {

struct FieldContext {
    /// The answer of `getContext`.
    Json reply = Json::object();
    std::optional<Screen> screen;
};

class FocusedField {
public:
    explicit FocusedField(Platform platform) : platform_(platform) {}

    /// Also replaces the paste target.
    Task<FieldContext> currentContext();
    void forgetTarget() { pasteTarget_.reset(); }

    /// Without a token, any unprotected field of that process will do.
    Task<bool> isPasteTargetValid(ProcessId pid, std::optional<QString> target);

private:
    struct DictationTarget {
        QString id;
        ProcessId pid = 0;
        Element element;
    };

    Task<std::optional<Element>> focusedElement();
    std::optional<Screen> screenOfElement(const Element& element);
    bool isProtected(const std::optional<RunningApplication>& frontmost,
                     const std::optional<Element>& element);

    Platform platform_;
    std::optional<DictationTarget> pasteTarget_;
};

} // namespace tovrin::host
