/*
 * Builds the header and footer lines of the area table as screen text cut into coloured runs.
 * headerLine and footerLine empty the caller's TableLine and fill it from left to right, drawing
 * box pieces in the line's scratch string before add() copies them into the screen text. The
 * widths come from the geometry, so the column marks stand in the same place in each line.
 */
#include "output/table_layout.h"

#include "output/box_chars.h"
#include "output/version.h"

namespace plovix {

void TableLine::clear() {
  screen_.clear();
  runCount_ = 0;
}

void TableLine::add(TableColour colour, std::string_view text) {
  if (runCount_ == 0 || runs_[runCount_ - 1].colour != colour) {
    // The table's lines have at most seven runs; more would be a bug, and
    // their text joins the last run rather than go missing.
    if (runCount_ < kMaxRuns) {
      // A run's end is known only when the next one opens. The last run keeps the 0 set here, and
      // run() gives it the end of the screen text instead.
      if (runCount_ > 0) runs_[runCount_ - 1].end = screen_.size();
      runs_[runCount_++] = TableRun{colour, screen_.size(), 0};
    }
  }
  screen_.append(text);
}

// There is one such string per line, so a later call wipes what an earlier one built; add the text
// first.
std::string* TableLine::scratch() {
  scratch_.clear();
  return &scratch_;
}

namespace table {

namespace {

// A rule across the table: left end, the three column stretches with the two
// column marks between them, right end.
void addRule(TableLine* line, char left, char fill, char mark, char right,
             const TableGeometry& geometry) {
  // With a tag column of 12 the stretches are 5, 14 and 56 columns; two marks and two ends make
  // 79. The 2 added to each text column covers the blanks on either side of its text.
  std::string* text = line->scratch();
  text->push_back(left);
  repeat(text, fill, kNumberWidth + 1);
  text->push_back(mark);
  repeat(text, fill, geometry.tagWidth + 2);
  text->push_back(mark);
  repeat(text, fill, geometry.descriptionWidth() + 2);
  text->push_back(right);
  line->add(TableColour::kBorder, *text);
}

void addFullRule(TableLine* line, char left, char right) {
  std::string* text = line->scratch();
  text->push_back(left);
  repeat(text, box::kDoubleHorizontal, kInnerWidth);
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

// Each text fits its column, so both languages draw the same table.
constexpr TableTexts kGermanTexts = {"Fileareas", "Nr.", "Areatag", "Beschreibung",
                                     "Erstellt mit Plovix " PLOVIX_VERSION " - Freeware!"};
constexpr TableTexts kEnglishTexts = {"File areas", "No.", "Area tag", "Description",
                                      "Made with Plovix " PLOVIX_VERSION " - Freeware!"};

// The room a text leaves in a field of `width`, none when it fills it.
size_t roomAfter(std::string_view text, size_t width) {
  // The sizes are unsigned, so a plain difference would wrap to a huge count for a text wider than
  // its field.
  return text.size() < width ? width - text.size() : 0;
}

}  // namespace

const TableTexts& tableTexts(Language language) {
  return language == Language::kEnglish ? kEnglishTexts : kGermanTexts;
}

void headerLine(int index, TableLine* line, Language language, const TableGeometry& geometry) {
  const TableTexts& texts = tableTexts(language);
  line->clear();
  switch (index) {
    case 0:
      addFullRule(line, box::kTopLeft, box::kTopRight);
      break;
    case 1: {
      // An odd blank goes to the right: "File areas" leaves 67 columns, 33 before it and 34 after.
      size_t left = roomAfter(texts.title, kInnerWidth) / 2;
      addBorder(line, kVertical, left, "");
      line->add(TableColour::kText, texts.title);
      addBorder(line, "", roomAfter(texts.title, kInnerWidth) - left, kVertical);
      break;
    }
    case 2:
      addRule(line, box::kTeeFromLeft, box::kDoubleHorizontal, box::kColumnStart,
              box::kTeeFromRight, geometry);
      break;
    case 3:
      addBorder(line, kVertical, roomAfter(texts.number, kNumberWidth), "");
      line->add(TableColour::kText, texts.number);
      line->add(TableColour::kBorder, kSeparator);
      line->add(TableColour::kText, texts.tag);
      // The extra 1 is the blank before the column mark. "Areatag" in 12 columns gets 5 + 1
      // blanks, then the mark and the blank after it.
      addBorder(line, "", roomAfter(texts.tag, geometry.tagWidth) + 1, kSeparatorTail);
      line->add(TableColour::kText, texts.description);
      addBorder(line, "", roomAfter(texts.description, geometry.descriptionWidth()) + 1, kVertical);
      break;
    default:
      addRule(line, box::kSingleRuleLeft, box::kSingleHorizontal, box::kSingleCross,
              box::kSingleRuleRight, geometry);
      break;
  }
}

void footerLine(int index, TableLine* line, Language language, const TableGeometry& geometry) {
  line->clear();
  switch (index) {
    case 0:
      addRule(line, box::kTeeFromLeft, box::kDoubleHorizontal, box::kColumnEnd, box::kTeeFromRight,
              geometry);
      break;
    case 1:
      // One column less than the inside, because kRightBorder brings its own blank before the
      // vertical.
      addBorder(line, kVertical, roomAfter(tableTexts(language).credit, kInnerWidth - 1), "");
      line->add(TableColour::kText, tableTexts(language).credit);
      line->add(TableColour::kBorder, kRightBorder);
      break;
    default:
      addFullRule(line, box::kBottomLeft, box::kBottomRight);
      break;
  }
}

}  // namespace table

}  // namespace plovix
