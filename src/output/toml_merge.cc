#include "output/toml_merge.h"

#include <cstddef>
#include <utility>

#include "text/text_match.h"

namespace plovix {

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// The revival reads the file in lines of at most this many bytes before the
// line end; a longer line is split in two, and its rest may read as a table
// header.
constexpr size_t kRevivalLineLimit = 4094;

// Blank to the revival's line reader, which trims these around every line.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// `line` up to a "#" outside a double-quoted string, as the revival cuts
// comments.
std::string_view withoutComment(std::string_view line) {
  bool inString = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '#') {
      return line.substr(0, i);
    }
  }
  return line;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads `value` as one basic string and nothing after it but blanks or a
// comment, its escapes read as the revival reads them; false when it is
// anything else (single quotes, no closing quote, a number, more text).
bool readBasicString(std::string_view value, std::string* out) {
  value = trimmed(value);
  if (value.empty() || value[0] != '"') return false;
  out->clear();
  size_t i = 1;
  for (;;) {
    if (i >= value.size()) return false;
    char c = value[i++];
    if (c == '"') break;
    if (c != '\\') {
      out->push_back(c);
      continue;
    }
    if (i >= value.size()) return false;
    char e = value[i++];
    switch (e) {
      case 'n':
        out->push_back('\n');
        break;
      case 'r':
        out->push_back('\r');
        break;
      case 't':
        out->push_back('\t');
        break;
      case 'a':
        out->push_back('\a');
        break;
      case 'b':
        out->push_back('\b');
        break;
      case 'f':
        out->push_back('\f');
        break;
      case 'x':
        if (i + 1 < value.size() && hexValue(value[i]) >= 0 && hexValue(value[i + 1]) >= 0) {
          out->push_back(static_cast<char>(hexValue(value[i]) * 16 + hexValue(value[i + 1])));
          i += 2;
        } else {
          out->push_back('x');
        }
        break;
      default:
        out->push_back(e);
        break;  // "\\", "\"" and what the revival takes as itself
    }
  }
  std::string_view rest = trimmed(value.substr(i));
  return rest.empty() || rest[0] == '#';
}

// Why the value `value` of a key line would hide the lines after it from a
// reader of lines (a multi-line string, an array or inline table left
// open); empty when it does not.
std::string_view hidingProblem(std::string_view value) {
  int depth = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '"' || c == '\'') {
      if (value.substr(i, 3) == std::string(3, c)) {
        return "a multi-line string (\"\"\" or ''') spans lines; Plovix merges only files "
               "of one value a line";
      }
      // To the closing quote; a string left open ends the line.
      size_t j = i + 1;
      while (j < value.size() && value[j] != c) j += (c == '"' && value[j] == '\\') ? 2 : 1;
      if (j >= value.size()) return {};
      i = j;
    } else if (c == '#') {
      break;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  if (depth > 0) {
    return "an array or inline table is left open at the end of the line; Plovix merges "
           "only files of one value a line";
  }
  return {};
}

// Whether `text` holds a double quote, a backslash or a "#"; a loop, as a
// search for any of a set would look up the set for every byte.
bool holdsQuoteOrComment(std::string_view text) {
  for (char c : text) {
    if (c == '"' || c == '\\' || c == '#') return true;
  }
  return false;
}

// The lines Plovix writes, and most a sysop writes: `key = "text"` with no
// quote, backslash or "#" in the key or the text and nothing after the
// closing quote. Such a line holds no comment and hides no line, and its
// text is its value as is, so the general reading is not needed for it.
bool readPlainKeyLine(std::string_view content, std::string_view* key, std::string_view* text) {
  if (content.back() != '"') return false;
  size_t equals = content.find('=');
  if (equals == std::string_view::npos) return false;
  std::string_view value = trimmed(content.substr(equals + 1));
  if (value.size() < 2 || value[0] != '"') return false;
  *key = content.substr(0, equals);
  *text = value.substr(1, value.size() - 2);
  if (holdsQuoteOrComment(*key) || holdsQuoteOrComment(*text)) return false;
  *key = trimmed(*key);
  return true;
}

enum class TableKind { kArea, kDivision, kOther };

TableKind kindOfHeader(std::string_view line) {
  line = trimmed(withoutComment(line));
  if (line.size() < 4 || line.substr(0, 2) != "[[" || line.substr(line.size() - 2) != "]]") {
    return TableKind::kOther;
  }
  std::string_view name = trimmed(line.substr(2, line.size() - 4));
  if (name == "area") return TableKind::kArea;
  if (name == "division") return TableKind::kDivision;
  return TableKind::kOther;
}

}  // namespace

// Reads the old file line by line and settles each table as soon as the
// next one starts, so that what it keeps in memory besides the file is the
// list of kept runs, not a record per table.
class TomlMerge::Splitter {
 public:
  Splitter(TomlMerge* merge, std::string_view key) : merge_(merge), key_(key) {}

  // False with `refusal` set when a line makes the split unsafe.
  bool split(TomlMergeRefusal* refusal);

