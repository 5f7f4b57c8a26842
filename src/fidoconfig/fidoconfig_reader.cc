/*
 * Reads a Husky configuration in two passes and turns its FileArea lines into areas. check() walks
 * the whole text with a walker of its own and copies the findings into members; start() opens a
 * second walker, from which nextAreaTag() and then readRestOfArea() draw one area at a time. Both
 * passes send each statement through take(), which keeps defaults, addresses and links in state_
 * and leaves the area just read in area_. These two are shared, so each walk begins by clearing
 * state_.
 */
#include "fidoconfig/fidoconfig_reader.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "fidoconfig/config_text.h"
#include "fidoconfig/husky_keywords.h"
#include "text/byte_classes.h"
#include "text/decimal.h"
#include "text/hash_tally.h"
#include "text/message_text.h"
#include "text/text_match.h"

namespace plovix {

namespace {

// Splits a statement into its keyword and the rest after it.
std::string_view keywordOf(std::string_view text, std::string_view* rest) {
  // The rest keeps its leading blank: "FileArea books /f" gives the keyword "FileArea" and the
  // rest " books /f".
  size_t end = 0;
  while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
  *rest = text.substr(end);
  return text.substr(0, end);
}

}  // namespace

FidoconfigReader::FidoconfigReader(Env* opener, std::string name, EnvironmentLookup environment)
    : opener_(opener), name_(std::move(name)), environment_(environment) {}

Status FidoconfigReader::openWalker(std::unique_ptr<ConfigWalker>* walker) {
  std::unique_ptr<OpenFile> file;
  // The file is read twice, so it must be one that reads the same again: a
  // regular file, or one that is always empty.
  Status opened = openConfigFile(opener_, name_, &file);
  if (!opened.ok()) return opened;
  *walker = std::make_unique<ConfigWalker>(opener_, name_, std::move(file), environment_);
  return Status();
}

// Succeeds even when lines were refused, so the caller must ask refused() as well.
Status FidoconfigReader::check() {
  std::unique_ptr<ConfigWalker> walker;
  Status opened = openWalker(&walker);
  if (!opened.ok()) return opened;
  // Addresses left from an earlier walk would let an area through that comes before its own
  // Address line.
  state_ = HuskyState();
  ConfigStatement statement{0, 0, 0, {}};
  // Only a hash of each name is kept: names given twice are looked at
  // closely only where two hashes are equal.
  HashTally hashes;
  size_t statements = 0;
  while (walker->next(&statement)) {
    ++statements;
    Kind kind = take(walker.get(), statement, false);
    if (kind == Kind::kArea || kind == Kind::kBadArea) ++fileAreaLines_;
    if (kind != Kind::kArea) continue;
    hashes.add(foldedHash(area_.name));
    if (area_.passthrough) ++passthroughAreas_;
  }
  std::vector<uint64_t> twice = hashes.repeated();
  if (!twice.empty()) findNamesGivenAgain(twice, walker.get());
  if (statements == 0 && !walker->refused()) {
    walker->addProblem(ConfigStatement{0, 1, SIZE_MAX, {}}, "a crash of the library",
                       "the configuration holds no statement: the library crashes on it", true);
  }
  walker->finishProblems();
  problems_ = walker->problems();
  // Repeated names were added after the whole walk; sorting by order puts them back among the
  // rest, so one on the third line read moves ahead of a problem on the tenth. Being stable, the
  // sort keeps the problems of one line as they were noted.
  std::stable_sort(
      problems_.begin(), problems_.end(),
      [](const ConfigProblem& a, const ConfigProblem& b) { return a.order < b.order; });
  refused_ = walker->refused();
  fileNames_ = walker->fileNames();
  identities_ = walker->fileIdentities();
  return Status();
}

// Reads the configuration once more for the names whose hash came twice;
// of each name the one read first is kept and every later one is refused,
// as the library does.
void FidoconfigReader::findNamesGivenAgain(const std::vector<uint64_t>& twice,
                                           ConfigWalker* found) {
  std::unique_ptr<ConfigWalker> again;
  if (!openWalker(&again).ok()) return;
  state_ = HuskyState();
  struct Seen {
    int file;
    size_t line;
  };
  // Only names whose hash came twice are kept, by their folded text.
  std::unordered_map<std::string, Seen> seen;
  ConfigStatement statement{0, 0, 0, {}};
  std::string folded;
  while (again->next(&statement)) {
    if (take(again.get(), statement, false) != Kind::kArea) continue;
    // binary_search needs `twice` in ascending order. Different names can share a hash and pass
    // here, which is why the map is keyed by the text.
    if (!std::binary_search(twice.begin(), twice.end(), foldedHash(area_.name))) continue;
    folded.clear();
    for (char c : area_.name) folded.push_back(foldedByte(c));
    // emplace leaves an existing entry alone, so a third "Books" is also reported against the
    // first one, not the second.
    auto first = seen.emplace(folded, Seen{statement.file, statement.line});
    if (first.second) continue;
    // The file number comes from the walk of `again` but indexes the names of `found`: this relies
    // on both walks opening the same files in the same order.
    std::string where = found->fileNames()[static_cast<size_t>(first.first->second.file)] + ":";
    appendDecimal(&where, static_cast<int64_t>(first.first->second.line));
    found->addProblem(statement, "a name given twice",
                      "FileArea " + quotedContent(area_.name) +
                          " is given again; the library "
                          "refuses a name it has (in any case) on " +
                          where,
                      true);
  }
}

bool FidoconfigReader::refused() const { return refused_; }

// area_ may be used only after kArea; after another result it holds an older or half-read area.
FidoconfigReader::Kind FidoconfigReader::take(ConfigWalker* walker,
                                              const ConfigStatement& statement,
                                              bool withDescription) {
  std::string_view rest;
  std::string_view keyword = keywordOf(statement.text, &rest);
  if (equalsFolded(keyword, "FileArea")) {
    if (!state_.node.hasAddress()) {
      walker->addProblem(statement, "an area before an address",
                         "FileArea before any Address: the library stops here, as an "
                         "area needs the node's main address",
                         true);
      return Kind::kBadArea;
    }
    // The name is looked at ahead of the rest because startFor picks the defaults by it;
    // readFileArea then reads `rest` from its beginning again.
    HuskyState::Start from = state_.startFor(fileAreaWord(rest));
    FileAreaStart start;
    start.defaults = from.defaults;
    start.kind = from.kind;
    start.linksFrom = from.linksFrom;
    if (state_.echoDefaults.hasDescription) {
      start.echoDescription = &state_.echoDefaults.description;
    }
    Status read = readFileArea(rest, start, &state_.node, withDescription, &area_);
    if (read.ok()) return Kind::kArea;
    walker->addProblem(statement, "a malformed FileArea", "malformed FileArea: " + read.reason(),
                       true);
    return Kind::kBadArea;
  }
  takeOther(walker, statement, keyword, rest);
  return Kind::kOther;
}

void FidoconfigReader::takeOther(ConfigWalker* walker, const ConfigStatement& statement,
                                 std::string_view keyword, std::string_view rest) {
  Status read;
  Status ignored;
  if (equalsFolded(keyword, "FileAreaDefaults")) {
    // A new defaults line replaces the earlier one instead of adding to it. This also makes
    // "FileAreaDefaults off" work: readAreaDefaults returns at once there and leaves the emptied
    // settings.
    state_.fileDefaults = AreaSettings();
    read = readAreaDefaults(rest, AreaKind::kFile, &state_.node, &state_.fileDefaults);
  } else if (equalsFolded(keyword, "EchoAreaDefaults")) {
    state_.echoDefaults = AreaSettings();
    read = readAreaDefaults(rest, AreaKind::kEcho, &state_.node, &state_.echoDefaults);
  } else if (equalsFolded(keyword, "AreaGroup")) {
    read = state_.areaGroup(rest);
  } else if (equalsFolded(keyword, "AreaGroupDefaults")) {
    read = state_.areaGroupDefaults(rest, &ignored);
  } else if (equalsFolded(keyword, "Address")) {
    read = state_.node.addAddress(rest);
  } else if (equalsFolded(keyword, "Link")) {
    read = state_.node.addLink(rest);
  } else if (equalsFolded(keyword, "LinkDefaults")) {
    read = state_.node.linkDefaults(rest);
  } else if (equalsFolded(keyword, "Aka")) {
    // Known keywords without a branch above are passed over in silence.
    read = state_.node.setAka(rest);
  } else if (!isHuskyKeyword(keyword)) {
    walker->addProblem(statement, "an unknown keyword",
                       quotedContent(keyword) +
                           " is no keyword the library knows: it "
                           "refuses the configuration",
                       true);
  }
  if (!read.ok()) {
    walker->addProblem(statement, "a malformed statement",
                       "malformed " + quotedContent(keyword) + ": " + read.reason(), true);
  }
  if (!ignored.ok()) {
    walker->addProblem(statement, "an ignored option",
                       "the library ignores the rest of this line: " + ignored.reason(), false);
  }
}

Status FidoconfigReader::start() {
  // Dropped before opening, so that a failed start leaves no walker: nextAreaTag() then returns
  // false and firstRefusal() looks at the first pass again.
  walker_.reset();
  Status opened = openWalker(&walker_);
  state_ = HuskyState();
  return opened;
}

bool FidoconfigReader::nextAreaTag(AreaDefinition* area) {
  if (!walker_) return false;
  while (walker_->next(&statement_)) {
    // Refused areas are skipped like those that store no files, so false at the end does not tell
    // whether all went well; readError() and firstRefusal() do.
    if (take(walker_.get(), statement_, true) != Kind::kArea || area_.passthrough) continue;
    // Swapped, not copied: the statement is read anew for the next area.
    area->tag.swap(area_.name);
    return true;
  }
  return false;
}

// To be called once for each tag, before the next is asked for: path and description are swapped
// out of area_, and a second call would not find them.
void FidoconfigReader::readRestOfArea(AreaDefinition* area) {
  area->downloadPath.swap(area_.path);
  // The library's path of a file area ends in a slash; the control file
  // wants the folder without it.
  if (!area->downloadPath.empty() && area->downloadPath.back() == '/') {
    area->downloadPath.pop_back();
  }
  area->descriptionReplaced = false;
  if (charset_ == Charset::kCp437) {
    // A character of code page 437 is one byte, so cutting bytes cuts characters.
    area->description.swap(area_.description);
    if (area->description.size() > AreaDefinition::kDescriptionRoom) {
      area->description.resize(AreaDefinition::kDescriptionRoom);
    }
    return;
  }
  // Converted whole, then cut: the room counts characters.
  area->description.clear();
  area->descriptionReplaced =
      appendCp437FromUtf8(area_.description, AreaDefinition::kDescriptionRoom, &area->description)
          .replaced;
}

const ConfigProblem* FidoconfigReader::firstRefusal() const {
  // The result points into one of these lists, so it must not be kept across start() or further
  // reading.
  const std::vector<ConfigProblem>& problems = walker_ ? walker_->problems() : problems_;
  for (const ConfigProblem& problem : problems) {
    if (problem.refused) return &problem;
  }
  return nullptr;
}

Status FidoconfigReader::statusOf(const ConfigProblem& problem) const {
  const std::vector<std::string>& names = walker_ ? walker_->fileNames() : fileNames_;
  return Status::failure(problem.message)
      .inFile(names[static_cast<size_t>(problem.file)])
      .atLine(problem.line);
}

std::string FidoconfigReader::placeOf(const ConfigProblem& problem) const {
  const std::vector<std::string>& names = walker_ ? walker_->fileNames() : fileNames_;
  std::string where = names[static_cast<size_t>(problem.file)] + ":";
  appendDecimal(&where, static_cast<int64_t>(problem.line));
  return where;
}

bool FidoconfigReader::readError() const {
  if (!walker_) return false;
  // A refusal in the second pass counts only if the first had none; otherwise it is already known
  // and no sign of a change.
  return walker_->readError() || (!refused_ && walker_->refused());
}

}  // namespace plovix
