/*
 * Turns settings-file text into the values a run works with and compares them. A table drives the
 * number parser over odd spellings, then readRunSettings fills a RunSettings, once from empty text
 * and once from text that names some keys. Keys left out must come out as their defaults.
 */
#include "run/run_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "settings/settings_file.h"

namespace plovix {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct NumberCase {
  const char* text;
  int32_t number;
};

// Reading stops at the first character that is no digit, so "12abc" gives 12. No digit straight
// after the optional sign gives 0, and numbers beyond 32 bits stop at kMin or kMax.
const NumberCase kNumberCases[] = {
    {"100", 100},
    {"12abc", 12},
    {"-5", -5},
    {"+7", 7},
    {"abc", 0},
    {"", 0},
    {"- 5", 0},
    {"+-5", 0},
    {"-", 0},
    {"-0", 0},
    {"007", 7},
    {"5 6", 5},
    {" \t42", 42},
    {"\n\x0B\x0C\r 9", 9},
    {"\xA0"
     "5",
     0},  // a non-breaking space is no blank
    {"2147483647", kMax},
    {"2147483648", kMax},
    {"99999999999999999999999999", kMax},
    {"-2147483648", kMin},
    {"-2147483649", kMin},
    {"-99999999999999999999999999", kMin},
};

TEST(RunSettings, ParseFirstNumber) {
  for (const NumberCase& c : kNumberCases) {
    EXPECT_EQ(parseFirstNumber(c.text), c.number) << "\"" << c.text << "\"";
  }
}

TEST(RunSettings, DefaultsFromAnEmptySettingsFile) {
  SettingsFile settings("");
  RunSettings run;
  // Starts away from the default, so the 100 below shows that the reader itself sets the field.
  run.firstNumber = 5;
  readRunSettings(&settings, &run);
  EXPECT_EQ(run.defaultPriv, "Disgrace");
  EXPECT_EQ(run.colours.bordercol, "black on gray");
  EXPECT_EQ(run.colours.textcol, "black on gray");
  EXPECT_EQ(run.colours.nrcol, "black on gray");
  EXPECT_EQ(run.colours.tagcol, "black on gray");
  EXPECT_EQ(run.colours.desccol, "black on gray");
  EXPECT_EQ(run.firstNumber, 100);
}

TEST(RunSettings, ValuesFromTheSettingsFile) {
  const std::string longColour = "bright " + std::string(40, 'c');
  SettingsFile settings(
      "DefaultPriv Normal\r\nfirstnr -3\r\ntagcol yellow on blue \r\n"
      "desccol " +
      longColour + "\r\n");
  RunSettings run;
  readRunSettings(&settings, &run);
  EXPECT_EQ(run.defaultPriv, "Normal");
  EXPECT_EQ(run.colours.bordercol, "black on gray");
  // The line end is dropped but the blank before it stays.
  EXPECT_EQ(run.colours.tagcol, "yellow on blue ");
  EXPECT_EQ(run.colours.desccol, longColour) << "held whole past 27 characters";
  EXPECT_EQ(run.firstNumber, -3);
}

}  // namespace
}  // namespace plovix
