// All that the library App exports. Everything else passes over the channels.
#pragma once

#include <QtGlobal>

#include <memory>

class QObject;
class QWidget;

namespace tovrin {

class Messenger;
struct DesktopPreferences;

/// Starts the desktop application and gives the view for the main window. Start-up goes on in the event
/// loop; the messenger must live as long as that runs, and the desktop's preferences as long as the view.
Q_DECL_EXPORT std::unique_ptr<QWidget> main(Messenger& messenger, const DesktopPreferences& desktop);

/// Starts serving the phone keyboard on the channel "app.brisko/ime" of the messenger, which must outlive
/// the object given; dropping that object stops the serving. Needs a running Qt application, and fails
/// with a `FileSystemError` when there is no application-support folder.
Q_DECL_EXPORT std::unique_ptr<QObject> imeMain(Messenger& messenger);

} // namespace tovrin
