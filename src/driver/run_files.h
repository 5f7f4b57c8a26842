#ifndef PLOVIX_DRIVER_RUN_FILES_H_
#define PLOVIX_DRIVER_RUN_FILES_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "os/env.h"
#include "settings/settings_file.h"
#include "ttick/ttick_reader.h"

namespace plovix {

// The largest settings file a run takes: far beyond any real one, small
// enough that a device without end (/dev/zero) is refused at once.
constexpr size_t kSettingsLimit = 16 * 1024 * 1024;

// The reasons a run gives in its own words.
constexpr std::string_view kTooLargeReason = "larger than 16 MiB";
constexpr std::string_view kNameTooLongReason = "name longer than 254 characters";
constexpr std::string_view kSettingsLockedReason = "another run holds this settings file";
constexpr std::string_view kLeftoverRemovedReason =
    "removed: a temporary file left by a run that was stopped";
constexpr std::string_view kPartlyWrittenReason = "partly written; the old content is lost";
constexpr std::string_view kReplacedReason = "replaced";
constexpr std::string_view kKeptReason = "kept as it was";

// How reading the settings file went.
enum class SettingsRead {
  kRead,        // the whole file is in memory
  kCannotOpen,  // it could not be opened, or its first read failed
  kCannotRead,  // a later read failed, or it is larger than kSettingsLimit
};

// The settings file read whole at the start of a run.
struct SettingsCopy {
  SettingsRead result = SettingsRead::kCannotOpen;
  std::string reason;     // why it failed
  FileIdentity identity;  // of the file read
  std::unique_ptr<SettingsFile> settings;  // set when result is kRead
  // The file, left open when it was read: while it is open no file created
  // later can get its identity, so the same-file test stays true.
  std::unique_ptr<OpenFile> file;
};

// Opens `name` and reads it whole (at most kSettingsLimit bytes); closes it
// again unless it was read.
SettingsCopy readSettingsCopy(Env* env, const std::string& name);

// How reading a whole source went.
enum class WholeRead { kRead, kFirstReadFailed, kLaterReadFailed, kTooLarge };

// Appends every byte of `source` to `bytes`, stopping past `limit` bytes.
WholeRead readWhole(ByteSource* source, size_t limit, std::string* bytes);

// A file name as the settings give it.
struct FileName {
  std::string name;
  bool cut = false;  // its line was longer than the lookup reads: unusable
};

// The value of `key`, or `fallback` when the settings do not give it.
FileName fileNameFromSettings(SettingsFile* settings, std::string_view key,
                              std::string_view fallback);

// The input of a run, opened and its first bytes read.
struct InputFile {
  std::unique_ptr<OpenFile> source;     // set when it could be opened
  std::unique_ptr<TtickReader> reader;  // set when its first read went well
  std::string reason;                   // why it cannot be read
};

// Opens the input `file` for reading and reads its first bytes; a name cut
// by the lookup is refused.
InputFile openInputFile(Env* env, const FileName& file);

}  // namespace plovix

#endif  // PLOVIX_DRIVER_RUN_FILES_H_
