// The names, descriptions and types the areas file gets under the keys
// ngname, ngdescwidth and ngtypes must agree byte for byte with a plain
// reading of the documented rules (the fuzzers' reference) over many
// generated settings files and tick configurations.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/reference_model.h"
#include "fuzz/reference_ng.h"
#include "output/areas_file_writer.h"
#include "run/conversion.h"
#include "run/run_settings.h"
#include "support/capture_sink.h"
#include "support/generator.h"
#include "support/string_byte_source.h"
#include "ttick/ttick_reader.h"

namespace plovix {
namespace {

// The new keys in good and bad shapes, some given twice, some with the
// value on the next line.
std::string makeSettings(Generator* random) {
  static const char* const kLines[] = {"ngname tag\n",
                                       "ngname TAG \n",
                                       "ngname number\n",
                                       "ngname tags\n",
                                       "ngname\ntag\n",
                                       "ngdescwidth 20\n",
                                       "ngdescwidth 200\n",
                                       "ngdescwidth 0048\n",
                                       "ngdescwidth 19\n",
                                       "ngdescwidth 201\n",
                                       "ngdescwidth 30 \n",
                                       "ngdescwidth x\n",
                                       "ngdescwidth 99999999999999999999\n",
                                       "ngtypes * Free\n",
                                       "ngtypes A* freetime FreeSize\n",
                                       "ngtypes FIDONEWS FreeTime Fre FREESIZE free\n",
                                       "ngtypes a\tNOINDEX\n",
                                       "ngtypes x_2 CD cd\n",
                                       "ngtypes\nG* Hidden\n",
                                       "Priv A* Normal\n",
                                       "SKIP B\n",
                                       "; a comment line\n"};
  std::string text;
  size_t lines = random->next() % 7;
  for (size_t i = 0; i < lines; ++i) text += pick(random, kLines);
  return text;
}

// Tags that collide in case or after replacement, long ones near the cut,
// UTF-8 near it; descriptions with escapes, UTF-8 and control bytes, long
// ones with an Area in the part cut off, lines broken after any word, and
// Area lines without a tag.
std::string makeInput(Generator* random) {
  static const char* const kTags[] = {"A",   "a",        "A.B",    "A_B",          "X", "X_2",
                                      "x_2", "FIDONEWS", "G\"q\\", "\xC3\x84rger", "B", "G\x01z"};
  static const char* const kPieces[] = {"words ", "|DF{x} ",  "|",
                                        "$",      "\xC3\xA9", "\xE2\x82\xAC",
                                        "\x01",   "\xC3",     "FidoNews, the weekly newsletter ",
                                        "  ",     "\n",       "Area A /srv/y z ",
                                        "-o "};
  std::string text;
  size_t areas = random->next() % 9;
  for (size_t i = 0; i < areas; ++i) {
    std::string tag = pick(random, kTags);
    uint32_t shape = random->next() % 8;
    if (shape == 0) tag = std::string(50 + random->next() % 16, 'L');
    if (shape == 1) tag = std::string(50 + random->next() % 8, 'u') + "\xC3\xA9\xE2\x82\xAC";
    if (shape == 2) text += "Area \t\n";
    text += "Area " + tag + " /srv/x ";
    // A description that fills its room: the pieces all come after the cut.
    if (shape == 3) text += std::string(97, 'p');
    size_t pieces = random->next() % 12;
    for (size_t p = 0; p < pieces; ++p) text += pick(random, kPieces);
    text += "\n";
  }
  return text;
}

// The value of a `key = "..."` line, its escapes read back.
std::string valueOf(const std::string& line, const std::string& key) {
  std::string front = key + " = \"";
  if (line.compare(0, front.size(), front) != 0 || line.back() != '"') return "<" + line + ">";
  std::string value;
  for (size_t i = front.size(); i + 1 < line.size(); ++i) {
    if (line[i] == '\\') ++i;
    value.push_back(line[i]);
  }
  return value;
}

TEST(AreasFileWriterGenerated, NamesDescriptionsAndTypesAgreeWithThePlainRules) {
  for (uint32_t seed = 1; seed <= 1000; ++seed) {
    Generator random(seed);
    const std::string settingsText = makeSettings(&random);
    const std::string input = makeInput(&random);
    SettingsFile settings(settingsText);
    StringByteSource source(input);
    TtickReader reader(&source);
    ASSERT_TRUE(reader.prime());
    RunSettings run;
    readRunSettings(&settings, &run);
    CaptureSink sink;
    OutputLine out(&sink, Rendering::kRaw, LineEnd::kLf);
    AreasFileWriter writer(&out, &run.ng);
    convertAreas(&reader, run, {&writer});

    std::vector<ReferenceNgArea> expected =
        referenceNgAreas(settingsText, referenceAreas(settingsText, input), "tick");
    std::vector<std::string> lines;
    std::string bytes = sink.bytes();
    for (size_t at = 0; at < bytes.size();) {
      size_t end = bytes.find('\n', at);
      lines.push_back(bytes.substr(at, end - at));
      at = end + 1;
    }
    ASSERT_EQ(lines.size(), expected.size() * 12) << "seed " << seed;
    for (size_t i = 0; i < expected.size(); ++i) {
      const std::string* table = &lines[i * 12];
      EXPECT_EQ(valueOf(table[2], "name"), expected[i].name) << "seed " << seed << ", area " << i;
      EXPECT_EQ(valueOf(table[3], "description"), expected[i].description)
          << "seed " << seed << ", area " << i;
      EXPECT_EQ(table[11], expected[i].typesLine) << "seed " << seed << ", area " << i;
    }
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace plovix
