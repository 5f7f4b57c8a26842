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
    : out_(out), colours_(colours) {}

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

void MeccaListWriter::appendToken(std::string_view inside, std::string* text) {
  text->push_back('[');
  text->append(inside);
  text->push_back(']');
}

void MeccaListWriter::endTableLine(std::string* text, std::string_view suffix) {
  appendToken(colours_->bordercol, text);
  text->append("[cleol]");
  TableColour current = TableColour::kBorder;
  for (size_t i = 0; i < line_.runCount(); ++i) {
    TableRun run = line_.run(i);
    if (run.colour != current) {
      appendToken(colourText(run.colour), text);
      current = run.colour;
    }
    if (run.fromInput) {
      appendMeccaText(line_.runText(i), text);
    } else {
      text->append(line_.runText(i));
    }
  }
  text->append(suffix);
  out_->endLine();
}

void MeccaListWriter::writeHeader() {
  for (int i = 0; i < table::kHeaderLines; ++i) {
    table::headerLine(i, &line_);
    std::string* text = out_->startLine();
    if (i == 0) text->append("[save]");
    endTableLine(text, "");
  }
}

void MeccaListWriter::writeRow(const AreaDefinition& area) {
  table::rowLine(area, &line_);
  std::string* text = out_->startLine();
  text->append("[GE ");
  text->append(area.accessLevel);
  text->push_back(']');
  endTableLine(text, "");
}

void MeccaListWriter::writeFooter() {
  for (int i = 0; i < table::kFooterLines; ++i) {
    table::footerLine(i, &line_);
    endTableLine(out_->startLine(), i == table::kFooterLines - 1 ? "[load]" : "");
  }
}

}  // namespace plovix
