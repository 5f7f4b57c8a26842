// Huge and damaged inputs: each conversion must finish quickly and write
// well-formed outputs, and the program's peak memory must not grow with the
// size of its input.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "output/ascii_list_writer.h"
#include "output/control_file_writer.h"
#include "output/mecca_list_writer.h"
#include "run/conversion.h"
#include "run/run_settings.h"
#include "support/program_run.h"
#include "support/sanitized.h"
#include "support/string_byte_source.h"

namespace plovix {
namespace {

constexpr size_t kMegabyte = 1024 * 1024;

// Checks every line as it arrives and keeps only counts and a digest, so
// that outputs of hundreds of megabytes cost no memory in the test.
class CheckingSink : public ByteSink {
 public:
  Status write(const char* data, size_t size) override {
    ++lines_;
    if (size < 2 || data[size - 2] != '\r' || data[size - 1] != '\n') {
      ++badLineEnds_;
      return Status();
    }
    std::string_view line(data, size - 2);
    if (lines_ == 1) first_ = line;
    last_ = line.substr(line.size() > 64 ? line.size() - 64 : 0);
    if (line.size() != 79) ++not79_;
    if (line == "End FileArea") ++blocks_;
    digest_ = digest_ * 1099511628211u + scan(line);
    return Status();
  }

  // Reads every line as the screen shows it: "[" up to "]" is a token and
  // "[[" one bracket (for the MECCA list, whose colours hold no brackets).
  void readAsMecca() { mecca_ = true; }

  size_t lines() const { return lines_; }
  size_t badLineEnds() const { return badLineEnds_; }
  size_t not79() const { return not79_; }
  size_t blocks() const { return blocks_; }
  size_t controlBytes() const { return controlBytes_; }
  const std::string& first() const { return first_; }
  const std::string& lastTail() const { return last_; }
  uint64_t digest() const { return digest_; }

 private:
  // Counts the line's control bytes and returns the FNV-1a hash of its
  // screen form, in which control bytes show as blanks.
  uint64_t scan(std::string_view line) {
    uint64_t hash = 14695981039346656037u;
    bool inToken = false;
    for (size_t i = 0; i < line.size(); ++i) {
      unsigned char byte = static_cast<unsigned char>(line[i]);
      if (byte == '\r' || byte == '\n') ++badLineEnds_;
      if (byte < 0x20) ++controlBytes_;
      if (inToken) {
        inToken = byte != ']';
        continue;
      }
      if (mecca_ && byte == '[') {
        if (i + 1 == line.size() || line[i + 1] != '[') {
          inToken = true;
          continue;
        }
        ++i;
      }
      hash = (hash ^ (byte < 0x20 ? ' ' : byte)) * 1099511628211u;
    }
    return hash;
  }

