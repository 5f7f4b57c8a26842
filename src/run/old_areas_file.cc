#include "run/old_areas_file.h"

#include <utility>
#include <vector>

#include "os/process.h"
#include "output/ng_division.h"
#include "run/run_files.h"
#include "run/settings_keys.h"
#include "text/byte_classes.h"

namespace plovix {

namespace {

std::string_view withoutBlanksAround(std::string_view text) {
  while (!text.empty() && isBlankOrTab(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlankOrTab(text.back())) text.remove_suffix(1);
  return text;
}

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
    std::unique_ptr<OpenFile> source;
    file.status = openWrittenFileToRead(env, name, written, &source, &file.stamp);
    if (!file.status.ok()) return file;
    file.status = readWholeFile(source.get(), kAreasFileLimit, &bytes);
    source->close().ignore();  // a read file's close tells nothing of its bytes
    if (!file.status.ok()) return file;
    file.read = true;
  }
  file.status = TomlMerge::split(std::move(bytes), key, std::move(divisionTable), &file.merge);
  return file;
}

}  // namespace plovix
