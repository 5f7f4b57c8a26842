#include "check/repeated_notes.h"

#include <string>

#include "text/decimal.h"

namespace plovix {

namespace {

// What the areas past the first told of a kind have, after "and N more
// areas from here on", with the severity they were told at: in the words
// of the finding itself.
struct KindText {
  Severity severity;
  std::string_view text;
};

constexpr KindText kKindTexts[] = {
    {Severity::kWarning,
     "have control bytes in the tag or description (shown as ^X); the MECCA list shows blanks "
     "there"},
    {Severity::kNote, "have a description cut at 97 characters"},
    {Severity::kNote,
     "have a tag of 15 characters or more; it runs into the description in the control file"},
    {Severity::kNote,
     "have \"%\" or \";\" in the description; the classic control-file compiler takes it as the "
     "start of a comment and drops the rest"},
    {Severity::kNote,
     "have a control-file line longer than 119 characters; the classic control-file compiler "
     "reads at most 119"},
    {Severity::kNote, "are named otherwise than by their tag in the areas file"},
    {Severity::kWarning,
     "are left out of the areas file; the revival would refuse the whole file over them"},
    {Severity::kWarning, "have an empty access level; the revival then lets every caller in"},
    {Severity::kNote, "have a description cut to its width in the areas file (ngdescwidth)"},
    {Severity::kWarning, "have a download path with a drive letter that no ngpath rule maps"},
    {Severity::kNote, "have a tag given again"},
};

static_assert(sizeof kKindTexts / sizeof kKindTexts[0] ==
                  static_cast<size_t>(RepeatedNotes::Kind::kGivenAgain) + 1,
              "a text for each kind");

}  // namespace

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
    message.append(" more areas from here on ").append(kKindTexts[kind].text);
    const AreaPlace& place = firstUntold_[kind];
    findings->add(kKindTexts[kind].severity, place.file, place.line, message, place.order);
  }
}

}  // namespace plovix
