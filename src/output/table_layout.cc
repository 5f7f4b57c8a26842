#include "output/table_layout.h"

#include <algorithm>

#include "output/box_chars.h"
#include "output/version.h"
#include "text/decimal.h"
#include "text/output_line.h"

namespace plovix {

void TableLine::clear() {
  screen_.clear();
  releaseHugeRoom(&screen_);
  releaseHugeRoom(&scratch_);
  runCount_ = 0;
}

std::string* TableLine::extend(TableColour colour, bool fromInput) {
  if (runCount_ > 0) {
    TableRun& last = runs_[runCount_ - 1];
    if (last.colour == colour && last.fromInput == fromInput) return &screen_;
    // The table's lines have at most seven runs; more would be a bug, and
    // their text joins the last run rather than go missing.
    if (runCount_ == kMaxRuns) return &screen_;
    last.end = screen_.size();
  }
  runs_[runCount_++] = TableRun{colour, fromInput, screen_.size(), 0};
  return &screen_;
}

TableRun TableLine::run(size_t index) const {
  TableRun found = runs_[index];
  if (index + 1 == runCount_) found.end = screen_.size();
  return found;
}

std::string_view TableLine::runText(size_t index) const {
  TableRun r = run(index);
  return std::string_view(screen_).substr(r.begin, r.end - r.begin);
}

std::string* TableLine::scratch() {
  scratch_.clear();
  return &scratch_;
}

namespace table {

namespace {

// A rule across the table: left end, the three column stretches with the two
// column marks between them, right end.
void addRule(TableLine* line, char left, char fill, char mark, char right) {
  std::string* text = line->scratch();
  text->push_back(left);
  repeat(text, fill, 5);
  text->push_back(mark);
  repeat(text, fill, 14);
  text->push_back(mark);
  repeat(text, fill, 56);
  text->push_back(right);
  line->add(TableColour::kBorder, *text);
}

void addFullRule(TableLine* line, char left, char right) {
  std::string* text = line->scratch();
  text->push_back(left);
  repeat(text, box::kDoubleHorizontal, 77);
  text->push_back(right);
  line->add(TableColour::kBorder, *text);
}

void addBorder(TableLine* line, std::string_view before, size_t blanks, std::string_view after) {
  std::string* text = line->scratch();
  text->append(before);
  repeat(text, ' ', blanks);
  text->append(after);
  line->add(TableColour::kBorder, *text);
}

constexpr char kBlanks[] = "            ";  // enough to fill the tag field
static_assert(sizeof kBlanks - 1 >= kTagWidth, "tag field blanks");
constexpr char kVerticalBytes[] = {box::kDoubleVertical, 0};
constexpr char kSeparatorBytes[] = {' ', box::kSingleVertical, ' ', 0};
constexpr char kRightBorderBytes[] = {' ', box::kDoubleVertical, 0};
constexpr std::string_view kVertical = kVerticalBytes;             // ║
constexpr std::string_view kSeparator = kSeparatorBytes;           // " │ "
constexpr std::string_view kSeparatorTail = kSeparator.substr(1);  // "│ "
constexpr std::string_view kRightBorder = kRightBorderBytes;       // " ║"

// Inside the borders: the 77 columns between the two double verticals.
constexpr size_t kInnerWidth = 77;

// Each text fits its column, so both languages draw the same table.
constexpr TableTexts kGermanTexts = {"Fileareas", "Nr.", "Areatag", "Beschreibung",
                                     "Erstellt mit Plovix " PLOVIX_VERSION " - Freeware!"};
constexpr TableTexts kEnglishTexts = {"File areas", "No.", "Area tag", "Description",
                                      "Made with Plovix " PLOVIX_VERSION " - Freeware!"};

// The room a text leaves in a field of `width`, none when it fills it.
size_t roomAfter(std::string_view text, size_t width) {
  return text.size() < width ? width - text.size() : 0;
}

}  // namespace

const TableTexts& tableTexts(Language language) {
  return language == Language::kEnglish ? kEnglishTexts : kGermanTexts;
}

void headerLine(int index, TableLine* line, Language language) {
  const TableTexts& texts = tableTexts(language);
  line->clear();
  switch (index) {
    case 0:
      addFullRule(line, box::kTopLeft, box::kTopRight);
      break;
    case 1: {
      size_t left = roomAfter(texts.title, kInnerWidth) / 2;
      addBorder(line, kVertical, left, "");
      line->add(TableColour::kText, texts.title);
      addBorder(line, "", roomAfter(texts.title, kInnerWidth) - left, kVertical);
      break;
    }
    case 2:
      addRule(line, box::kTeeFromLeft, box::kDoubleHorizontal, box::kColumnStart,
              box::kTeeFromRight);
      break;
    case 3:
      addBorder(line, kVertical, roomAfter(texts.number, kNumberWidth), "");
      line->add(TableColour::kText, texts.number);
      line->add(TableColour::kBorder, kSeparator);
      line->add(TableColour::kText, texts.tag);
      addBorder(line, "", roomAfter(texts.tag, kTagWidth) + 1, kSeparatorTail);
      line->add(TableColour::kText, texts.description);
      addBorder(line, "", roomAfter(texts.description, kDescriptionWidth) + 1, kVertical);
      break;
    default:
      addRule(line, box::kSingleRuleLeft, box::kSingleHorizontal, box::kSingleCross,
              box::kSingleRuleRight);
      break;
  }
}

void footerLine(int index, TableLine* line, Language language) {
  line->clear();
  switch (index) {
    case 0:
      addRule(line, box::kTeeFromLeft, box::kDoubleHorizontal, box::kColumnEnd, box::kTeeFromRight);
      break;
    case 1:
      addBorder(line, kVertical, roomAfter(tableTexts(language).credit, kInnerWidth - 1), "");
      line->add(TableColour::kText, tableTexts(language).credit);
      line->add(TableColour::kBorder, kRightBorder);
      break;
    default:
      addFullRule(line, box::kBottomLeft, box::kBottomRight);
      break;
  }
}

void appendDescriptionField(std::string_view description, std::string* out) {
  std::string_view shown = description.substr(0, std::min(description.size(), kDescriptionWidth));
  out->append(shown);
  repeat(out, ' ', kDescriptionWidth - shown.size());
}

// The row is rendered in place, run after run: every area has one.
void rowLine(const AreaDefinition& area, TableLine* line) {
  line->clear();
  line->add(TableColour::kBorder, kVertical);

  std::string* text = line->extend(TableColour::kNumber);
  appendDecimalRightAligned(text, area.number, kNumberWidth);
  text->push_back(' ');

  line->add(TableColour::kBorder, kSeparatorTail);

  text = line->extend(TableColour::kTag, true);
  text->append(area.tag);
  if (area.tag.size() < kTagWidth) text->append(kBlanks, kTagWidth - area.tag.size());

  line->add(TableColour::kBorder, kSeparator);
  appendDescriptionField(area.description, line->extend(TableColour::kDescription, true));
  line->add(TableColour::kBorder, kRightBorder);
}

}  // namespace table

}  // namespace plovix
