// The findings through the scratch file come out in the order the report
// tells them from memory alone, and nothing is lost when the file fails.
#include "check/finding_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "check/check_run.h"
#include "check/findings.h"
#include "support/capture_sink.h"
#include "support/fake_file_system.h"
#include "support/generator.h"

namespace plovix {
namespace {

// What a scratch file in memory holds, and the faults it shows.
struct ScratchState {
  std::string bytes;
  size_t appendsLeft = kNever;  // appends that succeed before the rest fail
  bool failReads = false;
  size_t opened = 0;
};

class MemoryScratch : public ScratchFile {
 public:
  explicit MemoryScratch(ScratchState* state) : state_(state) {}
  Status append(const char* data, size_t size) override {
    if (state_->appendsLeft == 0) {
      // A write cut short by a full disk leaves part of it behind.
      state_->bytes.append(data, size / 2);
      return Status::failure("No space left on device");
    }
    if (state_->appendsLeft != kNever) --state_->appendsLeft;
    state_->bytes.append(data, size);
    return Status();
  }
  Status readAt(uint64_t offset, char* buffer, size_t size, size_t* got) override {
    *got = 0;
    if (state_->failReads) return Status::failure("Input/output error");
    if (offset < state_->bytes.size()) *got = state_->bytes.copy(buffer, size, offset);
    return Status();
  }

 private:
  ScratchState* state_;
};

// An environment whose scratch files live in memory; none when `missing`.
class ScratchEnv : public FakeFileSystem {
 public:
  ScratchState scratch;
  bool missing = false;
  Status openScratch(std::unique_ptr<ScratchFile>* file) override {
    if (missing) return Status::failure("Read-only file system");
    ++scratch.opened;
    *file = std::make_unique<MemoryScratch>(&scratch);
    return Status();
  }
};

// Findings of every severity and file group, lines out of order, many of
// them equal in all the report sorts by (told as they were found), and some
// messages longer than a read block of the scratch file.
std::vector<Finding> mixedFindings(uint32_t seed, size_t count) {
  static const int kFiles[] = {0, 1, 2, 3, kAreasFileNumber};
  Generator random(seed);
  std::vector<Finding> findings;
  for (size_t i = 0; i < count; ++i) {
    Finding finding{static_cast<Severity>(random.next() % 3), kFiles[random.next() % 5],
                    random.next() % 40, 0, "finding " + std::to_string(i)};
    finding.order = random.next() % 3 == 0 ? finding.line : 1 + random.next() % 20;
    if (random.next() % 50 == 0) finding.message.append(20000 + random.next() % 20000, 'x');
    findings.push_back(finding);
  }
  return findings;
}

std::vector<std::string> toldMessages(FindingStore* store, const std::vector<Finding>& findings,
                                      Status* status = nullptr) {
  for (const Finding& finding : findings) store->add(finding);
  std::vector<std::string> told;
  Status read = store->tellInOrder([&](const Finding& f) {
    told.push_back(f.message + " " + std::to_string(static_cast<int>(f.severity)) + " " +
                   std::to_string(f.file) + ":" + std::to_string(f.line));
  });
  if (status != nullptr) *status = read;
  return told;
}

TEST(FindingStore, TurnsInTheScratchFileMergeIntoTheOrderOfMemory) {
  struct Case {
    uint32_t seed;
    size_t count;
    size_t budget;  // bytes in memory before a turn is written
  } const cases[] = {
      {1, 300, 0},        // every finding a turn of its own
      {2, 300, 700},      // a few findings a turn
      {3, 300, 5000},     // turns of some dozens, the last left in memory
      {4, 300, 1 << 30},  // never spilled
      {5, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    std::vector<Finding> findings = mixedFindings(c.seed, c.count);
    FindingStore inMemory;
    std::vector<std::string> expected = toldMessages(&inMemory, findings);
    ScratchEnv env;
    FindingStore spilled(&env, c.budget);
    Status status;
    EXPECT_EQ(toldMessages(&spilled, findings, &status), expected);
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(env.scratch.opened, c.budget < (1 << 30) ? 1u : 0u);
  }
}

TEST(FindingStore, WithoutAWorkingScratchFileEverythingStaysInMemory) {
  std::vector<Finding> findings = mixedFindings(7, 200);
  FindingStore inMemory;
  std::vector<std::string> expected = toldMessages(&inMemory, findings);
  for (size_t appendsLeft : {size_t{0}, size_t{3}, kNever}) {
    SCOPED_TRACE(appendsLeft);
    ScratchEnv env;
    env.missing = appendsLeft == kNever;
    env.scratch.appendsLeft = appendsLeft;
    FindingStore store(&env, 500);
    Status status;
    EXPECT_EQ(toldMessages(&store, findings, &status), expected);
    EXPECT_TRUE(status.ok());
  }
}

TEST(FindingStore, AScratchFileThatCannotBeReadBackIsTold) {
  ScratchEnv env;
  Findings findings(&env, 0);
  findings.add(Severity::kNote, 1, 2, "spilled");
  env.scratch.failReads = true;
  CaptureSink sink;
  OutputLine out(&sink, Rendering::kRaw, LineEnd::kLf);
  EXPECT_FALSE(findings.write(&out, "plovix.cfg", "ttick.cfg"));
  EXPECT_EQ(sink.bytes(),
            "plovix: findings kept in a temporary file could not be read back: "
            "Input/output error\n");
}

// A dry run whose findings went into a scratch file that then cannot be
// read back says so and ends with status 1: its report is no all-clear.
TEST(FindingStore, ADryRunThatLosesFindingsEndsWithStatusOne) {
  for (bool failReads : {false, true}) {
    ScratchEnv env;
    env.scratch.failReads = failReads;
    env.files["plovix.cfg"].bytes = "ttickcfg ttick.cfg\r\nfileareactl netfile.ctl\r\n";
    // Each area's Desc line passes 119 columns: a note each, a few MiB in all.
    std::string input;
    for (int i = 0; i < 12000; ++i) {
      input += "Area AREA" + std::to_string(i) + " /srv/files/ " + std::string(110, 'd') + "\r\n";
    }
    env.files["ttick.cfg"].bytes = input;
    CaptureSink sink;
    int status;
    {
      OutputLine out(&sink, Rendering::kRaw, LineEnd::kLf);
      status = checkWithSettings("plovix.cfg", &env, &out);
    }
    EXPECT_GT(env.scratch.opened, 0u);
    bool told = sink.bytes().find("could not be read back") != std::string::npos;
    EXPECT_EQ(told, failReads);
    EXPECT_NE(sink.bytes().find("Result: a run would succeed."), std::string::npos);
    EXPECT_EQ(status, failReads ? 1 : 0) << sink.bytes().substr(0, 2000);
  }
}

}  // namespace
}  // namespace plovix
