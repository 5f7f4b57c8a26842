#ifndef PLOVIX_RUN_RUN_FILES_H_
#define PLOVIX_RUN_RUN_FILES_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fidoconfig/fidoconfig_reader.h"
#include "os/env.h"
#include "run/run_settings.h"
#include "settings/settings_file.h"
#include "ttick/ttick_reader.h"

namespace plovix {

// The largest settings file a run takes: far beyond any real one, small
// enough that a device without end (/dev/zero) is refused at once.
constexpr size_t kSettingsLimit = 16 * 1024 * 1024;

// Why a run refuses a file name the settings give: its line was longer
// than a lookup reads.
std::string nameTooLongReason();

// The reasons a run gives in its own words.
constexpr std::string_view kLeftoverRemovedReason =
    "removed: a temporary file left by a run that was stopped";
constexpr std::string_view kLeftoverKeptReason =
    "not removed: a temporary file left by a run that was stopped";
constexpr std::string_view kPartlyWrittenReason = "partly written; the old content is lost";
constexpr std::string_view kReplacedReason = "replaced";
constexpr std::string_view kKeptReason = "kept as it was";
constexpr std::string_view kUnchangedReason = "unchanged";

// Why the old file of the output `output`, swapped out of its place by the
// commit, still stands at a temporary name: its removal failed for `why`.
std::string oldFileKeptReason(const std::string& output, const Status& why);

// How reading the settings file went.
enum class SettingsRead {
  kRead,        // the whole file is in memory
  kCannotOpen,  // it could not be opened, or its first read failed
  kCannotRead,  // a later read failed, or it is larger than kSettingsLimit
};

// The settings file read whole at the start of a run.
struct SettingsCopy {
  SettingsRead result = SettingsRead::kCannotOpen;
  Status status;                           // why it failed
  FileIdentity identity;                   // of the file read
  std::unique_ptr<SettingsFile> settings;  // set when result is kRead
  // The file, left open when it was read: while it is open no file created
  // later can get its identity, so the same-file test stays true.
  std::unique_ptr<OpenFile> file;
};

// Opens `name` and reads it whole (at most kSettingsLimit bytes); closes it
// again unless it was read.
SettingsCopy readSettingsCopy(Env* env, const std::string& name);

// Opens `name` to read it, as the same regular file as `written` (the file
// a run opened to write); `stamp` gets the identity of what was opened.
Status openWrittenFileToRead(Env* env, const std::string& name, const FileIdentity& written,
                             std::unique_ptr<OpenFile>* source, FileIdentity* stamp);

// `name`, with ":LINE" where a line (counted from 1) is at fault.
std::string fileLineWhere(const std::string& name, size_t line);

// Reads all of `source` into `bytes`, which it sizes once for the bytes
// the file held when opened (more are read if it grew meanwhile); fails as
// the read failed, or when it holds more than `limit` bytes. Nothing is in
// `bytes` when the first read failed.
Status readWholeFile(OpenFile* source, uint64_t limit, std::string* bytes);

// Where the areas of a run come from, as the run's plan chooses.
struct InputChoice {
  FileName file;
  bool husky = false;                 // Husky's configuration (fidoconfig) instead of TTick's
  Charset charset = Charset::kCp437;  // of the descriptions it gives
};

// The reason a run gives when the settings name both inputs.
constexpr std::string_view kBothInputsReason = "set either ttickcfg or fidoconfig";

// The input of a run, opened and its first bytes read.
struct InputFile {
  std::unique_ptr<OpenFile> source;     // the TTick file, when it could be opened
  std::unique_ptr<TtickReader> reader;  // set when its first read went well
  // Husky's configuration, read once through to find what htick refuses.
  std::unique_ptr<FidoconfigReader> husky;
  // Why it cannot be read; for a line htick would refuse, in that file at
  // that line.
  Status status;
  // The reader of a configuration htick would refuse, for the dry run's report.
  std::unique_ptr<FidoconfigReader> refusedHusky;
  // Every file read for the areas, by name: no output may be one of them.
  std::vector<std::pair<std::string, FileIdentity>> files;

  // The areas, or null when the input cannot be read.
  AreaReader* areas() const {
    return husky ? static_cast<AreaReader*>(husky.get()) : static_cast<AreaReader*>(reader.get());
  }
  // Closes what is still open.
  void close();
  // Why a read failed during the run.
  std::string readFailureReason() const;
};

// Opens the input the settings choose and gets its areas ready: a TTick
// file has its first bytes read; Husky's configuration is read through
// once, so that a line htick would refuse is found before any output is
// opened (then `refusedHusky` is set, `status` says where and why, and
// areas() is null).
InputFile openChosenInput(Env* env, const InputChoice& choice);

// Opens the input `file` for reading and reads its first bytes; a name cut
// by the lookup is refused. Its descriptions are written in `charset`.
InputFile openInputFile(Env* env, const FileName& file, Charset charset = Charset::kCp437);

}  // namespace plovix

#endif  // PLOVIX_RUN_RUN_FILES_H_
