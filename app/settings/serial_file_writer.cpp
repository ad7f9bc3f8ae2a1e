/*
 * Gives the disk thread its own path and text, so a write outlives its caller's data.
 */
#include "app/settings/serial_file_writer.h"

#include "toolkit/background.h"
#include "toolkit/files.h"

namespace tovrin {

Task<> SerialFileWriter::write(QByteArray text) const {
    return runInBackground(diskThread(), [path = path_, text = std::move(text)] { replaceFile(path, text); });
}

} // namespace tovrin
