#include "output/mecca_list_writer.h"

#include <cstdint>
#include <cstring>

#include "output/box_chars.h"

namespace plovix {

namespace {

// The position of the first byte from `from` on that the display file must
// not get as it is ("[", "|" or a byte below 0x20), or the text's size. Tags
// and descriptions rarely hold one, so eight bytes are tested at a time.
size_t nextSpecial(std::string_view text, size_t from) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighBits = 0x80 * kOnes;
  while (from + 8 <= text.size()) {
    uint64_t eight;
    std::memcpy(&eight, text.data() + from, sizeof eight);
    uint64_t brackets = eight ^ ('[' * kOnes);
    uint64_t pipes = eight ^ ('|' * kOnes);
    // Nonzero when a byte of `brackets` or of `pipes` is zero or a byte of
    // `eight` is below 0x20.
    uint64_t special = (((brackets - kOnes) & ~brackets) | ((pipes - kOnes) & ~pipes) |
                        ((eight - 0x20 * kOnes) & ~eight)) &
                       kHighBits;
    if (special != 0) break;
    from += 8;
  }
  for (; from < text.size(); ++from) {
    unsigned char byte = static_cast<unsigned char>(text[from]);
    if (byte == '[' || byte == '|' || byte < 0x20) break;
  }
  return from;
}

}  // namespace

void appendMeccaText(std::string_view text, std::string_view fieldToken, std::string* out) {
  size_t plain = 0;  // start of the stretch that goes out unchanged
  for (size_t i = nextSpecial(text, 0); i < text.size(); i = nextSpecial(text, i + 1)) {
    out->append(text.data() + plain, i - plain);
    plain = i + 1;
    if (text[i] == '[') {
      out->append("[[");
    } else if (text[i] == '|') {
      // The revival of the BBS reads "|" and two digits or lower-case letters
      // as a colour code; the field's own token right behind the "|" leaves
      // no room for one and keeps the colour as it is.
      out->push_back('|');
      out->append(fieldToken);
    } else {
      // The display compiler copies control bytes into the compiled file,
      // where the BBS reads them as its own codes (commands, guards, colours).
      out->push_back(' ');
    }
  }
  out->append(text.data() + plain, text.size() - plain);
}

std::string escapeDescription(std::string_view description, std::string_view descToken) {
  std::string field;
  table::appendDescriptionField(description, &field);
  std::string escaped;
  appendMeccaText(field, descToken, &escaped);
  return escaped;
}

// The colour tokens are made once: every line of the list uses them.
MeccaListWriter::MeccaListWriter(OutputLine* out, const ColourSettings* colours,
                                 Language language)
    : out_(out), language_(language) {
  const std::string* inside[] = {&colours->bordercol, &colours->textcol, &colours->nrcol,
                                 &colours->tagcol, &colours->desccol};
  static_assert(sizeof inside / sizeof inside[0] == kColourCount, "one token per colour");
  for (size_t i = 0; i < kColourCount; ++i) {
    tokens_[i].push_back('[');
    tokens_[i].append(*inside[i]);
    tokens_[i].push_back(']');
  }
}

const std::string& MeccaListWriter::token(TableColour colour) const {
  return tokens_[static_cast<size_t>(colour)];
}

void MeccaListWriter::endTableLine(const TableLine& line, std::string* text,
                                   std::string_view suffix) {
  text->append(token(TableColour::kBorder));
  text->append("[cleol]");
  TableColour current = TableColour::kBorder;
  for (size_t i = 0; i < line.runCount(); ++i) {
    TableRun run = line.run(i);
    if (run.colour != current) {
      text->append(token(run.colour));
      current = run.colour;
    }
    if (run.fromInput) {
      appendMeccaText(line.runText(i), token(run.colour), text);
    } else {
      appendPiece(text, line.runText(i));
    }
  }
  text->append(suffix);
  out_->endLine();
}

void MeccaListWriter::writeHeader() {
  for (int i = 0; i < table::kHeaderLines; ++i) {
    table::headerLine(i, &line_, language_);
    std::string* text = out_->startLine();
    if (i == 0) text->append("[save]");
    endTableLine(line_, text, "");
  }
}

void MeccaListWriter::writeRow(const AreaDefinition& area) {
  table::rowLine(area, &line_);
  writeRow(area, line_);
}

void MeccaListWriter::writeRow(const AreaDefinition& area, const TableLine& row) {
  std::string* text = out_->startLine();
  text->append("[GE ");
  text->append(area.accessLevel);
  text->push_back(']');
  endTableLine(row, text, "");
}

void MeccaListWriter::writeFooter() {
  for (int i = 0; i < table::kFooterLines; ++i) {
    table::footerLine(i, &line_, language_);
    endTableLine(line_, out_->startLine(), i == table::kFooterLines - 1 ? "[load]" : "");
  }
}

}  // namespace plovix
