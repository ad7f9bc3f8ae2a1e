#include "host/transient_paste.h"

namespace tovrin::host {

Task<bool> TransientPaste::pasteText(QString text, std::optional<QString> target) {
    if (!platform_.accessibility.isTrusted() || !platform_.keyboard.canPostEvents())
        co_return false;
    const auto frontmost = platform_.workspace.frontmostApplication();
    if (!frontmost || frontmost->isHost())
        co_return false;
    co_return co_await pasteboardWork_.run([&] { return pasteWithRestore(text, frontmost->pid, target); });
}

Task<bool> TransientPaste::pasteWithRestore(QString text, ProcessId pid, std::optional<QString> target) {
    if (text.isEmpty() || !co_await field_.isPasteTargetValid(pid, target))
        co_return false;

    Pasteboard& board = platform_.pasteboard;
    const std::int64_t count = board.changeCount();
    // While the previous paste's text is still there, the user's contents are in the backup.
    PasteboardItems contents = backup_;
    if (lastWrite_ != count)
        contents = co_await board.read();
    // Reading took time, in which the user may have moved on or copied something.
    if (!co_await field_.isPasteTargetValid(pid, target) || board.changeCount() != count)
        co_return false;

    backup_ = std::move(contents);
    const PasteboardItem item{{plainTextType, text.toUtf8()}, {transientType, {}}};
    if (!board.write({item})) {
        restoreBackup();
        co_return false;
    }
    lastWrite_ = board.changeCount();
    if (!platform_.keyboard.postPasteKeystroke()) {
        restoreBackup();
        co_return false;
    }
    scheduleRestore(*lastWrite_);
    co_return true;
}

void TransientPaste::scheduleRestore(std::int64_t written) {
    restoreTimer_ = clock_.after(1s, [this, written] {
        spawn(pasteboardWork_.run([this, written] {
            restoreIfUnchanged(written);
            return completed();
        }));
    });
}

void TransientPaste::restoreIfUnchanged(std::int64_t written) {
    if (lastWrite_ != written)
        return;
    if (platform_.pasteboard.changeCount() == written)
        restoreBackup();
    else
        forgetBackup();
}

void TransientPaste::restoreBackup() {
    platform_.pasteboard.write(backup_);
    forgetBackup();
}

void TransientPaste::forgetBackup() {
    backup_.clear();
    lastWrite_.reset();
}

} // namespace tovrin::host
