#ifndef PLOVIX_RUN_NUMBER_FILE_H_
#define PLOVIX_RUN_NUMBER_FILE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "area/area_definition.h"
#include "os/env.h"
#include "output/area_numbers.h"

namespace plovix {

// The largest number file a run reads: far beyond any real one.
constexpr size_t kNumberFileLimit = 256 * 1024 * 1024;

// The number file as a run or a dry run reads it before any area is numbered.
struct OldNumberFile {
  std::unique_ptr<AreaNumbers> numbers;  // set when it can be used
  FileIdentity stamp;                    // of the file when it was read
  bool read = false;                     // a regular file was read (stamp is set)
  Status status;                         // why it cannot be used, at the line at fault
};

// Reads the regular file `name`, whose identity opening it for writing gave
// as `written`, whole (at most kNumberFileLimit bytes) into a book of
// numbers. A missing file, or anything else than a regular file, is taken as
// empty: the numbers are then those counted from firstnr.
OldNumberFile readOldNumberFile(Env* env, const std::string& name, const FileIdentity& written);

// Why the run cannot give `area` its number: the number file could not hold
// it, so the next run could not read it back.
std::string numberPastFileReason(const AreaDefinition& area);

}  // namespace plovix

#endif  // PLOVIX_RUN_NUMBER_FILE_H_
