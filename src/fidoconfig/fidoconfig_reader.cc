#include "fidoconfig/fidoconfig_reader.h"

#include <algorithm>

#include "output/decimal.h"
#include "text/text_match.h"

namespace plovix {

namespace {

// Splits a statement into its keyword and the rest after it.
std::string_view keywordOf(const std::string& text, std::string_view* rest) {
  size_t end = text.find_first_of(" \t");
  if (end == std::string::npos) end = text.size();
  *rest = std::string_view(text).substr(end);
  return std::string_view(text).substr(0, end);
}

}  // namespace

FidoconfigReader::FidoconfigReader(FileOpener* opener, std::string name,
                                   EnvironmentLookup environment)
    : opener_(opener), name_(std::move(name)), environment_(environment) {}

std::unique_ptr<ConfigWalker> FidoconfigReader::openWalker(std::string* reason) {
  std::unique_ptr<OpenFile> file = opener_->openForReading(name_, reason);
  if (!file) return nullptr;
  // The file is read twice, so it must be one that reads the same again.
  if (!file->identity().regular) {
    file->close();
    *reason = "not a regular file";
    return nullptr;
  }
  return std::make_unique<ConfigWalker>(opener_, name_, std::move(file), environment_);
}

bool FidoconfigReader::check(std::string* reason) {
  std::unique_ptr<ConfigWalker> walker = openWalker(reason);
  if (!walker) return false;
  defaults_ = FileAreaDefaults();
  hasEchoDescription_ = false;
  ConfigStatement statement{0, 0, 0, {}};
  while (walker->next(&statement)) {
    if (take(walker.get(), statement) != Kind::kArea) continue;
    noteName(statement);
    if (area_.passthrough) ++passthroughAreas_;
  }
  findNamesGivenAgain(walker.get());
  problems_ = walker->problems();
  std::stable_sort(problems_.begin(), problems_.end(),
                   [](const ConfigProblem& a, const ConfigProblem& b) { return a.order < b.order; });
  refused_ = walker->refused();
  fileNames_ = walker->fileNames();
  identities_ = walker->fileIdentities();
  return true;
}

void FidoconfigReader::noteName(const ConfigStatement& statement) {
  // FNV-1a over the folded name.
  uint64_t hash = 14695981039346656037ull;
  size_t offset = nameBytes_.size();
  for (char c : area_.name) {
    char low = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    nameBytes_.push_back(low);
    hash = (hash ^ static_cast<unsigned char>(low)) * 1099511628211ull;
  }
  names_.push_back(SeenName{hash, offset, static_cast<uint32_t>(area_.name.size()), statement.file,
                            static_cast<uint32_t>(statement.line),
                            static_cast<uint32_t>(statement.order)});
}

// Sorted by hash, names given twice stand together; the one read first is
// kept, every later one is refused.
void FidoconfigReader::findNamesGivenAgain(ConfigWalker* walker) {
  std::sort(names_.begin(), names_.end(), [](const SeenName& a, const SeenName& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.order < b.order;
  });
  std::string_view bytes(nameBytes_);
  for (size_t start = 0; start < names_.size();) {
    size_t end = start + 1;
    while (end < names_.size() && names_[end].hash == names_[start].hash) ++end;
    for (size_t i = start + 1; i < end; ++i) {
      const SeenName& later = names_[i];
      std::string_view name = bytes.substr(later.offset, later.length);
      for (size_t j = start; j < i; ++j) {
        const SeenName& first = names_[j];
        if (bytes.substr(first.offset, first.length) != name) continue;
        std::string where = walker->fileNames()[static_cast<size_t>(first.file)] + ":";
        appendDecimal(&where, static_cast<int64_t>(first.line));
        walker->addProblem(ConfigStatement{later.file, later.line, later.order, {}},
                           "FileArea " + std::string(name) + " is given again; the library "
                           "refuses a name it has (in any case) on " + where, true);
        break;
      }
    }
    start = end;
  }
  names_ = std::vector<SeenName>();
  nameBytes_ = std::string();
}

bool FidoconfigReader::refused() const { return refused_; }

FidoconfigReader::Kind FidoconfigReader::take(ConfigWalker* walker,
                                              const ConfigStatement& statement) {
  std::string_view rest;
  std::string_view keyword = keywordOf(statement.text, &rest);
  std::string reason;
  if (equalsFolded(keyword, "FileArea")) {
    if (walker != walker_.get()) ++fileAreaLines_;
    // Only the second pass hands descriptions on.
    bool second = walker == walker_.get();
    if (readFileArea(rest, defaults_, hasEchoDescription_ ? &echoDescription_ : nullptr, second,
                     &area_, &reason)) {
      return Kind::kArea;
    }
    walker->addProblem(statement, "malformed FileArea: " + reason, true);
    return Kind::kRefused;
  }
  if (equalsFolded(keyword, "FileAreaDefaults")) {
    if (readFileAreaDefaults(rest, &defaults_, &reason)) return Kind::kOther;
    walker->addProblem(statement, "malformed FileAreaDefaults: " + reason, true);
    return Kind::kRefused;
  }
  if (equalsFolded(keyword, "EchoAreaDefaults")) {
    hasEchoDescription_ = readEchoAreaDescription(rest, &echoDescription_);
  }
  return Kind::kOther;
}

bool FidoconfigReader::start(std::string* reason) {
  walker_ = openWalker(reason);
  defaults_ = FileAreaDefaults();
  hasEchoDescription_ = false;
  return walker_ != nullptr;
}

bool FidoconfigReader::nextAreaTag(AreaDefinition* area) {
  if (!walker_) return false;
  while (walker_->next(&statement_)) {
    if (take(walker_.get(), statement_) != Kind::kArea || area_.passthrough) continue;
    area->tag = area_.name;
    return true;
  }
  return false;
}

void FidoconfigReader::readRestOfArea(AreaDefinition* area) {
  area->downloadPath.assign(area_.path);
  // The library's path always ends in a slash; the control file wants the
  // folder without it.
  if (!area->downloadPath.empty()) area->downloadPath.pop_back();
  area->description.assign(area_.description, 0, AreaDefinition::kDescriptionRoom);
}

bool FidoconfigReader::firstRefusal(std::string* where, std::string* message) const {
  const std::vector<ConfigProblem>& problems = walker_ ? walker_->problems() : problems_;
  for (const ConfigProblem& problem : problems) {
    if (!problem.refused) continue;
    const std::vector<std::string>& names = walker_ ? walker_->fileNames() : fileNames_;
    *where = names[static_cast<size_t>(problem.file)] + ":";
    appendDecimal(where, static_cast<int64_t>(problem.line));
    *message = problem.message;
    return true;
  }
  return false;
}

bool FidoconfigReader::readError() const {
  if (!walker_) return false;
  return walker_->readError() || (!refused_ && walker_->refused());
}

}  // namespace plovix