  bool mecca_ = false;
  size_t lines_ = 0;
  size_t badLineEnds_ = 0;
  size_t not79_ = 0;
  size_t blocks_ = 0;
  size_t controlBytes_ = 0;
  std::string first_;
  std::string last_;
  uint64_t digest_ = 0;
};

struct Outputs {
  CheckingSink control;
  CheckingSink ascii;
  CheckingSink mecca;
};

// Converts in memory exactly as the program does once its files are open;
// the input arrives in reads of at most `chunk` bytes (0: as many as fit).
void convert(std::string settingsBytes, std::string ttickBytes, Outputs* outputs,
             size_t chunk = 0) {
  SettingsFile settings(std::move(settingsBytes));
  StringByteSource input(std::move(ttickBytes), chunk);
  TtickReader reader(&input);
  ASSERT_TRUE(reader.prime());
  outputs->mecca.readAsMecca();
  OutputLine controlOut(&outputs->control);
  OutputLine asciiOut(&outputs->ascii);
  OutputLine meccaOut(&outputs->mecca);
  RunSettings run;
  readRunSettings(&settings, &run);
  ControlFileWriter controlFile(&controlOut, run.uploadPath);
  AsciiListWriter asciiList(&asciiOut, Language::kGerman);
  MeccaListWriter meccaList(&meccaOut, &run.colours, Language::kGerman);
  convertAreas(&reader, run, {&controlFile, &asciiList, &meccaList});
}

constexpr const char* kSettings =
    "bordercol white on blue\ntextcol yellow on blue\nnrcol cyan on blue\n"
    "tagcol green on blue\ndesccol gray on blue\nSKIP SKIPPED*\nPriv OS2* Privil\n";

// The rules every run's outputs follow: each line ends in CR LF, one row per
// block, the lists 79 columns wide but for `wideRows` rows, the MECCA list
// showing the ASCII list and holding no control byte, [save] and [load] at
// its ends.
void expectWellFormed(const Outputs& o, size_t wideRows, const std::string& name) {
  EXPECT_EQ(o.control.badLineEnds() + o.ascii.badLineEnds() + o.mecca.badLineEnds(), 0u) << name;
  EXPECT_EQ(o.control.lines(), 7 * o.control.blocks()) << name;
  EXPECT_EQ(o.ascii.lines(), o.control.blocks() + 8) << name;
  EXPECT_EQ(o.mecca.lines(), o.ascii.lines()) << name;
  EXPECT_EQ(o.ascii.not79(), wideRows) << name;
  EXPECT_EQ(o.mecca.digest(), o.ascii.digest()) << name;
  EXPECT_EQ(o.mecca.controlBytes(), 0u) << name;
  EXPECT_EQ(o.mecca.first().substr(0, 6), "[save]") << name;
  EXPECT_EQ(o.mecca.lastTail().substr(o.mecca.lastTail().size() - 6), "[load]") << name;
}

std::string repeated(std::string_view unit, size_t size) {
  std::string text;
  text.reserve(size + unit.size());
  while (text.size() < size) text.append(unit);
  return text;
}

// Rows numbered from 100 that reach five digits are wider than 79 columns.
size_t rowsOverFourDigits(size_t rows) { return rows > 9900 ? rows - 9900 : 0; }

// The sanitizer build checks every byte access and runs many times slower;
// it gets the same inputs at a quarter of the size, still far beyond every
// read buffer and every cut of a line.
#ifdef PLOVIX_SANITIZED
constexpr size_t kSizeDivisor = 4;
#else
constexpr size_t kSizeDivisor = 1;
#endif

// How many areas an input without line ends yields: a definition is one
// line, so at most one.
enum class Areas {
  kNone,
  kOne,
};

struct HugeInputCase {
  const char* name;
  std::string_view prefix;
  std::string_view unit;  // repeated up to `size` bytes
  size_t size;
  std::string_view suffix;
  Areas areas;
  bool hugeTag;  // the one area's row is wider than 79 columns
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const HugeInputCase& c, std::ostream* out) { *out << c.name; }

class HugeInput : public testing::TestWithParam<HugeInputCase> {};

TEST_P(HugeInput, FinishesWithWellFormedOutputs) {
  const HugeInputCase& c = GetParam();
  std::string ttick(c.prefix);
  ttick += repeated(c.unit, c.size / kSizeDivisor);
  ttick += c.suffix;
  size_t blocks = c.areas == Areas::kOne ? 1 : 0;

  Outputs outputs;
  convert(kSettings, ttick, &outputs);
  expectWellFormed(outputs, rowsOverFourDigits(blocks) + (c.hugeTag ? 1 : 0), c.name);
  EXPECT_EQ(outputs.control.blocks(), blocks) << c.name;

  // Reads of an odd size put every buffer boundary somewhere else; the
  // outputs must not change.
  Outputs inPieces;
  convert(kSettings, std::move(ttick), &inPieces, 4093);
  EXPECT_EQ(inPieces.control.digest(), outputs.control.digest()) << c.name;
  EXPECT_EQ(inPieces.ascii.digest(), outputs.ascii.digest()) << c.name;
  EXPECT_EQ(inPieces.mecca.digest(), outputs.mecca.digest()) << c.name;
}

constexpr std::string_view kNul("\0", 1);

INSTANTIATE_TEST_SUITE_P(
    Stress, HugeInput,
    testing::Values(
        // The first area's description is cut at 97 bytes and the rest of
        // the line passed over, keywords and all.
        HugeInputCase{"AreaWordsWithoutLineEnd", "", "Area TAG path desc ", 20 * kMegabyte, "",
                      Areas::kOne, false},
        HugeInputCase{"ShorterAreaWordsWithoutLineEnd", "", "Area TAG path ", 20 * kMegabyte, "",
                      Areas::kOne, false},
        HugeInputCase{"OneCharacter", "", "x", 20 * kMegabyte, "", Areas::kNone, false},
        HugeInputCase{"NulBytes", "", kNul, 20 * kMegabyte, "", Areas::kNone, false},
        // The longest tag a run takes; a longer one refuses the input.
        HugeInputCase{"AreaWithHugeTag", "Area ", "T", AreaDefinition::kWordRoom, " p\\ d\n",
                      Areas::kOne, true},
        HugeInputCase{"AreaWithHugeDescriptionLine", "Area TAG p\\ ", "words of a description ",
                      5 * kMegabyte, "", Areas::kOne, false}),
    [](const testing::TestParamInfo<HugeInputCase>& info) { return info.param.name; });

// `count` areas, one in ten of them left out by kSettings' SKIP line.
std::string areaLines(size_t count) {
  std::string text = "; TTick configuration\r\nLogFile C:\\TTICK.LOG\r\n";
  for (size_t i = 0; i < count; ++i) {
    std::string tag = (i % 10 == 3 ? "SKIPPED" : i % 2 ? "OS2AREA" : "FILES") + std::to_string(i);
    text += "Area " + tag + " E:\\FILES\\" + tag + "\\ -x Files of [" + tag + "], number " +
            std::to_string(i) + "\r\n";
  }
  return text;
}

TEST(Stress, TwoHundredThousandAreas) {
  const size_t count = 200000 / kSizeDivisor;
  Outputs outputs;
  convert(kSettings, areaLines(count), &outputs);
  size_t converted = count - count / 10;
  expectWellFormed(outputs, rowsOverFourDigits(converted), "200,000 areas");
  EXPECT_EQ(outputs.control.blocks(), converted);
  EXPECT_EQ(outputs.control.first(), "FileArea 100");
}

TEST(Stress, OneMegabyteSettingsFile) {
  // The keys stand at the very end, so every lookup reads the whole file.
  const std::string keys = "\nfirstnr 7\ndefaultpriv Normal\nSKIP SKIPPED*\n";
  const size_t size = kMegabyte / kSizeDivisor;
  const struct {
    const char* name;
    std::string settings;
  } cases[] = {
      {"many comment lines", repeated("; a comment line of a settings file\n", size) + keys},
      {"one line of 1 MB", "; " + repeated("words ", size) + keys},
  };
  for (const auto& c : cases) {
    Outputs outputs;
    convert(c.settings, areaLines(20), &outputs);
    expectWellFormed(outputs, 0, c.name);
    EXPECT_EQ(outputs.control.blocks(), 18u) << c.name;
    EXPECT_EQ(outputs.control.first(), "FileArea 7") << c.name;
  }
}

#ifndef PLOVIX_SANITIZED
// Runs the built program on the settings file `settings`, all output to
// /dev/null, through the small measuring process; returns its peak resident
// memory in KiB, or -1 when it failed.
long peakMemoryKib(const std::string& settings) {
  int channel[2];
  if (pipe(channel) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    dup2(channel[1], 1);
    close(channel[0]);
    close(channel[1]);
    execl(PLOVIX_PEAK_MEMORY, PLOVIX_PEAK_MEMORY, PLOVIX_BINARY, settings.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(channel[1]);
  std::string text;
  char buffer[64];
  ssize_t count;
  while ((count = read(channel[0], buffer, sizeof buffer)) > 0) text.append(buffer, count);
  close(channel[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return -1;
  return std::stol(text);
}
#endif

TEST(Stress, PeakMemoryDoesNotGrowWithTheInput) {
#ifdef PLOVIX_SANITIZED
  GTEST_SKIP() << "the sanitizer's own bookkeeping grows with every allocation";
#else
  ScratchDirectory dir;
  for (const char* size : {"small", "large"}) {
    dir.writeFile(std::string(size) + ".cfg",
                  "ttickcfg " + dir.pathOf(std::string(size) + ".ttk") +
                      "\nfileareactl /dev/null\nmeccalist /dev/null\nasciilist /dev/null\n");
  }
  dir.writeFile("small.ttk", areaLines(1000));
  dir.writeFile("large.ttk", areaLines(100000));
  long small = peakMemoryKib(dir.pathOf("small.cfg"));
  long large = peakMemoryKib(dir.pathOf("large.cfg"));
  ASSERT_GT(small, 0);
  ASSERT_GT(large, 0);
  EXPECT_LE(large - small, 1024) << "1,000 areas: " << small << " KiB, 100,000 areas: " << large
                                 << " KiB";
#endif
}

// Husky's configuration is read twice; memory grows by a small record per
// area name (for the names given twice), never with the file's size.
TEST(Stress, HuskyInputPeakMemoryGrowsOnlyWithTheNames) {
#ifdef PLOVIX_SANITIZED
  GTEST_SKIP() << "the sanitizer's own bookkeeping grows with every allocation";
#else
  ScratchDirectory dir;
  const struct {
    const char* name;
    int areas;
    int longComments;
  } kInputs[] = {{"few", 1000, 0}, {"long", 1000, 100}, {"many", 100000, 0}};
  for (const auto& input : kInputs) {
    std::string areas;
    for (int i = 0; i < input.areas; ++i) {
      std::string number = std::to_string(i);
      areas += "FileArea AREA" + number + " [FILES]/" + number + " -p 30 -d \"Area " + number +
               " of the stress test\"\n";
    }
    std::string more;
    for (int i = 0; i < input.longComments; ++i) more += "# " + std::string(60000, 'c') + "\n";
    std::string name(input.name);
    dir.writeFile(name + ".areas", areas);
    dir.writeFile(name + ".more", more);
    dir.writeFile(name + ".fido", "Address 2:5020/1\nset FILES=/srv/files\ninclude " +
                                      dir.pathOf(name + ".areas") + "\ninclude " +
                                      dir.pathOf(name + ".more") + "\n");
    dir.writeFile(name + ".cfg", "fidoconfig " + dir.pathOf(name + ".fido") +
                                     "\nfileareactl /dev/null\nmeccalist /dev/null\n"
                                     "asciilist /dev/null\n");
  }
  long few = peakMemoryKib(dir.pathOf("few.cfg"));
  long longLines = peakMemoryKib(dir.pathOf("long.cfg"));
  long many = peakMemoryKib(dir.pathOf("many.cfg"));
  ASSERT_GT(few, 0);
  ASSERT_GT(longLines, 0);
  ASSERT_GT(many, 0);
  // 6 MB of comments more: nothing of them is kept.
  EXPECT_LE(longLines - few, 512) << few << " KiB, " << longLines << " KiB";
  // 99,000 names more: eight bytes each, with room for the vector's growth.
  EXPECT_LE(many - few, 2048) << few << " KiB, " << many << " KiB";
#endif
}

// A merge holds the old areas file whole, once: the read that finds its end
// must not make that copy grow.
TEST(Stress, MergePeakMemoryIsTheOldFileAndLittleMore) {
#ifdef PLOVIX_SANITIZED
  GTEST_SKIP() << "the sanitizer's own bookkeeping grows with every allocation";
#else
  ScratchDirectory dir;
  std::string old = "[[division]]\nkey = \"local\"\ndescription = \"Local uploads\"\n";
  while (old.size() < 24u * 1024 * 1024) {
    old += "\n[[area]]\nname = \"up" + std::to_string(old.size()) +
           "\"\ndescription = \"New uploads of the local callers\"\nacs = \"Normal\"\n"
           "division = \"local\"\n";
  }
  dir.writeFile("areas.toml", old);
  dir.writeFile("input.ttk", areaLines(1000));
  std::string common = "ttickcfg " + dir.pathOf("input.ttk") +
                       "\nfileareactl /dev/null\nmeccalist /dev/null\nasciilist /dev/null\n";
  dir.writeFile("plain.cfg", common);
  dir.writeFile("merge.cfg", common + "ngareas " + dir.pathOf("areas.toml") + "\n");
  long plain = peakMemoryKib(dir.pathOf("plain.cfg"));
  long merge = peakMemoryKib(dir.pathOf("merge.cfg"));
  ASSERT_GT(plain, 0);
  ASSERT_GT(merge, 0);
  long oldKib = static_cast<long>(old.size() / 1024);
  EXPECT_LE(merge - plain, oldKib + 8 * 1024) << "old file " << oldKib << " KiB; without ngareas "
                                              << plain << " KiB, merging " << merge << " KiB";
#endif
}

}  // namespace
}  // namespace plovix
