/*
 * Derives the name, description and types line of each area from a list that is already filtered
 * and numbered, keeping its order. The naming mode, description width and charset are read once
 * and hold for the whole call; the types are looked up per area by tag. Descriptions are escaped
 * and limited in one pass, and names made from tags are kept distinct through a set that lives for
 * one call.
 */
#include "fuzz/reference_ng.h"

#include <set>

namespace plovix {

namespace {

std::string lowered(std::string_view text) {
  std::string result;
  for (char c : text) result.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
  return result;
}

std::string_view trailingBlanksOff(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || (text.back() >= 0x09 && text.back() <= 0x0D))) {
    text.remove_suffix(1);
  }
  return text;
}

// Bytes of the well-formed UTF-8 character at `at`, 0 when none starts
// there: the table of RFC 3629.
size_t utf8Length(std::string_view text, size_t at) {
  // Yields 0 past the end, which is no continuation byte, so a character cut off by the end of the
  // text is not accepted.
  auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
  auto within = [&](size_t i, int low, int high) { return byte(i) >= low && byte(i) <= high; };
  // ASCII bytes give 0 just like malformed ones, and callers then take them as single bytes. The
  // narrowed second-byte ranges refuse overlong forms, surrogates and values above U+10FFFF: ED A0
  // 80 gives 0.
  unsigned char lead = byte(at);
  if (lead >= 0xC2 && lead <= 0xDF) return within(at + 1, 0x80, 0xBF) ? 2 : 0;
  int low = lead == 0xE0 ? 0xA0 : 0x80;
  int high = lead == 0xED ? 0x9F : 0xBF;
  if (lead >= 0xE0 && lead <= 0xEF) {
    return within(at + 1, low, high) && within(at + 2, 0x80, 0xBF) ? 3 : 0;
  }
  low = lead == 0xF0 ? 0x90 : 0x80;
  high = lead == 0xF4 ? 0x8F : 0xBF;
  if (lead >= 0xF0 && lead <= 0xF4) {
    return within(at + 1, low, high) && within(at + 2, 0x80, 0xBF) && within(at + 3, 0x80, 0xBF)
               ? 4
               : 0;
  }
  return 0;
}

// The description rules: "|DF{" split, "|" and "$" doubled, control bytes as
// blanks, a UTF-8 character one piece (`utf8Whole`), and nothing added once
// a piece would pass `width`.
std::string safeDescription(std::string_view text, size_t width, bool utf8Whole) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    std::string piece;
    size_t used = 1;
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Must be tested before the lone "|", which would otherwise be doubled. The replacement adds
    // seven bytes to the output for four read.
    if (text.substr(i, 4) == "|DF{") {
      piece = "|{|DF}{";
      used = 4;
    } else if (utf8Whole && utf8Length(text, i) > 0) {
      used = utf8Length(text, i);
      piece = std::string(text.substr(i, used));
    } else if (c == '|' || c == '$') {
      piece = std::string(2, static_cast<char>(c));
    } else {
      piece = std::string(1, c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c));
    }
    // The width counts bytes after escaping, and a piece goes in whole or ends the text: with 19
    // of 20 bytes used, a "$" needs two, so the result stays at 19.
    if (out.size() + piece.size() > width) break;
    out += piece;
    i += used;
  }
  return out;
}

// The start of `text` of at most `room` bytes, whole UTF-8 characters only.
std::string cut(std::string_view text, size_t room) {
  size_t end = 0;
  while (end < text.size()) {
    size_t length = utf8Length(text, end) > 0 ? utf8Length(text, end) : 1;
    if (end + length > room) break;
    end += length;
  }
  return std::string(text.substr(0, end));
}

