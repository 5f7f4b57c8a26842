#ifndef PLOVIX_OS_PROCESS_H_
#define PLOVIX_OS_PROCESS_H_

#include <cstddef>
#include <memory>

#include "os/env.h"
#include "text/output_line.h"

namespace plovix {

// Whether file names of this system may hold a drive letter or
// backslashes as separators.
#if defined(_WIN32) || defined(__OS2__)
constexpr bool kDosPaths = true;
#else
constexpr bool kDosPaths = false;
#endif

// How text meant for a person shows best in the user's locale: code page
// 437 glyphs in UTF-8, or the bytes as they are.
Rendering localeRendering();

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no file of the run is given one of them.
void fillStandardDescriptors();

// Standard error or standard output, left open when the object goes.
std::unique_ptr<OpenFile> standardError();
std::unique_ptr<OpenFile> standardOutput();

// From now on SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the named
// temporary files of the run, and append the log's line where one is
// armed (LogFile::appendOnEndingSignal), before the process ends with the
// signal's usual status.
void removeTemporariesOnSignals();

// From now on a write past the file size limit (ulimit -f) fails with
// "File too large", told as any failed write is, instead of ending the
// process without a word.
void ignoreFileSizeSignal();

// Asks the system to back the whole large pages (2 MiB) inside the memory
// [start, start + size) with large pages: memory filled once in bulk, as an
// old areas file read whole, then takes a few page faults instead of one
// per 4 KiB. Only a hint: where the system has no large pages, nothing
// changes.
void preferLargePages(void* start, size_t size);

// Holds back those signals from here on. The process ends normally
// afterwards.
void holdEndingSignals();

}  // namespace plovix

#endif  // PLOVIX_OS_PROCESS_H_
