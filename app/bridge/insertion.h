// Putting finished text where the user was typing: through the host, or into a field of our own.
#pragma once

#include "app/settings/dictation_context.h"
#include "toolkit/method_channel.h"

#include <QPointer>

namespace tovrin {

class PasteRefused : public Error {
public:
    PasteRefused() : Error("PasteRefused") {}
};

/// Describes the field that a dictation is meant for.
class ContextSource {
public:
    virtual ~ContextSource() = default;

    /// The task may outlive the source only when the source says so.
    virtual Task<DictationContext> getContext() = 0;
};

/// Puts a dictation's finished text into its field.
class TextInserter {
public:
    virtual ~TextInserter() = default;

    /// Fails with `PasteRefused` when the text could not be inserted.
    virtual Task<> insert(QString text) = 0;
};

/// Knows nothing of the field: for a recording that comes from elsewhere.
class EmptyContextSource final : public ContextSource {
public:
    Task<DictationContext> getContext() override { return completed(DictationContext{}); }
};

/// Asks the host about the focused field each time, remembering nothing for a paste.
class HostContextSource final : public ContextSource {
public:
    explicit HostContextSource(MethodChannel channel) : channel_(std::move(channel)) {}

    Task<DictationContext> getContext() override;

private:
    MethodChannel channel_;
};

/// The field that one dictation is meant for.
class InsertionTarget final : public ContextSource, public TextInserter {
public:
    explicit InsertionTarget(MethodChannel channel) : channel_(std::move(channel)) {}

    /// Describes the focused field and remembers it for `insert`.
    Task<DictationContext> getContext() override;
    /// Fails with `PasteRefused` unless the remembered field still has the focus.
    Task<> insert(QString text) override;

private:
    MethodChannel channel_;
    /// The host's token for a field of another application.
    std::optional<QString> pasteTarget_;
    QPointer<QObject> ownField_;
};

/// Without a target, into whatever field has the focus. Fails with `PasteRefused`.
Task<> pasteViaHost(MethodChannel channel, QString text, std::optional<QString> target = std::nullopt);

/// Types the text over the selection of our own focused field; false when there is none. Fails with
/// `PasteRefused` for a field that is read-only or hides its text.
bool insertIntoOwnField(const QString& text);

Task<> insertOrPaste(MethodChannel channel, QString text);

} // namespace tovrin
