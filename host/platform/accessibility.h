// The field that has the keyboard focus, in any application.
#pragma once

#include "host/platform/workspace.h"
#include "toolkit/task.h"

#include <QPoint>
#include <QString>

#include <optional>

namespace tovrin::host {

struct Element {
    ProcessId pid = 0;
    quint64 window = 0;
    /// Empty when the application does not tell its fields apart; the element is then the whole window.
    QString field;
    bool isSecureTextField = false;

    /// A whole window also covers its fields, since some applications reveal them only once asked.
    bool covers(const Element& other) const {
        return window == other.window && (field.isEmpty() || field == other.field);
    }
};

/// What cannot be read is left empty.
struct ElementText {
    std::optional<QString> value;
    std::optional<QString> selectedText;
    /// Of the selection, or else of the cursor, in UTF-16 units.
    std::optional<qint64> selectionStart;
};

/// Questions to another application take at most 0.35 s and never block: the recording that is starting
/// at that moment shares the thread.
class Accessibility {
public:
    virtual ~Accessibility() = default;

    /// With `prompt` the system may ask the user for the trust that is missing.
    virtual bool isTrusted(bool prompt = false) = 0;
    virtual Task<std::optional<Element>> focusedElement() = 0;
    virtual Task<ElementText> textOf(Element element) = 0;
    virtual std::optional<QPoint> positionOf(const Element& element) = 0;
};

} // namespace tovrin::host
