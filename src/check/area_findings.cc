/*
 * Turns one pass over the areas into findings and counts. The run's area loop hands each area to
 * convertedArea or skippedArea, while the reader reports passed lines through the listener
 * methods. convertedArea leaves the folded tag and path in members, credits the rules that match
 * them, and then runs the checks for the outputs the plan writes. What needs the whole input comes
 * after the last area: idle rules, description totals, then repeated tags, which may take a second
 * read with secondLook_ set. The tell calls decide whether a finding is still spelled out, so
 * noteRepeated has to follow all of them.
 */
#include "check/area_findings.h"

#include <algorithm>

#include "fidoconfig/problem_log.h"
#include "output/control_file_writer.h"
#include "run/number_file.h"
#include "run/settings_keys.h"
#include "text/decimal.h"
#include "text/eight_bytes.h"
#include "text/text_match.h"
#include "ttick/ttick_reader.h"

namespace plovix {

namespace {

// The labels that open lines 2 to 5 of a control-file block.
constexpr size_t kLabelWidth = 22;

// Of the rules of one outcome, the first ProblemLog::kKeptPerKind are told
// in full, as the Husky problems are, and the rest in one line at the first
// of them: a script's 300,000 rules would give as many lines, each held
// until the report is written.
struct IdleRuleCount {
  size_t told = 0;
  size_t left = 0;
  // Means something only once `left` is above 0.
  size_t firstLeftLine = 0;

