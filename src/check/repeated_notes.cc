#include "check/repeated_notes.h"

#include <string>

#include "area/area_definition.h"
#include "output/control_file_writer.h"
#include "run/settings_keys.h"
#include "text/decimal.h"
#include "ttick/ttick_reader.h"

namespace plovix {

namespace {

// Of each kind: the severity it is told at; what the ones past the first
// told are and have (after "and N more", before " from here on"; and after
// it); why it matters, which the finding of each one told ends with too.
// A "#" in a text stands for the kind's number, an "@" for the name of the
// kind's key.
struct KindText {
  Severity severity;
  std::string_view ones;
  std::string_view what;
  std::string_view why;
  size_t number;
  Key key = Key::kNgPath;
};

constexpr KindText kKindTexts[] = {
    {Severity::kWarning, "areas", "have control bytes in the tag or description (shown as ^X)",
     "; the MECCA list shows blanks there", 0},
    {Severity::kNote, "areas", "have a description cut at # characters", "",
     AreaDefinition::kDescriptionRoom},
    {Severity::kNote, "areas", "have a tag of # characters or more",
     "; it runs into the description in the control file", kDescTagWidth},
    {Severity::kNote, "areas", "have \"%\" or \";\" in the description",
     "; the classic control-file compiler takes it as the start of a comment and drops the rest",
     0},
    {Severity::kNote, "areas", "have a longer control-file line",
     "; the classic control-file compiler reads at most #", RepeatedNotes::kControlLineRoom},
    {Severity::kNote, "areas", "are named otherwise than by their tag in the areas file", "", 0},
    {Severity::kWarning, "areas", "are left out of the areas file",
     "; the revival would refuse the whole file over it", 0},
    {Severity::kWarning, "areas", "have an empty access level",
     "; the revival then lets every caller in", 0},
    {Severity::kNote, "areas", "have a description cut to its width in the areas file (@)", "", 0,
     Key::kNgDescWidth},
    {Severity::kWarning, "areas", "have a download path with a drive letter that no @ rule maps",
     "", 0, Key::kNgPath},
    {Severity::kNote, "areas", "have a tag given again", "", 0},
    {Severity::kWarning, "Area lines", "have no tag and define no area",
     "; a tag on the next line does not count", 0},
    {Severity::kNote, "lines", "are passed over with more than # characters after their first word",
     "; all of them are passed over, and an Area among them defines no area",
     TtickReader::kRestPiece},
    {Severity::kNote, "areas", "have a description with characters code page 437 lacks",
     "; the lists and the BBS show \"?\" for them", 0},
};

static_assert(sizeof kKindTexts / sizeof kKindTexts[0] ==
                  static_cast<size_t>(RepeatedNotes::Kind::kLacksCp437) + 1,
              "a text for each kind");

const KindText& textOf(RepeatedNotes::Kind kind) { return kKindTexts[static_cast<size_t>(kind)]; }

// `text` with its "#" (if any) as the kind's number, its "@" as its key.
std::string filledIn(std::string_view text, const KindText& kind) {
  std::string out;
  for (char c : text) {
    if (c == '#') {
      appendDecimal(&out, static_cast<int64_t>(kind.number));
    } else if (c == '@') {
      out.append(keyName(kind.key));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

Severity RepeatedNotes::severity(Kind kind) { return textOf(kind).severity; }

std::string RepeatedNotes::why(Kind kind) { return filledIn(textOf(kind).why, textOf(kind)); }

bool RepeatedNotes::tell(Kind kind, const AreaPlace& place) {
  size_t& count = counts_[static_cast<size_t>(kind)];
  if (++count == kTold + 1) firstUntold_[static_cast<size_t>(kind)] = place;
  return count <= kTold;
}

void RepeatedNotes::finish(Findings* findings) const {
  for (size_t kind = 0; kind < kKinds; ++kind) {
    if (counts_[kind] <= kTold) continue;
    const KindText& text = kKindTexts[kind];
    std::string message = "and ";
    appendGroupedDecimal(&message, counts_[kind] - kTold);
    message.append(" more ").append(text.ones).append(" from here on ");
    message.append(filledIn(text.what, text)).append(filledIn(text.why, text));
    const AreaPlace& place = firstUntold_[kind];
    findings->add(text.severity, place.file, place.line, message, place.order);
  }
}

}  // namespace plovix
