// An installation below a prefix, whose login item is an XDG autostart entry.
#pragma once

#include "host/platform/installation.h"

namespace tovrin::host {

class XdgInstallation final : public Installation {
public:
    explicit XdgInstallation(QString programPath) : programPath_(std::move(programPath)) {}

    Version version() override;
    QString path() override { return programPath_; }
    /// Whether the program's desktop entry lies below the same prefix.
    bool isInstalled() override;

    bool supportsLoginItem() override { return true; }
    /// An entry that the user switched off in the desktop's own settings requires approval.
    LoginItemStatus loginItemStatus() override;
    void registerLoginItem() override;
    void unregisterLoginItem() override;

private:
    QString programPath_;
};

} // namespace tovrin::host
