/*
 * Tests one settings value in two stages and gathers the complaints as text. valueMistakes first
 * holds the value against the key's domain, then runs the one check that key.check selects, so a
 * value can draw messages from both stages, the domain's first. The helpers append to the caller's
 * vector and leave it untouched when they find nothing to report.
 */
#include "check/value_findings.h"

#include <cstdint>

#include "check/colour_words.h"
#include "check/findings.h"
#include "output/language.h"
#include "output/ng_area_types.h"
#include "run/run_settings.h"
#include "text/byte_classes.h"
#include "text/decimal.h"

namespace plovix {

namespace {

// One message per word of `value` that MECCA would not read as a colour.
void checkColourWords(std::string_view value, Rendering rendering,
                      std::vector<std::string>* messages) {
  // Each round skips blanks, then takes the bytes up to the next blank. Blanks at the end give one
  // last empty word, which the test below drops: "red " yields "red" and then an empty word.
  size_t at = 0;
  while (at < value.size()) {
    while (at < value.size() && isSpaceByte(static_cast<unsigned char>(value[at]))) ++at;
    size_t start = at;
    while (at < value.size() && !isSpaceByte(static_cast<unsigned char>(value[at]))) ++at;
    std::string_view word = value.substr(start, at - start);
    // An "=" after the key has a finding of its own.
    if (word.empty() || word == "=" || isColourWord(word)) continue;
    std::string message = "colour " + quoted(value, rendering) + " has " + quoted(word, rendering) +
                          ", which is none of MECCA's colour words";
    std::string_view near = nearestColourWord(word);
    if (!near.empty()) message += "; did you mean \"" + std::string(near) + "\"?";
    messages->push_back(message);
  }
}

// A firstnr that is not an optional sign and digits, or that leaves the
// 32-bit range: the run reads something else than the sysop wrote.
void checkFirstNumber(const std::string& name, std::string_view value, Rendering rendering,
                      std::vector<std::string>* messages) {
  std::string_view number = withoutEndBlanks(value);
  // Index of the first digit: 1 after a sign, else 0. An empty value or a lone sign has nothing
  // there, so `whole` starts out false.
  size_t digits = number.empty() || (number[0] != '+' && number[0] != '-') ? 0 : 1;
  bool whole = digits < number.size();
  for (size_t i = digits; i < number.size(); ++i) {
    whole = whole && number[i] >= '0' && number[i] <= '9';
  }
  int32_t read = parseFirstNumber(value);
  std::string readText;
  appendDecimal(&readText, read);
  // The return also guards what follows: only past it is `number` known to hold a digit, so that
  // number[0] can be read.
  if (!whole) {
    messages->push_back(name + " " + quoted(number, rendering) +
                        " is not a whole number; a run reads it as " + readText);
    return;
  }
  std::string_view magnitude = number.substr(digits);
  while (magnitude.size() > 1 && magnitude[0] == '0') magnitude.remove_prefix(1);
  // The comparison is made on text, so a number of any length can be tested without overflow.
  // "-0042" read as -42 leaves "42" on both sides and passes; "99999999999" has eleven digits,
  // more than an int32_t can print, and is reported. A read of 0 prints no sign, so there is none
  // to cut off for "-0".
  bool negative = number[0] == '-';
  std::string back(negative && read != 0 ? readText.substr(1) : readText);
  if (magnitude != back) {
    messages->push_back(name + " " + quoted(number, rendering) +
                        " is past the 32-bit range; a run reads it as " + readText);
  }
}

// One message per word of an ngtypes line that names no area type of the
// revival.
void checkAreaTypes(const std::string& name, std::string_view value, Rendering rendering,
                    std::vector<std::string>* messages) {
  std::vector<std::string> unknown;
  ngAreaTypes(value, &unknown);
  std::string known;
  for (std::string_view type : kNgAreaTypes)
    known += (known.empty() ? "" : ", ") + std::string(type);
  for (const std::string& word : unknown) {
    messages->push_back(name + " word " + quoted(word, rendering) +
                        " is none of the revival's area types (" + known +
                        "); a run leaves it out");
  }
}

}  // namespace

std::vector<std::string> valueMistakes(const SettingsKey& key, std::string_view value,
                                       Rendering rendering) {
  std::vector<std::string> messages;
  std::string name(key.name);
  // A value outside the key's domain is read as its fallback.
  if (!inDomain(key, value)) {
    messages.push_back(name + " " + quoted(value, rendering) + " is " + domainText(key) +
                       "; a run takes \"" + std::string(key.fallback) + "\"");
  }
  switch (key.check) {
    case ValueCheck::kNone:
      break;
    case ValueCheck::kColour:
      checkColourWords(value, rendering, &messages);
      break;
    case ValueCheck::kFirstNumber:
      checkFirstNumber(name, value, rendering, &messages);
      break;
    case ValueCheck::kAreaTypes:
      checkAreaTypes(name, value, rendering, &messages);
      break;
    case ValueCheck::kLevel:
      // An empty value has no last byte, and back() on it would be undefined. Blanks inside the
      // level pass, as only the last byte is tested.
      if (value.empty() || !isSpaceByte(static_cast<unsigned char>(value.back()))) break;
      messages.push_back("access level " + quoted(value, rendering) +
                         " ends in blanks, which belong to it (the MECCA list's guard reads [GE " +
                         shownText(value, rendering) + "]); remove them");
      break;
  }
  return messages;
}

}  // namespace plovix
