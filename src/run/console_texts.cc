/*
 * Builds each console line whole in a string and passes it to OutputLine::writeLine, so no
 * function here leaves a partial line behind. Texts that vary by language come from one constant
 * table, looked up through textsIn(), and the four named file errors share showNamed(). The banner
 * and the status block are frames drawn from single-byte box characters, 79 columns wide, which is
 * why the cell widths below have to add up. The status block takes several calls: the top rule, a
 * line for each file, then the bottom rule.
 */
#include "run/console_texts.h"

#include <string>

#include "output/box_chars.h"
#include "output/version.h"
#include "text/decimal.h"

namespace plovix {
namespace console {

namespace {

// This width counts the bar and the blank that open the line, so 15 columns are left for the
// label. With the name's 60, a blank and the closing bar that makes 17 + 60 + 2 = 79.
constexpr size_t kStatusLabelWidth = 17;
constexpr size_t kStatusNameWidth = 60;
// The banner's column of the version, between its single and double bars.
constexpr size_t kVersionWidth = 14;

// Joins the pieces of a message line and hands it on.
void showJoined(OutputLine* out, std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string line;
  line.reserve(a.size() + b.size() + c.size());
  line.append(a).append(b).append(c);
  out->writeLine(line);
}

// One corner, 77 rule characters and the other corner give the same 79 columns as a status line.
void showStatusRule(OutputLine* out, char left, char right) {
  std::string line(1, left);
  repeat(&line, box::kSingleHorizontal, 77);
  line.push_back(right);
  out->writeLine(line);
}

std::string bannerRule(char left, char fill, size_t first, char mark, size_t second, char right) {
  std::string line(1, left);
  repeat(&line, fill, first);
  line.push_back(mark);
  repeat(&line, fill, second);
  line.push_back(right);
  return line;
}

}  // namespace

namespace {

// The banner's words in one language; each text line fits its cell of 52
// columns after the blank that opens it.
struct BannerTexts {
  // Has to be exactly 50 columns, since showBanner() joins it without padding: a blank before it
  // and two after it fill the 53 of its cell.
  std::string_view title;
  std::string_view lines[3];
  // Not padded either, so a shorter text needs its own trailing blanks, as the English one has.
  std::string_view contact;  // the 23 columns of the contact cell
};

// A message with a file name in it: its words before and after the name.
struct NamedMessage {
  std::string_view before;
  std::string_view after;
};

// The console texts that have a language, in one language.
struct LanguageTexts {
  BannerTexts banner;
  NamedMessage inputOpen;
  NamedMessage outputOpen;
  NamedMessage inputRead;
  NamedMessage outputWrite;
  std::string_view notWritten;  // after the name of an output turned off
};

// The classic program's German, then English, in the order of Language.
constexpr LanguageTexts kLanguageTexts[] = {
    {{"Konverter TTick.CFG -> Filearea.CTL / Filearea.MEC",
      {"Plovix erstellt aus einer TTick-Konfiguration eine",
       "FILEAREA.CTL fuer Maximus und ein passendes MECCA-",
       "File als Arealiste. Fuer verwoehnte Augen!"},
      " Plovix-Team, s. README"},
     {"Kann Eingabedatei ", " nicht oeffnen!"},
     {"Kann Ausgabedatei ", " nicht oeffnen!"},
     {"Kann Eingabedatei ", " nicht lesen!"},
     {"Kann Ausgabedatei ", " nicht schreiben!"},
     " (wird nicht geschrieben)"},
    {{"Converter TTick.CFG -> Filearea.CTL / Filearea.MEC",
      {"Plovix turns a TTick configuration into a", "FILEAREA.CTL for Maximus and a matching MECCA",
       "file as the area list. For discerning eyes!"},
      " Contact: see README   "},
     {"Cannot open input file ", ""},
     {"Cannot open output file ", ""},
     {"Cannot read input file ", ""},
     {"Cannot write output file ", ""},
     " (not written)"},
};

// The enumerator's value is the index, unchecked, so the table needs one entry for each Language
// and in the same order; a new language without an entry would read past its end.
const LanguageTexts& textsIn(Language language) {
  return kLanguageTexts[static_cast<size_t>(language)];
}

void showNamed(OutputLine* out, const NamedMessage& message, std::string_view name) {
  showJoined(out, message.before, name, message.after);
}

constexpr size_t kBannerTextWidth = 52;

// "║ TEXT" with blanks up to the banner's left cell.
std::string bannerText(std::string_view text) {
  // The bar and the blank take columns 0 and 1 and the text is padded from column 2, so the result
  // is 2 + 52 = 54 columns and the next character stands in column 54, where the column rule of
  // the contact cell runs.
  std::string line(1, box::kDoubleVertical);
  line.push_back(' ');
  line.append(text);
  padTo(&line, 2, kBannerTextWidth);
  return line;
}

}  // namespace

// The widths of each line have to add up to 79, corners and bars included: the top is 1 + 8 + 1 +
// 53 + 1 + 14 + 1, the bottom 1 + 53 + 1 + 23 + 1. Changing one cell means changing the rules
// above and below it too.
void showBanner(OutputLine* out, Language language) {
  const BannerTexts& texts = textsIn(language).banner;
  const std::string v(1, box::kDoubleVertical);
  const std::string s(1, box::kSingleVertical);

  std::string line(1, box::kTopLeft);
  repeat(&line, box::kDoubleHorizontal, 8);
  line.push_back(box::kColumnStart);
  repeat(&line, box::kDoubleHorizontal, 53);
  line.push_back(box::kColumnStart);
  repeat(&line, box::kDoubleHorizontal, kVersionWidth);
  line.push_back(box::kTopRight);
  out->writeLine(line);

  // The label takes 9 of the 14 columns, which leaves 5 for the version: "1.2.3" just fills the
  // cell. A longer one is not cut and pushes the right bar outwards. The comparison comes before
  // the subtraction because an unsigned result below zero would wrap to a huge count.
  std::string version = "  Version" + std::string(kVersion);
  version.append(version.size() < kVersionWidth ? kVersionWidth - version.size() : 0, ' ');
  out->writeLine(v + " Plovix " + s + " " + std::string(texts.title) + "  " + s + version + v);

  // This rule closes the name and version cells and opens the contact cell: 1 + 8 + 1 + 44 puts
  // the new column's start at column 54, and 8 more after it bring the end of the version's column
  // to 63, right below its start in the top line.
  line.assign(1, box::kSingleRuleLeft);
  repeat(&line, box::kSingleHorizontal, 8);
  line.push_back(box::kSingleColumnEnd);
  repeat(&line, box::kSingleHorizontal, 44);
  line.push_back(box::kSingleColumnStart);
  repeat(&line, box::kSingleHorizontal, 8);
  line.push_back(box::kSingleUpLeft);
  line.append("  13.08.1995  ").append(v);
  out->writeLine(line);

  out->writeLine(bannerText(texts.lines[0]) + s + std::string(texts.contact) + v);

  // The middle text line carries the rule between the contact cell and the one below it, so its
  // right part is 1 + 23 + 1 columns of rule instead of text.
  line.assign(bannerText(texts.lines[1]));
  line.push_back(box::kSingleTeeRight);
  repeat(&line, box::kSingleHorizontal, 23);
  line.push_back(box::kSingleRuleRight);
  out->writeLine(line);

  out->writeLine(bannerText(texts.lines[2]) + s + "       FREEWARE!       " + v);

  out->writeLine(bannerRule(box::kBottomLeft, box::kDoubleHorizontal, 53, box::kColumnEnd, 23,
                            box::kBottomRight));
}

void showUsage(OutputLine* out) {
  out->writeLine("Eine Konfigurationsdatei kann als Parameter uebergeben");
  out->writeLine("werden, sonst wird die Datei plovix.cfg im aktuellen");
  out->writeLine("Verzeichnis erwartet.");
}

void showOptionUsage(OutputLine* out) {
  out->writeLine("Usage: plovix [-q] [--check] [--] [SETTINGS-FILE]");
}

void showFindingsCount(OutputLine* out, size_t count, std::string_view name) {
  std::string line(kMessagePrefix);
  appendDecimal(&line, static_cast<int64_t>(count));
  line.append(count == 1 ? " finding in " : " findings in ").append(name);
  // A name that starts with "-" would be taken for an option.
  line.append("; run plovix --check ");
  // For "-a.cfg" the advice reads "plovix --check -- -a.cfg". A lone "-" gets no such separator.
  if (name.size() > 1 && name[0] == '-') line.append("-- ");
  line.append(name).append(count == 1 ? " to see it" : " to see them");
  out->writeLine(line);
}

void showSettingsError(OutputLine* out, std::string_view name) {
  showJoined(out, "Cannot open config file ", name);
}

void showInputError(OutputLine* out, std::string_view name, Language language) {
  showNamed(out, textsIn(language).inputOpen, name);
}

void showOutputError(OutputLine* out, std::string_view name, Language language) {
  showNamed(out, textsIn(language).outputOpen, name);
}

void showSettingsReadError(OutputLine* out, std::string_view name) {
  showJoined(out, "Cannot read config file ", name);
}

void showInputReadError(OutputLine* out, std::string_view name, Language language) {
  showNamed(out, textsIn(language).inputRead, name);
}

void showOutputWriteError(OutputLine* out, std::string_view name, Language language) {
  showNamed(out, textsIn(language).outputWrite, name);
}

void showStatusTop(OutputLine* out) {
  showStatusRule(out, box::kStatusTopLeft, box::kStatusTopRight);
}

void showStatusLine(OutputLine* out, StatusFile file, std::string_view name, Language language) {
  // Index 1 holds the English label and 0 the one for any other language.
  std::string_view label = planEntry(file).statusLabel[language == Language::kEnglish ? 1 : 0];
  std::string line(1, box::kDoubleVertical);
  line.push_back(' ');
  line.append(label);
  padTo(&line, 0, kStatusLabelWidth);
  // The name's padding is measured from here, not from the line's start, so the name cell gets its
  // own width whatever precedes it.
  size_t nameStart = line.size();
  line.append(name);
  padTo(&line, nameStart, kStatusNameWidth);
  line.push_back(' ');
  line.push_back(box::kDoubleVertical);
  out->writeLine(line);
}

void showStatusLineOff(OutputLine* out, StatusFile file, std::string_view name, Language language) {
  std::string shown(name);
  // The note becomes part of the name and shares its 60 columns: the English one takes 14 of them,
  // the German one 25.
  shown.append(textsIn(language).notWritten);
  showStatusLine(out, file, shown, language);
}

void showStatusBottom(OutputLine* out) {
  showStatusRule(out, box::kStatusBottomLeft, box::kStatusBottomRight);
  out->writeLine("");
}

void showReason(OutputLine* out, std::string_view name, std::string_view reason) {
  std::string line(kMessagePrefix);
  line.append(name).append(": ").append(reason);
  out->writeLine(line);
}

void showVersion(OutputLine* out) {
  out->writeLine("plovix " + std::string(kVersion));
  // The licence on the second line, where packaging tools look for it.
  out->writeLine("License MIT (Expat): <https://opensource.org/licenses/MIT>.");
  out->writeLine("Copyright (c) 2026 the Plovix authors.");
  out->writeLine("This is free software: you are free to change and redistribute it.");
  out->writeLine("There is NO WARRANTY, to the extent permitted by law.");
}

}  // namespace console
}  // namespace plovix
