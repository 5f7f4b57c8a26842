#ifndef PLOVIX_RUN_OLD_AREAS_FILE_H_
#define PLOVIX_RUN_OLD_AREAS_FILE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "os/env.h"
#include "output/toml_merge.h"
#include "settings/settings_file.h"

namespace plovix {

// The largest areas file a run merges into: far beyond any real one.
constexpr uint64_t kAreasFileLimit = uint64_t{1} << 30;
// Why a run replaces nothing when the areas file changed under it.
constexpr std::string_view kAreasFileChangedReason = "changed during the run; nothing replaced";

// The ngdivision line of the settings: the division Plovix's areas go into.
struct NgDivisionSetting {
  std::string key;          // the default when the settings give none
  std::string description;  // the default when the line gives none
  // Why the key cannot be used, at the ngdivision line; ok when it can.
  Status problem;
};

// Reads `ngdivision KEY [DESCRIPTION]`, the first such line counting.
NgDivisionSetting readNgDivision(SettingsFile* settings);

// The old areas file as a run or a dry run reads it before merging.
struct OldAreasFile {
  std::unique_ptr<TomlMerge> merge;  // set when it can be merged
  std::unique_ptr<OpenFile> source;  // the file read, held open to be read again at the commit
  FileIdentity stamp;                // of the file when it was read
  bool read = false;                 // a regular file was read (stamp is set)
  Status status;                     // why it cannot be merged, at the line at fault
};

// Reads the regular file `name`, whose identity opening it for writing gave
// as `written`, whole (at most kAreasFileLimit bytes) and splits it for the
// division `key` with `divisionTable`. Anything else than a regular file is
// taken as empty: it gets the division table and the areas.
OldAreasFile readOldAreasFile(Env* env, const std::string& name, const FileIdentity& written,
                              std::string_view key, std::string divisionTable);

// Whether the areas file `name` still holds the bytes `file` merged: the
// same file stands at the name, and read again through the descriptor held
// since, block by block, it gives those bytes. Fails with
// kAreasFileChangedReason where it does not; ok where no old file was read.
Status stillAsMerged(Env* env, const std::string& name, const OldAreasFile& file);

}  // namespace plovix

#endif  // PLOVIX_RUN_OLD_AREAS_FILE_H_
