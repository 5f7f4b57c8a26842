// The lookups take a fast path over lines that lie whole in the read buffer
// and a careful byte-by-byte path otherwise. A source that hands out one byte
// per read never has a whole line buffered, so comparing the two sources over
// the same bytes checks that both paths give the same answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "settings/byte_source.h"
#include "settings/settings_file.h"
#include "support/generator.h"

namespace plovix {
namespace {

// Bytes that steer the scanner: every kind of whitespace, CR, NUL, Ctrl-Z,
// a control byte that belongs to words, the pattern star, and the letters of
// the keys in both cases.
const char kAlphabet[] = {' ', ' ', ' ', '\t', '\n', '\n', '\n', '\r', '\r', '\0', '\x1a', '\x0b',
                          '\x01', '*', 'S', 'K', 'I', 'P', 's', 'k', 'i', 'p', 'r', 'v', 'V', 'x', 'A'};

// Settings text made of key-like lines with noise, so that keys, patterns
// and rests meet every steering byte at every place.
std::string makeSettings(Generator* random) {
  static const char* const kPieces[] = {"SKIP ", "Priv ", "skip\t", "PRIV  ", "firstnr ",
                                        "SKIP\r\n", "Priv\n", "; c ", "P*", "SK*", "*",
                                        "x ", " ", "\r\n", "\n", "SKIPx ", "Prive "};
  std::string text;
  size_t parts = random->next() % 40;
  for (size_t i = 0; i < parts; ++i) {
    if (random->next() % 3 == 0) {
      text.push_back(kAlphabet[random->next() % sizeof kAlphabet]);
    } else {
      text.append(kPieces[random->next() % (sizeof kPieces / sizeof kPieces[0])]);
    }
  }
  return text;
}

struct Answers {
  int skip;
  int priv;
  std::string privValue;
  int first;
  std::string firstValue;
};

Answers lookUp(const std::string& text, size_t chunk, const std::string& tag) {
  StringByteSource source(text, chunk);
  SettingsFile settings(&source);
  Answers answers;
  answers.skip = settings.findTag("SKIP", tag);
  answers.priv = settings.findTagValue("Priv", tag);
  answers.privValue = answers.priv == 0 ? settings.value() : "";
  answers.first = settings.findValue("firstnr");
  answers.firstValue = answers.first == 0 ? settings.value() : "";
  return answers;
}

// The whole text in one read (the fast path) against one byte per read (the
// careful path).
void expectBothPathsAgree(const std::string& text, const char* tag, uint32_t seed) {
  Answers fast = lookUp(text, 0, tag);
  Answers careful = lookUp(text, 1, tag);
  EXPECT_EQ(fast.skip, careful.skip) << "seed " << seed << " tag " << tag;
  EXPECT_EQ(fast.priv, careful.priv) << "seed " << seed << " tag " << tag;
  EXPECT_EQ(fast.privValue, careful.privValue) << "seed " << seed << " tag " << tag;
  EXPECT_EQ(fast.first, careful.first) << "seed " << seed;
  EXPECT_EQ(fast.firstValue, careful.firstValue) << "seed " << seed;
}

TEST(TextScannerLineSteps, FastAndCarefulPathsAgree) {
  static const char* const kTags[] = {"", "x", "SKIP", "Priv", "PRIVATE", "sk", "ki"};
  for (uint32_t seed = 1; seed <= 4000; ++seed) {
    Generator random(seed);
    std::string text = makeSettings(&random);
    for (const char* tag : kTags) {
      expectBothPathsAgree(text, tag, seed);
      if (HasFailure()) return;
    }
  }
}

// Settings text shaped like real files: aligned SKIP and Priv lines whose
// patterns often match the tags below, other keyed lines and comments, and
// lines long enough to cross 64-byte blocks and the 255-byte room, with now
// and then a byte that needs the careful path.
std::string makeUsualSettings(Generator* random) {
  static const char* const kKeys[] = {"SKIP", "Priv", "skip", "PRIV", "Prive", "; note",
                                      "textcol", "P", "SKIPPED", "firstnr"};
  static const char* const kPatterns[] = {"OS2*", "OS2UTIL", "os2util", "*", "PASCAL94",
                                          "PASCAL*", "X", "Q*", "OS2UTILS", "@S2*"};
  static const char* const kGaps[] = {" ", "   ", "\t", "             ", "                  "};
  // A NUL cannot stand in a C string; it is appended on its own below.
  static const char* const kOddBytes[] = {"\r", "", "\x1a", "\v", "\x01"};
  std::string text;
  size_t lines = random->next() % 30;
  for (size_t i = 0; i < lines; ++i) {
    uint32_t shape = random->next() % 10;
    if (shape == 0) {
      // A long line, ruled out by its first word or a key line with a long
      // value, that may end in a key line of its own: past the room, the
      // rest of a line is read as words again.
      text.append(random->next() % 2 ? "Lorem" : "Priv X ");
      text.append(60 + random->next() % 260, random->next() % 2 ? 'y' : ' ');
      if (random->next() % 2) text.append(random->next() % 2 ? " SKIP OS2*" : " Priv OS2* L");
    } else {
      text.append(kKeys[random->next() % (sizeof kKeys / sizeof kKeys[0])]);
      text.append(kGaps[random->next() % (sizeof kGaps / sizeof kGaps[0])]);
      text.append(kPatterns[random->next() % (sizeof kPatterns / sizeof kPatterns[0])]);
      if (shape > 3) {
        text.append(kGaps[random->next() % (sizeof kGaps / sizeof kGaps[0])]);
        text.append("Level");
      }
    }
    if (random->next() % 25 == 0) {
      uint32_t odd = random->next() % 5;
      if (odd == 1) {
        text.push_back('\0');
      } else {
        text.append(kOddBytes[odd]);
      }
    }
    text.append(random->next() % 3 ? "\r\n" : "\n");
  }
  return text;
}

TEST(TextScannerLineSteps, FastAndCarefulPathsAgreeOnUsualAndLongLines) {
  static const char* const kTags[] = {"OS2UTIL", "os2", "PASCAL94", "X", "QX", "@S2A"};
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    Generator random(seed);
    std::string text = makeUsualSettings(&random);
    for (const char* tag : kTags) {
      expectBothPathsAgree(text, tag, seed);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace plovix