 private:
  // The table that started at `textStart` ends at `end`.
  void settle(size_t end);
  // Puts the new division table after the old file's text up to `at`.
  void addDivisionAt(size_t at);
  // Whether the value of `key` tells whose table the current one is.
  bool watches(std::string_view key) const {
    return inTable_ && ((kind_ == TableKind::kArea && key == "division") ||
                        (kind_ == TableKind::kDivision && key == "key"));
  }
  // Reads one key line of the current table; false when it is unsafe.
  bool readKeyLine(std::string_view content, size_t number, TomlMergeRefusal* refusal);
  // Keeps the old bytes [from, to).
  void keep(size_t from, size_t to);

  TomlMerge* merge_;
  std::string_view key_;
  bool inTable_ = false;
  size_t textStart_ = 0;
  size_t headerLine_ = 0;
  TableKind kind_ = TableKind::kOther;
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
  if (kind_ == TableKind::kArea && matches_) {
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
  if (kind_ == TableKind::kArea) ++counts.keptAreas;
  if (kind_ != TableKind::kDivision) return;
  ++counts.keptDivisions;
  lastDivisionEnd_ = end;
  if (!matches_) return;
  if (counts.divisionFound) counts.repeatedDivisionLines.push_back(headerLine_);
  counts.divisionFound = true;
  // Within a [[division]] table only key lines set value_: it holds the key.
  counts.divisionKey = value_;
  counts.divisionKeyLine = headerLine_;
}

bool TomlMerge::Splitter::readKeyLine(std::string_view content, size_t number,
                                      TomlMergeRefusal* refusal) {
  std::string_view plainKey;
  std::string_view plainText;
  if (readPlainKeyLine(content, &plainKey, &plainText)) {
    if (watches(plainKey)) {
      value_.assign(plainText);
      matches_ = equalsFolded(value_, key_);
    }
    return true;
  }
  std::string_view pair = withoutComment(content);
  size_t equals = pair.find('=');
  if (content[0] == '#' || equals == std::string_view::npos) return true;
  std::string_view valueText = content.substr(equals + 1);
  std::string_view problem = hidingProblem(valueText);
  bool watched = watches(trimmed(pair.substr(0, equals)));
  if (problem.empty() && watched && !readBasicString(valueText, &value_)) {
    problem = kind_ == TableKind::kArea
                  ? "the division of an [[area]] table is not a string in double quotes; "
                    "Plovix cannot tell whose area it is"
                  : "the key of a [[division]] table is not a string in double quotes; "
                    "Plovix cannot tell which division it is";
  }
  if (!problem.empty()) {
    refusal->line = number;
    refusal->reason = std::string(problem);
    return false;
  }
  if (watched) matches_ = equalsFolded(value_, key_);
  return true;
}

bool TomlMerge::Splitter::split(TomlMergeRefusal* refusal) {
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
      refusal->line = number;
      refusal->reason =
          "a line of 4,095 bytes or more; the revival reads at most 4,094 bytes of a line and "
          "takes the rest for a line of its own";
      return false;
    }
    std::string_view content = trimmed(line);
    if (content.empty() || content[0] == '#') {
      if (leadStart == kNone) leadStart = start;
      if (!content.empty()) leadComment = end;
    } else if (content[0] == '[') {
      size_t textStart = leadStart != kNone ? leadStart : start;
      settle(textStart);
      inTable_ = true;
      textStart_ = textStart;
      leadKeep_ = leadComment != kNone ? leadComment : textStart;
      headerLine_ = number;
      kind_ = kindOfHeader(content);
      matches_ = false;
      leadStart = leadComment = kNone;
    } else {
      leadStart = leadComment = kNone;
      if (!readKeyLine(content, number, refusal)) return false;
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
  if (merge_->counts_.divisionFound) return true;
  if (lastDivisionEnd_ == kNone) {
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(areasAt_), Piece{0, 0, true});
    ++merge_->areasAt_;
  } else {
    addDivisionAt(lastDivisionEnd_);
  }
  return true;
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

std::unique_ptr<TomlMerge> TomlMerge::split(std::string old, std::string_view key,
                                            std::string divisionTable, TomlMergeRefusal* refusal) {
  std::unique_ptr<TomlMerge> merge(new TomlMerge(std::move(old), std::move(divisionTable)));
  Splitter splitter(merge.get(), key);
  if (!splitter.split(refusal)) return nullptr;
  return merge;
}

void TomlMerge::writePieces(size_t from, size_t to, OutputLine* out) {
  for (size_t i = from; i < to; ++i) {
    const Piece& piece = pieces_[i];
    if (piece.added) {
      if (endsOpen_) out->writeBytes("\n");
      out->writeBytes(divisionTable_);
      endsOpen_ = false;
    } else if (piece.length > 0) {
      startText(out);
      out->writeBytes(std::string_view(old_).substr(piece.offset, piece.length));
      endsOpen_ = old_[piece.offset + piece.length - 1] != '\n';
    }
  }
}

void TomlMerge::writeBefore(OutputLine* out) { writePieces(0, areasAt_, out); }

void TomlMerge::startText(OutputLine* out) {
  // An old last line without a line end gets one only where text follows.
  if (endsOpen_) out->writeBytes("\n");
  endsOpen_ = false;
}

void TomlMerge::writeAfter(OutputLine* out) { writePieces(areasAt_, pieces_.size(), out); }

}  // namespace plovix
