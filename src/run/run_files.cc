#include "run/run_files.h"

#include <utility>

#include "os/process.h"
#include "settings/settings_lines.h"
#include "text/decimal.h"

namespace plovix {

namespace {

// What a file whose size is not known beforehand (a pipe) grows by.
constexpr size_t kReadBlock = 64 * 1024;

}  // namespace

std::string nameTooLongReason() {
  std::string reason = "name longer than ";
  appendDecimal(&reason, static_cast<int64_t>(SettingsLineScanner::kRestStore));
  return reason + " characters";
}

std::string oldFileKeptReason(const std::string& output, const Status& why) {
  // It carries the mark, so that a later run removes it.
  return "not removed: the old " + output + " this run replaced (" + why.reason() +
         "); a later run removes it";
}

Status readWholeFile(OpenFile* source, uint64_t limit, std::string* bytes) {
  Status tooLarge = Status::failure("larger than " + sizeText(limit));
  uint64_t known = source->identity().size;
  if (known > limit) return tooLarge;
  // Tens of megabytes of fresh memory filled at once: in large pages the
  // filling takes a few page faults, not thousands. The room of one more
  // block, for the read that finds the end: without it the string would
  // move to twice the file's size to take it.
  bytes->reserve(static_cast<size_t>(known) + kReadBlock);
  preferLargePages(bytes->data(), bytes->capacity());
  bytes->resize(static_cast<size_t>(known));
  size_t got = 0;
  // The known size straight into place; whatever the file has beyond it
  // through a block of its own, so that the last read, which finds the end,
  // never makes the whole copy grow.
  std::string beyond;
  for (;;) {
    bool inPlace = got < known;
    if (!inPlace) beyond.resize(kReadBlock);
    unsigned char* at = reinterpret_cast<unsigned char*>(inPlace ? &(*bytes)[got] : &beyond[0]);
    size_t count = 0;
    Status read = source->read(at, inPlace ? static_cast<size_t>(known) - got : kReadBlock, &count);
    if (!inPlace) bytes->append(beyond, 0, count);
    got += count;
    if (!read.ok() || count == 0) {
      bytes->resize(got);
      return read;
    }
    if (got > limit) return tooLarge;
  }
}

SettingsCopy readSettingsCopy(Env* env, const std::string& name) {
  SettingsCopy copy;
  std::unique_ptr<OpenFile> file;
  Status opened = env->openNamedOnCommandLine(name, &file);
  if (!opened.ok()) {
    copy.status = opened;
    return copy;
  }
  copy.identity = file->identity();
  std::string bytes;
  Status read = readWholeFile(file.get(), kSettingsLimit, &bytes);
  if (!read.ok()) {
    file->close().ignore();  // the read's failure is the one told
    // A file that gave nothing at all could as well not have been opened.
    bool nothing = bytes.empty() && copy.identity.size <= kSettingsLimit;
    copy.result = nothing ? SettingsRead::kCannotOpen : SettingsRead::kCannotRead;
    copy.status = read;
    return copy;
  }
  copy.result = SettingsRead::kRead;
  copy.settings = std::make_unique<SettingsFile>(std::move(bytes));
  copy.file = std::move(file);
  return copy;
}

InputFile openInputFile(Env* env, const FileName& file, Charset charset) {
  InputFile input;
  if (file.cut) {
    input.status = Status::failure(nameTooLongReason());
    return input;
  }
  input.status = env->openForReading(file.text, &input.source);
  if (!input.status.ok()) return input;
  auto reader = std::make_unique<TtickReader>(input.source.get(), charset);
  if (reader->prime()) {
    input.reader = std::move(reader);
  } else {
    input.status = Status::failure(input.source->failure().reason());
  }
  return input;
}

InputFile openChosenInput(Env* env, const InputChoice& choice) {
  if (!choice.husky) {
    InputFile input = openInputFile(env, choice.file, choice.charset);
    if (input.source) input.files.emplace_back(choice.file.text, input.source->identity());
    return input;
  }
  InputFile input;
  if (choice.file.cut) {
    input.status = Status::failure(nameTooLongReason());
    return input;
  }
  auto husky = std::make_unique<FidoconfigReader>(env, choice.file.text);
  husky->setCharset(choice.charset);
  input.status = husky->check();
  if (!input.status.ok()) return input;
  for (size_t i = 0; i < husky->fileNames().size(); ++i) {
    input.files.emplace_back(husky->fileNames()[i], husky->fileIdentities()[i]);
  }
  if (husky->refused()) {
    const ConfigProblem* refusal = husky->firstRefusal();
    input.status = refusal != nullptr ? husky->statusOf(*refusal) : Status::failure("refused");
    input.refusedHusky = std::move(husky);
    return input;
  }
  input.status = husky->start();
  if (input.status.ok()) input.husky = std::move(husky);
  return input;
}

void InputFile::close() {
  // Only read: a read that failed was told already.
  if (source) source->close().ignore();
  husky.reset();
}

std::string InputFile::readFailureReason() const {
  const ConfigProblem* refusal = husky ? husky->firstRefusal() : nullptr;
  if (refusal != nullptr) {
    Status refused = husky->statusOf(*refusal);
    return refused.where("") + ": " + refused.reason();
  }
  return source ? source->failure().reason() : std::string();
}

Status openWrittenFileToRead(Env* env, const std::string& name, const FileIdentity& written,
                             std::unique_ptr<OpenFile>* source, FileIdentity* stamp) {
  Status opened = env->openForReading(name, source);
  if (!opened.ok()) return opened;
  *stamp = (*source)->identity();
  // The name may lead to another file by now, so the identity of the opened file decides. On a
  // mismatch `source` and `stamp` stay set.
  if (!stamp->sameRegularFile(written)) return Status::failure("changed while it was opened");
  return Status();
}

std::string fileLineWhere(const std::string& name, size_t line) {
  if (line == 0) return name;
  std::string where = name + ":";
  appendDecimal(&where, static_cast<int64_t>(line));
  return where;
}

}  // namespace plovix
