#include "output/toml_merge.h"

#include <cstddef>
#include <utility>

#include "output/toml_line.h"
#include "text/text_match.h"

namespace plovix {

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

}  // namespace

// Reads the old file line by line and settles each table as soon as the
// next one starts, so that what it keeps in memory besides the file is the
// list of kept runs, not a record per table.
class TomlMerge::Splitter {
 public:
  Splitter(TomlMerge* merge, std::string_view key) : merge_(merge), key_(key) {}

  // Fails, at its line, where a line makes the split unsafe.
  Status split();

 private:
  // The table that started at `textStart` ends at `end`.
  void settle(size_t end);
  // Puts the new division table after the old file's text up to `at`.
  void addDivisionAt(size_t at);
  // Whether the value of `key` tells whose table the current one is.
  bool watches(std::string_view key) const {
    return inTable_ && ((kind_ == TomlTableKind::kArea && key == "division") ||
                        (kind_ == TomlTableKind::kDivision && key == "key"));
  }
  // Reads one key line of the current table; fails where it is unsafe.
  Status readKeyLine(std::string_view content);
  // Keeps the old bytes [from, to).
  void keep(size_t from, size_t to);

  TomlMerge* merge_;
  std::string_view key_;
  bool inTable_ = false;
  size_t textStart_ = 0;
  size_t headerLine_ = 0;
  TomlTableKind kind_ = TomlTableKind::kOther;
  bool matches_ = false;  // the last division or key value equals the key
  size_t leadKeep_ = 0;   // the current table's leading lines up to their last comment end here
  size_t areasAt_ = kNone;
  size_t lastDivisionEnd_ = kNone;
  std::string value_;
};

void TomlMerge::Splitter::keep(size_t from, size_t to) {
  std::vector<Piece>& pieces = merge_->pieces_;
  if (from == to) return;
  if (!pieces.empty() && !pieces.back().added &&
      pieces.back().offset + pieces.back().length == from) {
    pieces.back().length += to - from;
  } else {
    pieces.push_back(Piece{from, to - from, false});
  }
}

void TomlMerge::Splitter::settle(size_t end) {
  TomlMergeCounts& counts = merge_->counts_;
  if (!inTable_) {
    keep(0, end);  // the text before the first table
    return;
  }
  if (kind_ == TomlTableKind::kArea && matches_) {
    ++counts.replacedAreas;
    // The sysop's comments before the table stay; blank lines alone go.
    keep(textStart_, leadKeep_);
    if (areasAt_ == kNone) {
      // An empty run here keeps the text before apart from the text after.
      merge_->pieces_.push_back(Piece{leadKeep_, 0, false});
      areasAt_ = merge_->pieces_.size();
    }
    return;
  }
  keep(textStart_, end);
  if (kind_ == TomlTableKind::kArea) ++counts.keptAreas;
  if (kind_ != TomlTableKind::kDivision) return;
  ++counts.keptDivisions;
  lastDivisionEnd_ = end;
  if (!matches_) return;
  if (counts.divisionFound) counts.repeatedDivisionLines.push_back(headerLine_);
  counts.divisionFound = true;
  // Within a [[division]] table only key lines set value_: it holds the key.
  counts.divisionKey = value_;
  counts.divisionKeyLine = headerLine_;
}

Status TomlMerge::Splitter::readKeyLine(std::string_view content) {
  std::string_view plainKey;
  std::string_view plainText;
  if (readPlainTomlKeyLine(content, &plainKey, &plainText)) {
    if (!watches(plainKey)) return Status();
    // A value with an escape is read as the revival reads it, below.
    if (plainText.find('\\') == std::string_view::npos) {
      value_.assign(plainText);
      matches_ = equalsFolded(value_, key_);
      return Status();
    }
  }
  std::string_view pair = withoutTomlComment(content);
  size_t equals = pair.find('=');
  if (content[0] == '#' || equals == std::string_view::npos) return Status();
  std::string_view valueText = content.substr(equals + 1);
  std::string_view problem = tomlHidingProblem(valueText);
  bool watched = watches(trimmedTomlLine(pair.substr(0, equals)));
  if (problem.empty() && watched && !readTomlBasicString(valueText, &value_)) {
    problem = kind_ == TomlTableKind::kArea
                  ? "the division of an [[area]] table is not a string in double quotes; "
                    "Plovix cannot tell whose area it is"
                  : "the key of a [[division]] table is not a string in double quotes; "
                    "Plovix cannot tell which division it is";
  }
  if (!problem.empty()) return Status::failure(std::string(problem));
  if (watched) matches_ = equalsFolded(value_, key_);
  return Status();
}

