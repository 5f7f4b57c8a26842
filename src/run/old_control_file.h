#ifndef PLOVIX_RUN_OLD_CONTROL_FILE_H_
#define PLOVIX_RUN_OLD_CONTROL_FILE_H_

#include <cstddef>
#include <optional>
#include <string>

#include "os/env.h"

namespace plovix {

// Counts the FileArea blocks of the old control file `name`, whose identity
// opening it for writing gave as `written`, into `blocks`: read in pieces,
// so that a control file of any size costs no more memory than one piece.
// Anything else than a regular file (missing, a device, a FIFO, the
// terminal) has no count, and `blocks` stays empty. Fails as the read
// failed.
Status countOldControlFile(Env* env, const std::string& name, const FileIdentity& written,
                           std::optional<size_t>* blocks);

}  // namespace plovix

#endif  // PLOVIX_RUN_OLD_CONTROL_FILE_H_
