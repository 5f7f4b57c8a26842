#include "run/ng_areas_file.h"

#include <utility>
#include <vector>

#include "os/process.h"
#include "output/ng_division.h"
#include "run/run_files.h"
#include "run/settings_keys.h"

namespace plovix {

namespace {

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

std::string_view withoutBlanksAround(std::string_view text) {
  while (!text.empty() && isBlankOrTab(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlankOrTab(text.back())) text.remove_suffix(1);
  return text;
}

// Reads all of `source`, `size` bytes as the open file said, into `bytes`
// with room for them alone; more is read if the file grew meanwhile (the
// commit then sees the change). Fails when a read failed or it passed the
// limit.
Status readAll(OpenFile* source, uint64_t size, std::string* bytes) {
  // Tens of megabytes of fresh memory filled at once: in large pages the
  // filling takes a few page faults, not thousands.
  bytes->reserve(static_cast<size_t>(size));
  preferLargePages(bytes->data(), bytes->capacity());
  bytes->resize(static_cast<size_t>(size));
  size_t got = 0;
  unsigned char more[4096];
  for (;;) {
    // Once the known size is in, the end is looked for beside the copy, so
    // that the copy needs no room beyond the file's size.
    bool full = got == bytes->size();
    unsigned char* into = full ? more : reinterpret_cast<unsigned char*>(&(*bytes)[got]);
    long count = source->read(into, full ? sizeof more : bytes->size() - got);
    if (count < 0) return Status::failure(source->failure().reason());
    if (count == 0) break;
    if (full) bytes->append(reinterpret_cast<const char*>(more), static_cast<size_t>(count));
    got += static_cast<size_t>(count);
    if (got > kAreasFileLimit) return Status::failure(std::string(kAreasFileTooLargeReason));
  }
  bytes->resize(got);
  return Status();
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
  setting.line = first.line;
  std::string_view description = withoutBlanksAround(first.value);
  if (!description.empty()) setting.description = std::string(description);
  setting.problem = ngDivisionKeyProblem(setting.key);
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
    if (file.stamp.size > kAreasFileLimit) {
      file.status = Status::failure(std::string(kAreasFileTooLargeReason));
      return file;
    }
    file.status = readAll(source.get(), file.stamp.size, &bytes);
    source->close();
    if (!file.status.ok()) return file;
    file.read = true;
  }
  TomlMergeRefusal refusal;
  file.merge = TomlMerge::split(std::move(bytes), key, std::move(divisionTable), &refusal);
  if (!file.merge) {
    file.line = refusal.line;
    file.status = Status::failure(refusal.reason);
  }
  return file;
}

std::string ngAreasDivisionKey(const OldAreasFile& file, const std::string& key) {
  if (!file.merge || !file.merge->counts().divisionFound) return key;
  return file.merge->counts().divisionKey;
}

}  // namespace plovix
