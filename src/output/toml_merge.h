#ifndef PLOVIX_OUTPUT_TOML_MERGE_H_
#define PLOVIX_OUTPUT_TOML_MERGE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/output_line.h"
#include "text/status.h"

namespace plovix {

// What the merge found in the old areas file.
struct TomlMergeCounts {
  size_t replacedAreas = 0;    // [[area]] tables of the division, left out
  size_t keptAreas = 0;        // every other [[area]] table
  size_t keptDivisions = 0;    // every [[division]] table, the division's own included
  bool divisionFound = false;  // a [[division]] table has the division's key
  // The key as the last [[division]] table of the division spells it, and
  // that table's header line; the revival's editor matches areas to it
  // with exact case.
  std::string divisionKey;
  size_t divisionKeyLine = 0;
  // The header lines of the division's [[division]] tables after the first.
  std::vector<size_t> repeatedDivisionLines;
};

// The sysop's areas file with the tables of one division taken out and
// this run's put in: every other byte of the old file is written as it was,
// in its order. The blank and comment lines directly before a header are
// that table's leading lines; a table runs from them to its last line that
// is neither blank nor a comment, and what follows the last table is the
// file's end, always kept. A dropped table keeps its leading lines up to
// their last comment; the new tables go where the first dropped one stood.
// A line too long for the revival's reader refuses the split, and so does a
// table [area] or [division], which TOML lets stand beside no [[area]] or
// [[division]] table.
class TomlMerge {
 public:
  // Splits `old` for the division `key` (compared with A to Z folded), whose
  // [[division]] table `divisionTable` is added when the file has none,
  // into `merge`; fails, at the line at fault, when the file cannot be split
  // safely.
  static Status split(std::string old, std::string_view key, std::string divisionTable,
                      std::unique_ptr<TomlMerge>* merge);

  TomlMerge(const TomlMerge&) = delete;
  TomlMerge& operator=(const TomlMerge&) = delete;

  // Writes everything that comes before this run's area tables.
  void writeBefore(OutputLine* out);
  // Writes everything that comes after them.
  void writeAfter(OutputLine* out);
  // What a table written between the two starts with: a line end when an
  // old last line has none.
  std::string_view textLead() const { return endsOpen_ ? "\n" : ""; }
  // A table went out after textLead.
  void textStarted() { endsOpen_ = false; }

  const TomlMergeCounts& counts() const { return counts_; }
  // The old file's bytes, as split.
  std::string_view oldText() const { return old_; }

 private:
  class Splitter;

  // A run of old bytes, or the added division table where `added` is set.
  struct Piece {
    size_t offset;
    size_t length;
    bool added;
  };

  TomlMerge(std::string old, std::string divisionTable)
      : old_(std::move(old)), divisionTable_(std::move(divisionTable)) {}
  // Writes pieces_[from, to); text added after an old last line without a
  // line end starts on a line of its own.
  void writePieces(size_t from, size_t to, OutputLine* out);

  std::string old_;
  std::string divisionTable_;
  std::vector<Piece> pieces_;
  size_t areasAt_ = 0;     // this run's area tables go before pieces_[areasAt_]
  bool endsOpen_ = false;  // the last byte written has no line end after it
  TomlMergeCounts counts_;
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_TOML_MERGE_H_
