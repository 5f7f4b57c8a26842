#include "fidoconfig/fidoconfig_reader.h"

#include "output/decimal.h"
#include "text/text_match.h"

namespace plovix {

namespace {

std::string folded(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return result;
}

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
  ConfigStatement statement;
  while (walker->next(&statement)) {
    if (take(walker.get(), statement) != Kind::kArea) continue;
    std::string key = folded(area_.name);
    auto [first, isNew] = names_.emplace(std::move(key), std::make_pair(statement.file, statement.line));
    if (!isNew) {
      std::string where = walker->fileNames()[static_cast<size_t>(first->second.first)] + ":";
      appendDecimal(&where, static_cast<int64_t>(first->second.second));
      walker->addProblem(statement, "FileArea " + area_.name + " is given again; the library "
                         "refuses a name it has (in any case) on " + where, true);
    }
    if (area_.passthrough) ++passthroughAreas_;
  }
  problems_ = walker->problems();
  refused_ = walker->refused();
  fileNames_ = walker->fileNames();
  identities_ = walker->fileIdentities();
  return true;
}

bool FidoconfigReader::refused() const { return refused_; }

FidoconfigReader::Kind FidoconfigReader::take(ConfigWalker* walker,
                                              const ConfigStatement& statement) {
  std::string_view rest;
  std::string_view keyword = keywordOf(statement.text, &rest);
  std::string reason;
  if (equalsFolded(keyword, "FileArea")) {
    if (walker != walker_.get()) ++fileAreaLines_;  // counted by the first pass only
    if (readFileArea(rest, defaults_, hasEchoDescription_ ? &echoDescription_ : nullptr, &area_,
                     &reason)) {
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
