#include "app/entry_points.h"

#include "app/shell/app_main.h"

namespace tovrin {

std::unique_ptr<QWidget> main(Messenger& messenger) {
    return desktopMain(messenger);
}

} // namespace tovrin
