/*
 * Reads the files a run starts from and hands failures back as a reason in the result. The
 * settings file is taken into memory whole, block by block up to a limit, while the input is only
 * opened and primed, its reader kept for later. A file name cut by the settings lookup is flagged,
 * and such an input is never opened.
 */
#include "driver/run_files.h"

#include <utility>

namespace plovix {

namespace {

constexpr size_t kReadBlock = 64 * 1024;

}  // namespace

// The limit is tested after a block is added, so `bytes` can end up to one block past it. With 16
// MiB, a file of exactly that size passes and one byte more is refused.
WholeRead readWhole(ByteSource* source, size_t limit, std::string* bytes) {
  bool first = true;
  for (;;) {
    size_t start = bytes->size();
    bytes->resize(start + kReadBlock);
    long count = source->read(reinterpret_cast<unsigned char*>(&(*bytes)[start]), kReadBlock);
    // Trims the block to what arrived, so a failed read leaves no padding behind.
    bytes->resize(start + (count > 0 ? static_cast<size_t>(count) : 0));
    if (count < 0) return first ? WholeRead::kFirstReadFailed : WholeRead::kLaterReadFailed;
    if (count == 0) return WholeRead::kRead;
    if (bytes->size() > limit) return WholeRead::kTooLarge;
    first = false;
  }
}

SettingsCopy readSettingsCopy(Env* env, const std::string& name) {
  SettingsCopy copy;
  std::unique_ptr<OpenFile> file;
  Status opened = env->openForReading(name, &file);
  if (!opened.ok()) {
    copy.reason = opened.reason();
    return copy;
  }
  copy.identity = file->identity();
  std::string bytes;
  WholeRead read = readWhole(file.get(), kSettingsLimit, &bytes);
  if (read != WholeRead::kRead) file->close();
  switch (read) {
    case WholeRead::kFirstReadFailed:
      // `result` still holds its default, kCannotOpen.
      copy.reason = file->failureReason();
      return copy;
    case WholeRead::kLaterReadFailed:
      copy.result = SettingsRead::kCannotRead;
      copy.reason = file->failureReason();
      return copy;
    case WholeRead::kTooLarge:
      copy.result = SettingsRead::kCannotRead;
      copy.reason = std::string(kTooLargeReason);
      return copy;
    case WholeRead::kRead:
      break;
  }
  copy.result = SettingsRead::kRead;
  copy.settings = std::make_unique<SettingsFile>(std::move(bytes));
  copy.file = std::move(file);
  return copy;
}

FileName fileNameFromSettings(SettingsFile* settings, std::string_view key,
                              std::string_view fallback) {
  FileName file;
  if (settings->findValue(key) == 0) {
    file.name = settings->value();
    file.cut = settings->valueCut();
  } else {
    file.name = std::string(fallback);
  }
  return file;
}

InputFile openInputFile(Env* env, const FileName& file) {
  InputFile input;
  input.reason = std::string(kNameTooLongReason);
  if (file.cut) return input;
  Status opened = env->openForReading(file.name, &input.source);
  if (!opened.ok()) {
    input.reason = opened.reason();
    return input;
  }
  // The reader works on a bare pointer, so the source must outlive it; InputFile declares the
  // source first and so destroys it last.
  auto reader = std::make_unique<TtickReader>(input.source.get());
  if (reader->prime()) {
    input.reader = std::move(reader);
  } else {
    input.reason = input.source->failureReason();
  }
  return input;
}

}  // namespace plovix