  // Whether the rule on `line` is told in full; counts it when not.
  bool tells(size_t line) {
    // Call this only for a rule that has the finding, as the call itself counts it.
    if (told < ProblemLog::kKeptPerKind) {
      ++told;
      return true;
    }
    // The test sees the count before the increment, so the first rule left out sets the line and
    // later ones keep it.
    if (left++ == 0) firstLeftLine = line;
    return false;
  }
};

// Every tag and description is looked at: eight bytes at a time.
bool hasControlByte(std::string_view text) {
  // Unsigned, so that code page 437 letters from 0x80 up do not compare as negative and pass for
  // control bytes.
  const unsigned char* data = reinterpret_cast<const unsigned char*>(text.data());
  size_t at = 0;
  // Adding to `at` instead of subtracting from the size keeps a text shorter than eight bytes from
  // wrapping around. A text of 19 bytes is loaded at 0 and 8, and bytes 16 to 18 are left to the
  // loop below.
  for (; at + 8 <= text.size(); at += 8) {
    if (marksBelow(loadEight(data + at), 0x20) != 0) return true;
  }
  for (; at < text.size(); ++at) {
    if (data[at] < 0x20) return true;
  }
  return false;
}

}  // namespace

// `reader`, `ng` and `findings` are kept as pointers and must outlive this object. `ng` may be
// null: ngText_ then stays null too, and checkRevival, which uses both, is not called.
// descriptions_ takes the address of repeatedNotes_, which is declared before it and so is built
// first and destroyed last.
AreaFindings::AreaFindings(SettingsFile* settings, const AreaReader* reader, const NgSettings* ng,
                           const RunSettings& run, const RunPlan& plan, Rendering rendering,
                           Findings* findings)
    : reader_(reader),
      ng_(ng),
      controlFile_(plan.writes(StatusFile::kControlFile)),
      meccaList_(plan.writes(StatusFile::kMeccaList)),
      rendering_(rendering),
      findings_(findings),
      skipRules_(keyRules(settings, Key::kSkip)),
      privRules_(keyRules(settings, Key::kPriv)),
      ngRules_(keyRules(settings, Key::kNgPath)),
      typesRules_(keyRules(settings, Key::kNgTypes)),
      ngIndex_(keyIndex(settings, Key::kNgPath)),
      skipUse_(keyIndex(settings, Key::kSkip)),
      privUse_(keyIndex(settings, Key::kPriv)),
      ngUse_(ngIndex_),
      typesUse_(keyIndex(settings, Key::kNgTypes)),
      descriptions_(run, plan, rendering, findings, &repeatedNotes_),
      ngNames_(ng),
      ngText_(ng != nullptr ? std::make_unique<AreasFileText>(*ng, ng->division) : nullptr) {}

void AreaFindings::skippedArea(const AreaDefinition& area) {
  if (secondLook_) return;
  // Only the SKIP rules are credited here. A Priv or ngtypes rule that matches nothing but skipped
  // areas is therefore still reported as matching no converted area.
  ++skipped_;
  foldLetters(area.tag, &foldedTag_);
  skipUse_.use(foldedTag_);
}

void AreaFindings::convertedArea(const AreaDefinition& area) {
  // The second look leaves before any count or rule use, so the totals stay those of the first.
  if (secondLook_) {
    noteTagGivenAgain(area);
    return;
  }
  ++converted_;
  countLevel(area.accessLevel);
  // Both folded texts have to be set before checkRevival below, which looks foldedPath_ up among
  // the ngpath rules.
  foldLetters(area.tag, &foldedTag_);
  foldLetters(area.downloadPath, &foldedPath_);
  privUse_.use(foldedTag_);
  ngUse_.use(foldedPath_);
  typesUse_.use(foldedTag_);
  // The condition stands before tell(), here and in the other checks, because tell() counts the
  // area as having the finding.
  const LineRest& cut = reader_->descriptionCut();
  if (cut.length != 0 && tell(Kind::kDescriptionCut)) noteDescriptionCut(area, cut);
  descriptions_.convertedArea(
      area, AreaPlace{1 + reader_->areaFile(), reader_->areaLine(), reader_->areaOrder()});
  if (controlFile_) checkControlFile(area);
  // noteTagGivenAgain hashes the tag with the same function; the two must stay alike or repeated
  // tags are not found again.
  tagHashes_.add(foldedHash(area.tag));
  if (meccaList_ && (hasControlByte(area.tag) || hasControlByte(area.description)) &&
      tell(Kind::kControlBytes)) {
    add(Kind::kControlBytes, "tag or description of " + quoted(area.tag, rendering_) +
                                 " holds control bytes (shown as ^X)");
  }
  if (ng_ != nullptr) checkRevival(area);
}

// A definition meant, by its keyword, that gives the run nothing to convert.
void AreaFindings::areaWithoutTag(size_t line) {
  // The reader still has this object as its listener during the second look and would report the
  // same lines twice.
  if (secondLook_ || !tellAtLine(Kind::kWithoutTag, line)) return;
  addAtLine(RepeatedNotes::severity(Kind::kWithoutTag), line,
            "Area line without a tag defines no area" + RepeatedNotes::why(Kind::kWithoutTag));
}

// The line is passed over as any other; told as a fact, since a reading that
// took its tail for a line of its own would find a definition there.
void AreaFindings::longLinePassed(size_t line, size_t length, bool leftOut) {
  if (secondLook_ || !tellAtLine(Kind::kLongLinePassed, line)) return;
  std::string message(leftOut ? "line of an area left out has " : "line passed over has ");
  appendDecimal(&message, static_cast<int64_t>(length));
  message += leftOut ? " characters after its tag, more than "
                     : " characters after its first word, more than ";
  appendDecimal(&message, static_cast<int64_t>(TtickReader::kRestPiece));
  addAtLine(RepeatedNotes::severity(Kind::kLongLinePassed), line,
            message + RepeatedNotes::why(Kind::kLongLinePassed));
}

// What a run refuses the input over is what a run stops at.
void AreaFindings::areaRefused(size_t line, const Status& refusal) {
  // No tell() limit here: each refused line met on the first look gets its own error.
  if (secondLook_) return;
  addAtLine(Severity::kError, line, refusal.reason() + "; a run stops here");
}

// The area is converted as it reads; the note shows what its line held
// beyond the description, which a hub may have put there.
void AreaFindings::noteDescriptionCut(const AreaDefinition& area, const LineRest& cut) {
  // `cut.start` may hold less than was dropped. With 300 characters dropped and 40 kept the
  // message says "they begin" and quotes the 40; with all of them kept it quotes the whole rest
  // after a colon.
  std::string message = "description of " + quoted(area.tag, rendering_) + " is cut to ";
  appendDecimal(&message, static_cast<int64_t>(AreaDefinition::kDescriptionRoom));
  message += " characters; the ";
  appendDecimal(&message, static_cast<int64_t>(cut.length));
  message += " after them are dropped and define no area";
  message += cut.length > cut.start.size() ? "; they begin " : ": ";
  add(Severity::kNote, message + quoted(cut.start, rendering_));
}

void AreaFindings::numberPastFile(const AreaDefinition& area) {
  // The flag does more than silence later areas: DryRun reads it through numberedPastFile() and
  // lets the result be a failure.
  if (pastFile_) return;
  pastFile_ = true;
  add(Severity::kError, numberPastFileReason(area) + "; a run stops here");
}

void AreaFindings::noteTagsGivenAgain(AreaReader* reader, const RunSettings& settings) {
  // With tags FOO, BAR and foo, the hash of foo comes twice. The second look passes over BAR,
  // remembers the line of FOO and reports foo. When no hash repeats, the input is not read again;
  // when it cannot be rewound, repeated tags go untold.
  repeated_ = tagHashes_.repeated();
  if (repeated_.empty() || !reader->rewind()) return;
  // The second look gives no numbers: a number file would count them twice.
  RunSettings again = settings;
  // Cleared in the copy alone, as DryRun still looks at the run's own `numbers` for its report.
  again.numbers = nullptr;
  // Set just around the visit, which calls the same methods as the first look.
  secondLook_ = true;
  visitAreas(reader, again, this);
  secondLook_ = false;
}

void AreaFindings::noteTagGivenAgain(const AreaDefinition& area) {
  // Needs `repeated_` sorted.
  if (!std::binary_search(repeated_.begin(), repeated_.end(), foldedHash(area.tag))) return;
  // Texts of equal hashes are told apart here.
  std::string folded;
  foldLetters(area.tag, &folded);
  auto [first, isNew] = tagLines_.emplace(std::move(folded), reader_->areaLine());
  if (!isNew && tell(Kind::kGivenAgain)) {
    add(Kind::kGivenAgain, "tag " + quoted(area.tag, rendering_) +
                               " is given again; the first is on " + lineText(first->second));
  }
}

void AreaFindings::checkControlFile(const AreaDefinition& area) {
  // A tag of exactly kDescTagWidth characters is noted too.
  if (area.tag.size() >= kDescTagWidth && tell(Kind::kLongTag)) {
    std::string message = "tag " + quoted(area.tag, rendering_) + " has ";
    appendDecimal(&message, static_cast<int64_t>(kDescTagWidth));
    add(Kind::kLongTag, message + " characters or more");
  }
  checkControlFileLines(area);
  std::string_view description = area.description;
  if ((description.find('%') != std::string_view::npos ||
       description.find(';') != std::string_view::npos) &&
      tell(Kind::kCommentByte)) {
    add(Kind::kCommentByte,
        "description of " + quoted(area.tag, rendering_) + " holds \"%\" or \";\"");
  }
}

void AreaFindings::checkControlFileLines(const AreaDefinition& area) {
  // Takes the longest line of the block and gives one finding at most, however many lines are too
  // long. A download path of 80 characters counts as 22 + 80 = 102.
  size_t longest = kLabelWidth + roomOfAll(descPieces(area));
  longest = std::max(longest, kLabelWidth + area.downloadPath.size());
  longest = std::max(longest, kLabelWidth + area.accessLevel.size());
  if (longest <= RepeatedNotes::kControlLineRoom || !tell(Kind::kLongLine)) return;
  std::string message("control-file block of ");
  message += quoted(area.tag, rendering_) + " has a line of ";
  appendDecimal(&message, static_cast<int64_t>(longest));
  add(Kind::kLongLine, message + " characters");
}

void AreaFindings::checkRevival(const AreaDefinition& area) {
  // Asked for each converted area in turn, even when nothing is told of it, since whether a name
  // is already given depends on the areas before it.
  std::string name = ngNames_.nameOf(area);
  std::string_view refusal = ngText_->refusal(area, name);
  if (ng_->naming == NgNaming::kTag && name != area.tag && tell(Kind::kRenamed)) {
    // Callers type the name; one that is not the tag needs telling.
    add(Kind::kRenamed, "area " + quoted(area.tag, rendering_) + " is named " +
                            quoted(name, rendering_) +
                            " in the areas file, as its tag holds bytes a caller cannot select, "
                            "is given already in any letter case, or is too long");
  }
  // Counted apart from tell(), which stops saying yes after the first areas. DryRun takes this
  // number from the converted areas to get the tables of the areas file.
  if (!refusal.empty()) ++leftOut_;
  if (!refusal.empty() && tell(Kind::kLeftOut)) {
    add(Kind::kLeftOut, "area " + quoted(area.tag, rendering_) +
                            " is left out of the areas file: " + std::string(refusal));
  }
  // True for an empty level as well as for one of blanks and tabs alone.
  if (area.accessLevel.find_first_not_of(" \t") == std::string::npos && tell(Kind::kEmptyLevel)) {
    add(Kind::kEmptyLevel, "area " + quoted(area.tag, rendering_) + " has an empty access level");
  }
  bool cut = false;
  // Called for `cut` alone; the shortened text is not used.
  ngDescription(area, *ng_, &cut);
  if (cut && tell(Kind::kNgCut)) {
    std::string message = "description of " + quoted(area.tag, rendering_) + " is cut to ";
    appendDecimal(&message, static_cast<int64_t>(ng_->descriptionWidth));
    add(Kind::kNgCut,
        message + " bytes in the areas file (" + std::string(keyName(Key::kNgDescWidth)) + ")");
  }
  // The areas file's path rules are the ngpath lines, one for one.
  bool mapped = ngIndex_.firstMatch(foldedPath_) != nullptr;
  if (!mapped && startsWithDriveLetter(area.downloadPath) && tell(Kind::kDriveLetter)) {
    add(Kind::kDriveLetter, "download path " + quoted(area.downloadPath, rendering_) + " of " +
                                quoted(area.tag, rendering_) + " has a drive letter and no " +
                                std::string(keyName(Key::kNgPath)) + " rule maps it");
  }
}

void AreaFindings::countLevel(const std::string& level) {
  // Found by hash: as many levels as areas cost no more than one.
  auto [place, isNew] = levelPlaces_.emplace(level, levels_.size());
  // The place stored above was the size before this append, so the map and the vector have to grow
  // together.
  if (isNew) levels_.emplace_back(level, 0);
  ++levels_[place->second].second;
}

void AreaFindings::noteIdleRules() {
  // The empty last argument turns off the "never counts" warning for SKIP rules; they are reported
  // only when they match nothing.
  noteIdleMatchRules(skipRules_, skipUse_, std::string(keyName(Key::kSkip)), "area of the input",
                     "");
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
  // Counted separately, so that many rules without a match do not use up the room for those an
  // earlier rule hides.
  IdleRuleCount unmatched;
  IdleRuleCount hidden;
  for (size_t i = 0; i < rules.size(); ++i) {
    size_t line = rules[i].line;
    // `use` knows a rule by its position, so `rules` has to be the list, in the same order, that
    // `use` was made for.
    if (!use.matched(i)) {
      if (!unmatched.tells(line)) continue;
      // File 0 is the settings file, where the rules stand; files of the input start at 1.
      findings_->add(
          Severity::kWarning, 0, line,
          kind + " rule " + quoted(rules[i].pattern, rendering_) + " matches no " + none);
    } else if (!each.empty() && !use.chosen(i) && hidden.tells(line)) {
      // Reached for a rule that matched something but was never the one chosen; hiddenBy gives the
      // line of the rule that won.
      findings_->add(Severity::kWarning, 0, line,
                     kind + " rule " + quoted(rules[i].pattern, rendering_) +
                         " never counts: for every " + each + " it matches an earlier rule wins (" +
                         lineText(use.hiddenBy(i)) + ")");
    }
  }
  // Stands at the first rule left out, so "from here on" holds. With 7 left it reads "and 7 more
  // ... rules from here on match no", with 1 left "and 1 more ... rule from here on matches no".
  if (unmatched.left > 0) {
    bool one = unmatched.left == 1;
    findings_->add(Severity::kWarning, 0, unmatched.firstLeftLine,
                   "and " + groupedDecimal(unmatched.left) + " more " + kind +
                       (one ? " rule from here on matches no " : " rules from here on match no ") +
                       none);
  }
  if (hidden.left > 0) {
    bool one = hidden.left == 1;
    findings_->add(
        Severity::kWarning, 0, hidden.firstLeftLine,
        "and " + groupedDecimal(hidden.left) + " more " + kind +
            (one ? " rule from here on never counts: for every " + each + " it matches"
                 : " rules from here on never count: for every " + each + " they match") +
            " an earlier rule wins");
  }
}

}  // namespace plovix
