#include "app/entry_points.h"

#include <QWidget>

namespace tovrin {

std::unique_ptr<QWidget> main(Messenger& /*messenger*/) {
    return std::make_unique<QWidget>();
}

} // namespace tovrin
