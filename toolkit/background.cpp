#include "toolkit/background.h"

#include <QCoreApplication>

namespace tovrin {

QThreadPool& diskThread() {
    // A child of the application, whose end therefore waits for it.
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool(QCoreApplication::instance());
        created->setMaxThreadCount(1);
        return created;
    }();
    return *pool;
}

} // namespace tovrin
