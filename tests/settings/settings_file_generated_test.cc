// The tag lookups answer from rule lists read once; a plain reading that
// rescans the file for every tag (the fuzzers' reference) must give the same
// answers over many generated settings files.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/reference_model.h"
#include "settings/settings_file.h"
#include "support/generator.h"
#include "support/settings_lookups.h"

namespace plovix {
namespace {

// Lines shaped like settings lines, and the bytes and shapes that steer the
// lookups: lone key words (the pattern or level on the next line), key words
// ending the file, lines past the 254 characters a lookup reads (with a key
// right after the cut), CR, NUL, Ctrl-Z and patterns with a trailing "*".
std::string makeSettings(Generator* random) {
  static const char* const kKeys[] = {"SKIP",  "Priv",   "skip",  "PRIV", "ttickcfg",
                                      "Prive", "; note", "SKIPx", "P",    "x"};
  static const char* const kPatterns[] = {"GAMES*", "games", "G*", "*",    "FILES1",
                                          "OS2*",   "G*S",   "**", "GAME", ""};
  static const char* const kGaps[] = {" ", "  ", "\t", "\n", " \r\n  ", "\n\n", ""};
  static const char* const kLevels[] = {"Normal", "Extra Level ", "", "Guest\t", "x y z"};
  static const char* const kEnds[] = {"\n", "\r\n", "\n", " \n", ""};
  std::string text = random->next() % 10 == 0 ? "\xEF\xBB\xBF" : "";
  size_t lines = random->next() % 25;
  for (size_t i = 0; i < lines; ++i) {
    uint32_t shape = random->next() % 12;
    if (shape == 0) {
      // A line longer than a lookup reads, perhaps with a key past the cut.
      text.append(pick(random, kKeys));
      text.push_back(' ');
      text.append(240 + random->next() % 30, random->next() % 2 ? 'y' : ' ');
      if (random->next() % 2) text.append(random->next() % 2 ? "SKIP GAMES*" : "Priv G* Cut");
    } else if (shape == 1) {
      text.append(pick(random, kKeys));  // a lone key word
    } else {
      text.append(pick(random, kKeys));
      text.append(pick(random, kGaps));
      text.append(pick(random, kPatterns));
      if (shape > 4) {
        text.append(pick(random, kGaps));
        text.append(pick(random, kLevels));
      }
    }
    uint32_t odd = random->next() % 16;
    if (odd == 0) text.push_back('\0');
    if (odd == 1) text.push_back('\x1A');
    if (odd == 2) text.push_back('\r');
    text.append(pick(random, kEnds));
  }
  // Now and then the file ends in a key word or a final Ctrl-Z.
  uint32_t last = random->next() % 6;
  if (last == 0) text.append(random->next() % 2 ? "SKIP" : "Priv ");
  if (last == 1) text.push_back('\x1A');
  return text;
}

// Tags that meet the generated patterns, and words of the file itself.
std::vector<std::string> makeTags(const std::string& text) {
  std::vector<std::string> tags = {"GAMES",   "games2", "GAME", "G", "FILES1",
                                   "OS2UTIL", "GxS",    "*",    "",  "y"};
  size_t at = 0;
  while (tags.size() < 16) {
    size_t start = text.find_first_not_of(" \t\n\v\f\r", at);
    if (start == std::string::npos) break;
    size_t end = text.find_first_of(" \t\n\v\f\r", start);
    if (end == std::string::npos) end = text.size();
    tags.push_back(text.substr(start, end - start));
    at = end;
  }
  return tags;
}

TEST(SettingsFileGenerated, TagListsAnswerAsARescanPerTag) {
  for (uint32_t seed = 1; seed <= 5000; ++seed) {
    Generator random(seed);
    const std::string text = makeSettings(&random);
    SettingsFile settings(text);
    ReferenceSettings reference(text);
    for (const std::string& tag : makeTags(text)) {
      // Both keys in both shapes: the program asks SKIP by rest and Priv by
      // word, the other pairs read the same lines differently.
      for (const char* key : {"SKIP", "Priv"}) {
        EXPECT_EQ(tagMatches(&settings, key, tag), reference.findTag(key, tag) == 0)
            << "seed " << seed << ", findTag " << key << ", tag \"" << tag << "\"";
        std::optional<std::string> level = tagValue(&settings, key, tag);
        ASSERT_EQ(level.has_value(), reference.findTagValue(key, tag) == 0)
            << "seed " << seed << ", findTagValue " << key << ", tag \"" << tag << "\"";
        if (level) {
          EXPECT_EQ(*level, reference.value())
              << "seed " << seed << ", findTagValue " << key << ", tag \"" << tag << "\"";
        }
      }
    }
    for (const char* key : {"ttickcfg", "SKIP", "priv", "x"}) {
      bool found = settings.findValue(key);
      ASSERT_EQ(found, reference.findValue(key) == 0) << "seed " << seed << ", findValue " << key;
      if (found) {
        EXPECT_EQ(settings.value(), reference.value()) << "seed " << seed << ", findValue " << key;
      }
    }
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace plovix