Status TomlMerge::Splitter::split() {
  std::string_view text = merge_->old_;
  // The blank and comment lines read since the last line that is neither:
  // where they start, and where the last comment among them ends.
  size_t leadStart = kNone;
  size_t leadComment = kNone;
  size_t number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(start, end - start);
    if (line.back() == '\n') line.remove_suffix(1);
    ++number;
    if (line.size() > kRevivalLineLimit) {
      return Status::failure(
                 "a line of 4,095 bytes or more; the revival reads at most 4,094 bytes of a line "
                 "and takes the rest for a line of its own")
          .atLine(number);
    }
    std::string_view content = trimmedTomlLine(line);
    if (content.empty() || content[0] == '#') {
      if (leadStart == kNone) leadStart = start;
      if (!content.empty()) leadComment = end;
    } else if (content[0] == '[') {
      // The merged file always holds [[division]] tables, and [[area]]
      // tables once there is an area: a TOML reader would refuse it whole.
      std::string_view clash = tomlHeaderClash(content);
      if (!clash.empty()) return Status::failure(std::string(clash)).atLine(number);
      size_t textStart = leadStart != kNone ? leadStart : start;
      settle(textStart);
      inTable_ = true;
      textStart_ = textStart;
      leadKeep_ = leadComment != kNone ? leadComment : textStart;
      headerLine_ = number;
      kind_ = tomlTableKind(content);
      matches_ = false;
      leadStart = leadComment = kNone;
    } else {
      leadStart = leadComment = kNone;
      Status read = readKeyLine(content);
      if (!read.ok()) return std::move(read).atLine(number);
    }
    start = end;
  }
  // What follows the last table's last line is the file's end: it stays.
  size_t tableEnd = leadStart != kNone ? leadStart : text.size();
  settle(tableEnd);
  keep(tableEnd, text.size());

  std::vector<Piece>& pieces = merge_->pieces_;
  if (areasAt_ == kNone) {
    pieces.push_back(Piece{text.size(), 0, false});
    areasAt_ = pieces.size();
  }
  merge_->areasAt_ = areasAt_;
  if (merge_->counts_.divisionFound) return Status();
  if (lastDivisionEnd_ == kNone) {
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(areasAt_), Piece{0, 0, true});
    ++merge_->areasAt_;
  } else {
    addDivisionAt(lastDivisionEnd_);
  }
  return Status();
}

void TomlMerge::Splitter::addDivisionAt(size_t at) {
  std::vector<Piece>& pieces = merge_->pieces_;
  // The kept run that holds the last division table's end; it may have to
  // be cut there.
  size_t i = 0;
  while (pieces[i].length == 0 || pieces[i].offset + pieces[i].length < at) ++i;
  size_t insertAt = i + 1;
  if (pieces[i].offset + pieces[i].length > at) {
    Piece rest{at, pieces[i].offset + pieces[i].length - at, false};
    pieces[i].length = at - pieces[i].offset;
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(insertAt), rest);
    if (insertAt < merge_->areasAt_) ++merge_->areasAt_;
  }
  pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(insertAt), Piece{0, 0, true});
  if (insertAt < merge_->areasAt_) ++merge_->areasAt_;
}

Status TomlMerge::split(std::string old, std::string_view key, std::string divisionTable,
                        std::unique_ptr<TomlMerge>* merge) {
  std::unique_ptr<TomlMerge> made(new TomlMerge(std::move(old), std::move(divisionTable)));
  Splitter splitter(made.get(), key);
  Status split = splitter.split();
  if (split.ok()) *merge = std::move(made);
  return split;
}

void TomlMerge::writePieces(size_t from, size_t to, OutputLine* out) {
  for (size_t i = from; i < to; ++i) {
    const Piece& piece = pieces_[i];
    if (piece.added) {
      if (endsOpen_) out->writeBytes("\n");
      out->writeBytes(divisionTable_);
      endsOpen_ = false;
    } else if (piece.length > 0) {
      // An old last line without a line end gets one only where text follows.
      out->writeBytes(textLead());
      textStarted();
      out->writeBytes(std::string_view(old_).substr(piece.offset, piece.length));
      endsOpen_ = old_[piece.offset + piece.length - 1] != '\n';
    }
  }
}

void TomlMerge::writeBefore(OutputLine* out) { writePieces(0, areasAt_, out); }

void TomlMerge::writeAfter(OutputLine* out) { writePieces(areasAt_, pieces_.size(), out); }

}  // namespace plovix
