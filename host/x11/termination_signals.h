// Ends the event loop in good order on SIGTERM, SIGINT and SIGHUP.
#pragma once

namespace tovrin::host {

/// Needs the application object. The same signal a second time ends the process at once.
void exitOnTerminationSignals();

} // namespace tovrin::host
