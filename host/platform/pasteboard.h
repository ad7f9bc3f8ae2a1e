// The general pasteboard.
#pragma once

#include "toolkit/task.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace tovrin::host {

/// Holds UTF-8.
inline constexpr auto plainTextType = "text/plain";
/// Tells clipboard history tools not to keep the item.
inline constexpr auto transientType = "org.nspasteboard.TransientType";

struct Representation {
    QString type;
    QByteArray data;

    bool operator==(const Representation&) const = default;
};

using PasteboardItem = std::vector<Representation>;
using PasteboardItems = std::vector<PasteboardItem>;

class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    /// Moves on with every write, whoever makes it.
    virtual std::int64_t changeCount() = 0;
    /// Copies of the items, without the types whose data cannot be read.
    virtual Task<PasteboardItems> read() = 0;
    /// Replaces the contents; no items leave the pasteboard empty.
    virtual bool write(const PasteboardItems& items) = 0;
};

} // namespace tovrin::host
