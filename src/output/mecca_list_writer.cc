#include "output/mecca_list_writer.h"

#include <algorithm>
#include <cstdint>

#include "output/render.h"
#include "text/eight_bytes.h"

namespace plovix {

namespace {

constexpr std::string_view kSave = "[save]";
constexpr std::string_view kLoad = "[load]";
constexpr std::string_view kClearToEnd = "[cleol]";
constexpr std::string_view kGuardStart = "[GE ";

// The position of the first byte from `from` on that the display file must
// not get as it is ("[", "|" or a byte below 0x20), or the text's size. Tags
// and descriptions rarely hold one, so eight bytes are tested at a time.
size_t nextSpecial(std::string_view text, size_t from) {
  const unsigned char* data = reinterpret_cast<const unsigned char*>(text.data());
  for (; from + 8 <= text.size(); from += 8) {
    uint64_t eight = loadEight(data + from);
    // Each test marks its first byte exactly, so the first of all is exact.
    uint64_t marks = marksEqual(eight, '[') | marksEqual(eight, '|') | marksBelow(eight, 0x20);
    if (marks != 0) return from + firstMarked(marks);
  }
  for (; from < text.size(); ++from) {
    unsigned char byte = data[from];
    if (byte == '[' || byte == '|' || byte < 0x20) break;
  }
  return from;
}

}  // namespace

char* putMeccaText(char* at, std::string_view text, std::string_view fieldToken) {
  size_t plain = 0;  // start of the stretch that goes out unchanged
  for (size_t i = nextSpecial(text, 0); i < text.size(); i = nextSpecial(text, i + 1)) {
    at = put(at, text.substr(plain, i - plain));
    plain = i + 1;
    if (text[i] == '[') {
      at = put(at, "[[");
    } else if (text[i] == '|') {
      // The revival of the BBS reads "|" and two digits or lower-case letters
      // as a colour code; the field's own token right behind the "|" leaves
      // no room for one and keeps the colour as it is.
      at = put(putByte(at, '|'), fieldToken);
    } else {
      // The display compiler copies control bytes into the compiled file,
      // where the BBS reads them as its own codes (commands, guards, colours).
      at = putByte(at, ' ');
    }
  }
  return put(at, text.substr(plain));
}

// The colour tokens are made once: every line of the list uses them.
MeccaListWriter::MeccaListWriter(OutputLine* out, const ColourSettings* colours, Language language)
    : out_(out), language_(language) {
  const std::string* inside[] = {&colours->bordercol, &colours->textcol, &colours->nrcol,
                                 &colours->tagcol, &colours->desccol};
  static_assert(sizeof inside / sizeof inside[0] == kColourCount, "one token per colour");
  for (size_t i = 0; i < kColourCount; ++i) {
    tokens_[i].push_back('[');
    tokens_[i].append(*inside[i]);
    tokens_[i].push_back(']');
    // A "|" becomes "|" and a token: no input byte takes more room.
    inputByteRoom_ = std::max(inputByteRoom_, 1 + tokens_[i].size());
    longestToken_ = std::max(longestToken_, tokens_[i].size());
  }
}

const std::string& MeccaListWriter::token(TableColour colour) const {
  return tokens_[static_cast<size_t>(colour)];
}

// A bound, not the exact size: every byte of the screen text takes at most
// inputByteRoom_, and each run at most the longest token before it.
size_t MeccaListWriter::tableLineRoom(const TableLine& line) const {
  return token(TableColour::kBorder).size() + kClearToEnd.size() + line.runCount() * longestToken_ +
         line.screen().size() * inputByteRoom_ + kLoad.size() + out_->lineEnd().size();
}

void MeccaListWriter::finishTableLine(char* at, const TableLine& line, std::string_view suffix) {
  at = put(put(at, token(TableColour::kBorder)), kClearToEnd);
  TableColour current = TableColour::kBorder;
  for (size_t i = 0; i < line.runCount(); ++i) {
    TableRun run = line.run(i);
    if (run.colour != current) {
      at = put(at, token(run.colour));
      current = run.colour;
    }
    at = run.fromInput ? putMeccaText(at, line.runText(i), token(run.colour))
                       : put(at, line.runText(i));
  }
  out_->finish(put(put(at, suffix), out_->lineEnd()));
}

void MeccaListWriter::writeHeader() {
  for (int i = 0; i < table::kHeaderLines; ++i) {
    table::headerLine(i, &line_, language_);
    char* at = out_->room(kSave.size() + tableLineRoom(line_));
    finishTableLine(i == 0 ? put(at, kSave) : at, line_, "");
  }
}

void MeccaListWriter::writeRow(const AreaDefinition& area) {
  table::rowLine(area, &line_);
  writeRow(area, line_);
}

// The row is rendered straight into the output's room, asked for once.
void MeccaListWriter::writeRow(const AreaDefinition& area, const TableLine& row) {
  char* at = out_->room(kGuardStart.size() + area.accessLevel.size() + 1 + tableLineRoom(row));
  finishTableLine(putByte(put(put(at, kGuardStart), area.accessLevel), ']'), row, "");
}

void MeccaListWriter::writeFooter() {
  for (int i = 0; i < table::kFooterLines; ++i) {
    table::footerLine(i, &line_, language_);
    finishTableLine(out_->room(tableLineRoom(line_)), line_,
                    i == table::kFooterLines - 1 ? kLoad : "");
  }
}

}  // namespace plovix
