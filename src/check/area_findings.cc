#include "check/area_findings.h"

#include <algorithm>

#include "output/control_file_writer.h"
#include "run/number_file.h"
#include "run/settings_keys.h"
#include "text/decimal.h"
#include "text/text_match.h"
#include "ttick/ttick_reader.h"

namespace plovix {

namespace {

// The classic control-file compiler reads lines of at most this many bytes.
constexpr size_t kControlLineRoom = 119;
// The labels that open lines 2 to 5 of a control-file block.
constexpr size_t kLabelWidth = 22;

bool hasControlByte(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

AreaFindings::AreaFindings(SettingsFile* settings, const AreaReader* reader, const NgSettings* ng,
                           const RunPlan& plan, Rendering rendering, Findings* findings)
    : reader_(reader),
      ng_(ng),
      controlFile_(plan.writes(StatusFile::kControlFile)),
      meccaList_(plan.writes(StatusFile::kMeccaList)),
      rendering_(rendering),
      findings_(findings),
      skipRules_(keyRules(settings, Key::kSkip)),
      privRules_(keyRules(settings, Key::kPriv)),
      skipMatched_(skipRules_.size()),
      ngRules_(keyRules(settings, Key::kNgPath)),
      typesRules_(keyRules(settings, Key::kNgTypes)),
      privUse_(unusedRules(privRules_.size())),
      ngUse_(unusedRules(ngRules_.size())),
      typesUse_(unusedRules(typesRules_.size())),
      ngNames_(ng),
      ngText_(ng != nullptr ? std::make_unique<AreasFileText>(*ng, ng->division) : nullptr) {}

AreaFindings::RuleUse AreaFindings::unusedRules(size_t count) {
  return RuleUse{std::vector<bool>(count), std::vector<bool>(count), std::vector<size_t>(count)};
}

void AreaFindings::useRules(const std::vector<TagRule>& rules, const std::string& text,
                            RuleUse* use) {
  const TagRule* chosen = nullptr;
  for (size_t i = 0; i < rules.size(); ++i) {
    if (!patternMatches(rules[i].pattern, text)) continue;
    use->matched[i] = true;
    if (chosen == nullptr) {
      chosen = &rules[i];
      use->chosen[i] = true;
    } else if (use->hiddenBy[i] == 0) {
      use->hiddenBy[i] = chosen->line;
    }
  }
}

void AreaFindings::skippedArea(const AreaDefinition& area) {
  if (secondLook_) return;
  ++skipped_;
  for (size_t i = 0; i < skipRules_.size(); ++i) {
    if (patternMatches(skipRules_[i].pattern, area.tag)) skipMatched_[i] = true;
  }
}

void AreaFindings::convertedArea(const AreaDefinition& area) {
  if (secondLook_) {
    noteTagGivenAgain(area);
    return;
  }
  ++converted_;
  countLevel(area.accessLevel);
  useRules(privRules_, area.tag, &privUse_);
  useRules(ngRules_, area.downloadPath, &ngUse_);
  useRules(typesRules_, area.tag, &typesUse_);
  const LineRest& cut = reader_->descriptionCut();
  if (cut.length != 0) noteDescriptionCut(area, cut);
  if (controlFile_) checkControlFile(area);
  tagHashes_.add(foldedHash(area.tag));
  if (meccaList_ && (hasControlByte(area.tag) || hasControlByte(area.description))) {
    add(Severity::kWarning, "tag or description of " + quoted(area.tag, rendering_) +
                                " holds control bytes (shown as ^X); the MECCA list "
                                "shows blanks there");
  }
  if (ng_ != nullptr) checkRevival(area);
}

// A definition meant, by its keyword, that gives the run nothing to convert.
void AreaFindings::areaWithoutTag(size_t line) {
  if (secondLook_) return;
  addAtLine(Severity::kWarning, line,
            "Area line without a tag defines no area; a tag on the next line does not count");
}

// The line is passed over as any other; told as a fact, since a reading that
// took its tail for a line of its own would find a definition there.
void AreaFindings::longLinePassed(size_t line, size_t length, bool leftOut) {
  if (secondLook_) return;
  std::string message(leftOut ? "line of an area left out has " : "line passed over has ");
  appendDecimal(&message, static_cast<int64_t>(length));
  message += leftOut ? " characters after its tag, more than "
                     : " characters after its first word, more than ";
  appendDecimal(&message, static_cast<int64_t>(TtickReader::kRestPiece));
  addAtLine(Severity::kNote, line,
            message + "; all of them are passed over, and an Area among them defines no area");
}

// The area is converted as it reads; the note shows what its line held
// beyond the description, which a hub may have put there.
void AreaFindings::noteDescriptionCut(const AreaDefinition& area, const LineRest& cut) {
  std::string message = "description of " + quoted(area.tag, rendering_) + " is cut to ";
  appendDecimal(&message, static_cast<int64_t>(AreaDefinition::kDescriptionRoom));
  message += " characters; the ";
  appendDecimal(&message, static_cast<int64_t>(cut.length));
  message += " after them are dropped and define no area";
  message += cut.length > cut.start.size() ? "; they begin " : ": ";
  add(Severity::kNote, message + quoted(cut.start, rendering_));
}

void AreaFindings::numberPastFile(const AreaDefinition& area) {
  if (pastFile_) return;
  pastFile_ = true;
  add(Severity::kError, numberPastFileReason(area) + "; a run stops here");
}

void AreaFindings::noteTagsGivenAgain(AreaReader* reader, const RunSettings& settings) {
  repeated_ = tagHashes_.repeated();
  if (repeated_.empty() || !reader->rewind()) return;
  // The second look gives no numbers: a number file would count them twice.
  RunSettings again = settings;
  again.numbers = nullptr;
  secondLook_ = true;
  visitAreas(reader, again, this);
  secondLook_ = false;
}

void AreaFindings::noteTagGivenAgain(const AreaDefinition& area) {
  if (!std::binary_search(repeated_.begin(), repeated_.end(), foldedHash(area.tag))) return;
  // Texts of equal hashes are told apart here.
  std::string folded;
  foldLetters(area.tag, &folded);
  auto [first, isNew] = tagLines_.emplace(std::move(folded), reader_->areaLine());
  if (!isNew) {
    add(Severity::kNote, "tag " + quoted(area.tag, rendering_) +
                             " is given again; the first is on " + lineText(first->second));
  }
}

void AreaFindings::checkControlFile(const AreaDefinition& area) {
  if (area.tag.size() >= kDescTagWidth) {
    add(Severity::kNote, "tag " + quoted(area.tag, rendering_) +
                             " has 15 characters or more; it runs into the description in the "
                             "control file");
  }
  checkControlFileLines(area);
  // A loop, as a search for any of a set would look up the set per byte.
  if (std::any_of(area.description.begin(), area.description.end(),
                  [](char c) { return c == '%' || c == ';'; })) {
    add(Severity::kNote, "description of " + quoted(area.tag, rendering_) +
                             " holds \"%\" or \";\"; the classic control-file compiler "
                             "takes it as the start of a comment and drops the rest");
  }
}

void AreaFindings::checkControlFileLines(const AreaDefinition& area) {
  std::string desc;
  appendDescText(area, &desc);
  size_t longest = kLabelWidth + desc.size();
  longest = std::max(longest, kLabelWidth + area.downloadPath.size());
  longest = std::max(longest, kLabelWidth + area.accessLevel.size());
  if (longest <= kControlLineRoom) return;
  std::string message("control-file block of ");
  message += quoted(area.tag, rendering_) + " has a line of ";
  appendDecimal(&message, static_cast<int64_t>(longest));
  message += " characters; the classic control-file compiler reads at most 119";
  add(Severity::kNote, message);
}

void AreaFindings::checkRevival(const AreaDefinition& area) {
  std::string name = ngNames_.nameOf(area);
  std::string_view refusal;
  ngText_->render(area, name, &refusal);
  if (ng_->naming == NgNaming::kTag && name != area.tag) {
    // Callers type the name; one that is not the tag needs telling.
    add(Severity::kNote, "area " + quoted(area.tag, rendering_) + " is named " +
                             quoted(name, rendering_) +
                             " in the areas file, as its tag holds bytes a caller cannot select, "
                             "is given already in any letter case, or is too long");
  }
  if (!refusal.empty()) {
    ++leftOut_;
    add(Severity::kWarning, "area " + quoted(area.tag, rendering_) +
                                " is left out of the areas file: " + std::string(refusal) +
                                "; the revival would refuse the whole file over it");
  }
  if (area.accessLevel.find_first_not_of(" \t") == std::string::npos) {
    add(Severity::kWarning,
        "area " + quoted(area.tag, rendering_) +
            " has an empty access level; the revival then lets every caller in");
  }
  bool cut = false;
  ngDescription(area, *ng_, &cut);
  if (cut) {
    std::string message = "description of " + quoted(area.tag, rendering_) + " is cut to ";
    appendDecimal(&message, static_cast<int64_t>(ng_->descriptionWidth));
    add(Severity::kNote, message + " bytes in the areas file (ngdescwidth)");
  }
  bool mapped = std::any_of(
      ng_->pathRules.begin(), ng_->pathRules.end(),
      [&](const NgPathRule& rule) { return patternMatches(rule.pattern, area.downloadPath); });
  if (!mapped && startsWithDriveLetter(area.downloadPath)) {
    add(Severity::kWarning, "download path " + quoted(area.downloadPath, rendering_) + " of " +
                                quoted(area.tag, rendering_) +
                                " has a drive letter and no ngpath rule maps it");
  }
}

void AreaFindings::countLevel(const std::string& level) {
  for (auto& counted : levels_) {
    if (counted.first == level) {
      ++counted.second;
      return;
    }
  }
  levels_.emplace_back(level, 1);
}

void AreaFindings::noteIdleRules() {
  for (size_t i = 0; i < skipRules_.size(); ++i) {
    if (skipMatched_[i]) continue;
    findings_->add(Severity::kWarning, 0, skipRules_[i].line,
                   std::string(keyName(Key::kSkip)) + " rule " +
                       quoted(skipRules_[i].pattern, rendering_) + " matches no area of the input");
  }
  noteIdleMatchRules(privRules_, privUse_, std::string(keyName(Key::kPriv)),
                     "converted area of the input", "area");
  noteIdleMatchRules(ngRules_, ngUse_, std::string(keyName(Key::kNgPath)),
                     "download path of the converted areas", "path");
  noteIdleMatchRules(typesRules_, typesUse_, std::string(keyName(Key::kNgTypes)),
                     "converted area of the input", "area");
}

void AreaFindings::noteIdleMatchRules(const std::vector<TagRule>& rules, const RuleUse& use,
                                      const std::string& kind, const std::string& none,
                                      const std::string& each) {
  for (size_t i = 0; i < rules.size(); ++i) {
    std::string rule = kind + " rule " + quoted(rules[i].pattern, rendering_);
    if (!use.matched[i]) {
      findings_->add(Severity::kWarning, 0, rules[i].line, rule + " matches no " + none);
    } else if (!use.chosen[i]) {
      findings_->add(Severity::kWarning, 0, rules[i].line,
                     rule + " never counts: for every " + each +
                         " it matches an earlier rule wins (" + lineText(use.hiddenBy[i]) + ")");
    }
  }
}

}  // namespace plovix
