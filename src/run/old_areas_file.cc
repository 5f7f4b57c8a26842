#include "run/old_areas_file.h"

#include <cstring>
#include <utility>
#include <vector>

#include "os/process.h"
#include "output/ng_division.h"
#include "run/run_files.h"
#include "run/settings_keys.h"
#include "text/byte_classes.h"

namespace plovix {

namespace {

// How much of the old areas file the commit reads again at a time.
constexpr size_t kCompareBlock = 64 * 1024;

}  // namespace

NgDivisionSetting readNgDivision(SettingsFile* settings) {
  NgDivisionSetting setting;
  setting.key = std::string(kDefaultNgDivisionKey);
  setting.description = std::string(kDefaultNgDivisionDescription);
  const std::vector<TagRule>& lines = keyRules(settings, Key::kNgDivision);
  if (lines.empty()) return setting;
  const TagRule& first = lines.front();
  setting.key = first.pattern;
  std::string_view description = withoutBlanksAround(first.value);
  if (!description.empty()) setting.description = std::string(description);
  Status checked = checkNgDivisionKey(setting.key);
  if (!checked.ok()) {
    setting.problem =
        Status::failure(std::string(keyName(Key::kNgDivision)) + ": " + checked.reason())
            .atLine(first.line);
  }
  return setting;
}

OldAreasFile readOldAreasFile(Env* env, const std::string& name, const FileIdentity& written,
                              std::string_view key, std::string divisionTable) {
  OldAreasFile file;
  std::string bytes;
  if (written.regular) {
    file.status = openWrittenFileToRead(env, name, written, &file.source, &file.stamp);
    if (!file.status.ok()) return file;
    file.status = readWholeFile(file.source.get(), kAreasFileLimit, &bytes);
    if (!file.status.ok()) return file;
    file.read = true;
  }
  file.status = TomlMerge::split(std::move(bytes), key, std::move(divisionTable), &file.merge);
  return file;
}

Status stillAsMerged(Env* env, const std::string& name, const OldAreasFile& file) {
  if (!file.read || !file.merge) return Status();
  Status changed = Status::failure(std::string(kAreasFileChangedReason));
  // An editor that saves a new file under the name leaves the old one
  // unchanged: the name must still lead to the file read.
  OutputPlace now;
  if (!env->inspectOutput(name, &now).ok() || !now.identity.sameRegularFile(file.stamp)) {
    return changed;
  }
  // Size and time alone would miss an edit in place that kept both (as
  // `cp -p` leaves them): the bytes are compared, a block at a time, with
  // no second copy of a file that may be large.
  std::string_view merged = file.merge->oldText();
  if (now.identity.size != merged.size() || !file.source->rewind()) return changed;
  std::unique_ptr<unsigned char[]> block(new unsigned char[kCompareBlock]);
  size_t at = 0;
  for (;;) {
    size_t count = 0;
    Status read = file.source->read(block.get(), kCompareBlock, &count);
    if (!read.ok()) return read;
    if (count == 0) break;
    if (count > merged.size() - at || std::memcmp(block.get(), merged.data() + at, count) != 0) {
      return changed;
    }
    at += count;
  }
  return at == merged.size() ? Status() : changed;
}

}  // namespace plovix
