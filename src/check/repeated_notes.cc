#include "check/repeated_notes.h"

#include <string>

#include "text/decimal.h"

namespace plovix {

namespace {

// Of each kind: the severity it is told at, what the areas past the first
// told have (after "and N more areas from here on"), and why it matters,
// which the finding of each told area ends with too.
struct KindText {
  Severity severity;
  std::string_view what;
  std::string_view why;
};

constexpr KindText kKindTexts[] = {
    {Severity::kWarning, "have control bytes in the tag or description (shown as ^X)",
     "; the MECCA list shows blanks there"},
    {Severity::kNote, "have a description cut at 97 characters", ""},
    {Severity::kNote, "have a tag of 15 characters or more",
     "; it runs into the description in the control file"},
    {Severity::kNote, "have \"%\" or \";\" in the description",
     "; the classic control-file compiler takes it as the start of a comment and drops the rest"},
    {Severity::kNote, "have a control-file line longer than 119 characters",
     "; the classic control-file compiler reads at most 119"},
    {Severity::kNote, "are named otherwise than by their tag in the areas file", ""},
    {Severity::kWarning, "are left out of the areas file",
     "; the revival would refuse the whole file over it"},
    {Severity::kWarning, "have an empty access level", "; the revival then lets every caller in"},
    {Severity::kNote, "have a description cut to its width in the areas file (ngdescwidth)", ""},
    {Severity::kWarning, "have a download path with a drive letter that no ngpath rule maps", ""},
    {Severity::kNote, "have a tag given again", ""},
};

static_assert(sizeof kKindTexts / sizeof kKindTexts[0] ==
                  static_cast<size_t>(RepeatedNotes::Kind::kGivenAgain) + 1,
              "a text for each kind");

}  // namespace

std::string_view RepeatedNotes::why(Kind kind) { return kKindTexts[static_cast<size_t>(kind)].why; }

bool RepeatedNotes::tell(Kind kind, const AreaPlace& place) {
  size_t& count = counts_[static_cast<size_t>(kind)];
  if (++count == kTold + 1) firstUntold_[static_cast<size_t>(kind)] = place;
  return count <= kTold;
}

void RepeatedNotes::finish(Findings* findings) const {
  for (size_t kind = 0; kind < kKinds; ++kind) {
    if (counts_[kind] <= kTold) continue;
    std::string message = "and ";
    appendGroupedDecimal(&message, counts_[kind] - kTold);
    message.append(" more areas from here on ")
        .append(kKindTexts[kind].what)
        .append(kKindTexts[kind].why);
    const AreaPlace& place = firstUntold_[kind];
    findings->add(kKindTexts[kind].severity, place.file, place.line, message, place.order);
  }
}

}  // namespace plovix
