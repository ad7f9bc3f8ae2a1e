// All that the library App exports. Everything else passes over the channels.
#pragma once

#include <QtGlobal>

#include <memory>

class QWidget;

namespace tovrin {

class Messenger;

/// Starts the desktop application and gives the view for the main window. Start-up goes on in the event
/// loop; the messenger must live as long as that runs.
Q_DECL_EXPORT std::unique_ptr<QWidget> main(Messenger& messenger);

} // namespace tovrin
