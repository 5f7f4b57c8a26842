#include "output/mecca_list_writer.h"

namespace plovix {

void appendMeccaText(std::string_view text, std::string* out) {
  size_t plain = 0;  // start of the stretch that goes out unchanged
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte != '[' && byte >= 0x20) continue;
    out->append(text.data() + plain, i - plain);
    plain = i + 1;
    if (byte == '[') {
      out->append("[[");
    } else {
      // The display compiler copies control bytes into the compiled file,
      // where the BBS reads them as its own codes (commands, guards, colours).
      out->push_back(' ');
    }
  }
  out->append(text.data() + plain, text.size() - plain);
}

std::string escapeDescription(std::string_view description) {
  std::string field;
  table::appendDescriptionField(description, &field);
  std::string escaped;
  appendMeccaText(field, &escaped);
  return escaped;
}

MeccaListWriter::MeccaListWriter(OutputLine* out, const ColourSettings* colours)
    : out_(out), colours_(colours) {
  text_.reserve(512);
}

const std::string& MeccaListWriter::colourText(TableColour colour) const {
  switch (colour) {
    case TableColour::kText:
      return colours_->textcol;
    case TableColour::kNumber:
      return colours_->nrcol;
    case TableColour::kTag:
      return colours_->tagcol;
    case TableColour::kDescription:
      return colours_->desccol;
    case TableColour::kBorder:
      break;
  }
  return colours_->bordercol;
}

void MeccaListWriter::appendToken(std::string_view inside) {
  text_.push_back('[');
  text_.append(inside);
  text_.push_back(']');
}

void MeccaListWriter::writeTableLine(std::string_view prefix, std::string_view suffix) {
  text_.clear();
  text_.append(prefix);
  appendToken(colours_->bordercol);
  text_.append("[cleol]");
  TableColour current = TableColour::kBorder;
  for (size_t i = 0; i < line_.runCount(); ++i) {
    const TableRun& run = line_.run(i);
    if (run.colour != current) {
      appendToken(colourText(run.colour));
      current = run.colour;
    }
    if (run.fromInput) {
      appendMeccaText(line_.runText(i), &text_);
    } else {
      text_.append(line_.runText(i));
    }
  }
  text_.append(suffix);
  out_->writeLine(text_);
  releaseHugeRoom(&text_);
  releaseHugeRoom(&guard_);
}

void MeccaListWriter::writeHeader() {
  for (int i = 0; i < table::kHeaderLines; ++i) {
    table::headerLine(i, &line_);
    writeTableLine(i == 0 ? "[save]" : "", "");
  }
}

void MeccaListWriter::writeRow(const AreaDefinition& area) {
  table::rowLine(area, &line_);
  guard_.assign("[GE ");
  guard_.append(area.accessLevel);
  guard_.push_back(']');
  writeTableLine(guard_, "");
}

void MeccaListWriter::writeFooter() {
  for (int i = 0; i < table::kFooterLines; ++i) {
    table::footerLine(i, &line_);
    writeTableLine("", i == table::kFooterLines - 1 ? "[load]" : "");
  }
}

}  // namespace plovix