// Names are compared without regard to ASCII case, and the base is shortened to make room for a
// suffix. The tags "GAMES", "games" and "Games" become "GAMES", "games_2" and "Games_3".
std::string tagName(std::string_view tag, size_t room, std::set<std::string>* given) {
  std::string base;
  for (char c : cut(tag, room)) {
    unsigned char byte = static_cast<unsigned char>(c);
    bool unfit = byte < 0x20 || byte == 0x7F || c == ' ' || c == '.' || c == '"' || c == '\\';
    base.push_back(unfit ? '_' : c);
  }
  if (base.empty()) base = "_";
  std::string name = base;
  for (int suffix = 2; given->count(lowered(name)) != 0; ++suffix) {
    std::string end = "_" + std::to_string(suffix);
    name = cut(base, room - end.size()) + end;
  }
  given->insert(lowered(name));
  return name;
}

// Keeps the order of the words but writes the table's spelling; unknown words are dropped and
// repeated ones stay. "slow foo cd" gives types = ["Slow", "CD"].
std::string typesLine(std::string_view words) {
  static const char* const kTypes[] = {
      "Slow",     "Staged",   "NoNew",    "CD",        "Hidden", "DateAuto", "DateManual",
      "DateList", "FreeTime", "FreeSize", "FreeBytes", "Free",   "NoIndex"};
  std::string line = "types = [";
  bool first = true;
  size_t at = 0;
  while (at < words.size()) {
    size_t end = words.find_first_of(" \t", at);
    if (end == std::string_view::npos) end = words.size();
    std::string_view word = words.substr(at, end - at);
    at = end + 1;
    for (const char* type : kTypes) {
      if (!word.empty() && lowered(word) == lowered(type)) {
        line += std::string(first ? "" : ", ") + "\"" + type + "\"";
        first = false;
      }
    }
  }
  return line + "]";
}

}  // namespace

std::vector<ReferenceNgArea> referenceNgAreas(std::string_view settingsBytes,
                                              const std::vector<ReferenceArea>& areas,
                                              std::string_view division) {
  ReferenceSettings settings(settingsBytes);
  bool byTag =
      settings.findValue("ngname") == 0 && lowered(trailingBlanksOff(settings.value())) == "tag";
  size_t width = 48;
  if (settings.findValue("ngdescwidth") == 0) {
    // Leading zeros go before the length test, so "0060" means 60. The digit and length tests run
    // before std::stoul, which therefore cannot throw; "19", "300" or "6x" leave the width at 48.
    std::string digits(trailingBlanksOff(settings.value()));
    bool whole = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
    size_t start = digits.find_first_not_of('0');
    std::string number = start == std::string::npos ? "0" : digits.substr(start);
    if (whole && number.size() <= 3 && std::stoul(number) >= 20 && std::stoul(number) <= 200) {
      width = std::stoul(number);
    }
  }
  // Descriptions converted to code page 437 are cut at any byte.
  bool utf8Whole = true;
  if (settings.findValue("charset") == 0) {
    // This view points into the lookup's value buffer, so it must be used up before the next
    // lookup. A UTF-8 charset turns whole-character handling off, not on.
    std::string_view value = settings.value();
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    utf8Whole = lowered(value) != "utf-8" && lowered(value) != "utf8";
  }
  std::set<std::string> given;
  std::vector<ReferenceNgArea> result;
  for (const ReferenceArea& area : areas) {
    ReferenceNgArea ng;
    std::string text = area.description;
    if (byTag) {
      // A division of five bytes leaves 57 for the name.
      ng.name = tagName(area.tag, 63 - division.size() - 1, &given);
    } else {
      ng.name = std::to_string(area.number);
      // The tag is padded to 15 bytes, so "OS2UTIL" gets eight blanks; a longer tag gets none. It
      // is joined before escaping, so it also counts towards the width.
      text = area.tag + std::string(area.tag.size() < 15 ? 15 - area.tag.size() : 0, ' ') + text;
    }
    ng.description = safeDescription(text, width, utf8Whole);
    ng.typesLine = settings.findTagValue("ngtypes", area.tag) == 0 ? typesLine(settings.value())
                                                                   : "types = []";
    result.push_back(ng);
  }
  return result;
}

}  // namespace plovix
