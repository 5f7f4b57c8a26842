/*
 * Collects what callers will notice in the areas' descriptions and tags, and turns it into
 * findings. convertedArea runs for each area and mostly counts, keeping the first or worst place;
 * only replaced characters become a finding at once. noteTotals then builds one finding per kind
 * from those counts, so it has to follow the last area. The echo list counters share their index
 * with the settings' echo lists and with the prepared lists.
 */
#include "check/description_findings.h"

#include <algorithm>
#include <cstdint>

#include "run/settings_keys.h"
#include "text/cp437_from_utf8.h"
#include "text/decimal.h"

namespace plovix {

namespace {

// "1 NOUN VERB1" or "N NOUNs VERB2": "1 tag is", "2 tags are".
std::string countedWith(size_t count, std::string_view noun, std::string_view one,
                        std::string_view more) {
  // Zero takes the plural verb too, as for an echo list that filled nothing: "took their", not
  // "took its".
  return counted(count, noun) + " " + std::string(count == 1 ? one : more);
}

}  // namespace

// Keeps a reference to `settings` and both pointers, so these must outlive the object; `plan` is
// read only here. Each echo list in the settings starts with a zero counter.
DescriptionFindings::DescriptionFindings(const RunSettings& settings, const RunPlan& plan,
                                         Rendering rendering, Findings* findings,
                                         RepeatedNotes* repeated)
    : settings_(settings),
      lists_(plan.writes(StatusFile::kAsciiList) || plan.writes(StatusFile::kMeccaList)),
      rendering_(rendering),
      findings_(findings),
      repeated_(repeated),
      filled_(settings.echoLists.size()) {}

void DescriptionFindings::convertedArea(const AreaDefinition& area, const AreaPlace& place) {
  // descriptionList is either kOwnDescription or an index into the echo lists, which is why it is
  // checked against the size before each use.
  bool fromList = area.descriptionList != AreaDefinition::kOwnDescription;
  if (fromList && area.descriptionList < filled_.size()) ++filled_[area.descriptionList];
  if (settings_.charset == Charset::kCp437 && holdsMultiByteUtf8(area.description)) {
    // The count goes on past kNamedAreas while the tags stop there; noteUtf8Descriptions gets its
    // "and N more" from the difference.
    if (utf8Descriptions_++ == 0) firstUtf8_ = place;
    if (utf8Tags_.size() < kNamedAreas) utf8Tags_.push_back(area.tag);
  }
  // tell comes last in the condition, so an area without replaced characters never reaches its
  // count.
  if (area.descriptionReplaced && repeated_->tell(RepeatedNotes::Kind::kLacksCp437, place)) {
    std::string message = "description of " + quoted(area.tag, rendering_);
    if (fromList && area.descriptionList < settings_.echoLists.size()) {
      message += " from the echo list " +
                 quotedName(settings_.echoLists[area.descriptionList].name.text, rendering_);
    }
    findings_->add(RepeatedNotes::severity(RepeatedNotes::Kind::kLacksCp437), place.file,
                   place.line,
                   message + " has characters code page 437 lacks" +
                       RepeatedNotes::why(RepeatedNotes::Kind::kLacksCp437),
                   place.order);
  }
  // Only a strictly longer tag takes over, so the first of equals stays. With a column of 20 and
  // tags of 22, 25 and 25, longTags_ ends at 3 and the place is that of the second tag.
  if (lists_ && area.tag.size() > settings_.listGeometry.tagWidth) {
    if (longTags_++ == 0 || area.tag.size() > longestTag_.size()) {
      longestTag_ = area.tag;
      longestPlace_ = place;
    }
  }
}

// Meant for one call: no counter is reset, so a second call would add the same findings again.
void DescriptionFindings::noteTotals(const std::vector<PreparedEchoList>& lists) {
  noteUtf8Descriptions();
  noteLongTags();
  noteEchoLists(lists);
}

// Under cp437 the bytes go out as they are, and the BBS shows each byte of
// a UTF-8 character as a character of the code page of its own.
void DescriptionFindings::noteUtf8Descriptions() {
  if (utf8Descriptions_ == 0) return;
  std::string message =
      countedWith(utf8Descriptions_, "description", "holds", "hold") + " UTF-8 characters (";
  message += utf8Descriptions_ == 1 ? "area " : "areas ";
  // Two areas read "A and B", three "A, B and C". With five, the three kept tags are joined by
  // commas only, since " and " is saved for the "2 more" that follows.
  for (size_t i = 0; i < utf8Tags_.size(); ++i) {
    if (i > 0)
      message +=
          i + 1 == utf8Tags_.size() && utf8Tags_.size() == utf8Descriptions_ ? " and " : ", ";
    message += quoted(utf8Tags_[i], rendering_);
  }
  if (utf8Descriptions_ > utf8Tags_.size()) {
    message += " and ";
    appendDecimal(&message, static_cast<int64_t>(utf8Descriptions_ - utf8Tags_.size()));
    message += " more";
  }
  // The sentence relies on the order of kCharsetChoices: the first must be the charset that writes
  // bytes as they are, the second the one that shows them right.
  std::string charset(keyName(Key::kCharset));
  message += "); under " + charset + " " + std::string(kCharsetChoices[0]) +
             " callers see each of their bytes as a code page 437 character, " + charset + " " +
             std::string(kCharsetChoices[1]) + " shows them right";
  findings_->add(Severity::kWarning, firstUtf8_.file, firstUtf8_.line, message, firstUtf8_.order);
}

// The row of a tag wider than its column pushes the separator, the
// description and the right border out, past 80 columns on a caller's
// screen.
void DescriptionFindings::noteLongTags() {
  if (longTags_ == 0) return;
  size_t width = settings_.listGeometry.tagWidth;
  std::string message =
      countedWith(longTags_, "tag", "is", "are") + " longer than the lists' tag column of ";
  appendDecimal(&message, static_cast<int64_t>(width));
  message += " characters, so their rows run past the box; the longest, " +
             quoted(longestTag_, rendering_) + ", has ";
  appendDecimal(&message, static_cast<int64_t>(longestTag_.size()));
  std::string tagWidth(keyName(Key::kTagWidth));
  // A column as wide as the longest tag holds all the others too, so its length is the width to
  // name. Past kMaxTagWidth no setting is enough, and the widest one is named instead.
  if (longestTag_.size() <= table::kMaxTagWidth) {
    message += ": " + tagWidth + " ";
    appendDecimal(&message, static_cast<int64_t>(longestTag_.size()));
    message += " holds it";
  } else {
    message += ", more than any " + tagWidth + " holds: " + tagWidth + " ";
    appendDecimal(&message, static_cast<int64_t>(table::kMaxTagWidth));
    message += " is the widest";
  }
  findings_->add(Severity::kWarning, longestPlace_.file, longestPlace_.line, message,
                 longestPlace_.order);
}

void DescriptionFindings::noteEchoLists(const std::vector<PreparedEchoList>& lists) {
  const EchoDescriptions* descriptions = settings_.echoDescriptions;
  if (descriptions == nullptr) return;
  // One index serves lists, the settings, the descriptions and filled_; stopping at the settings'
  // size also keeps filled_[i] in range.
  for (size_t i = 0; i < lists.size() && i < settings_.echoLists.size(); ++i) {
    // A list that cannot be read is told with the files.
    if (!lists[i].read.ok() || i >= descriptions->lists().size()) continue;
    std::string message = "echo list " + quotedName(lists[i].name, rendering_) + " has " +
                          counted(descriptions->lists()[i].usableLines, "usable line") + "; " +
                          countedWith(filled_[i], "area", "took its", "took their") +
                          " description from it";
    // Placed at the line of the list's entry in the settings, as no single area stands for it.
    findings_->add(Severity::kNote, 0, settings_.echoLists[i].line, message);
  }
}

}  // namespace plovix
