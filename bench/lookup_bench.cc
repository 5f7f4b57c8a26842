// Micro-benchmarks of the settings lookups that every area pays for, on a
// settings file of the benchmark inputs (bench/generate_inputs.py). Each
// lookup runs over the bytes held in memory, which shows the scanner's own
// cost, and over the file itself, which adds the system calls of a run.
//
// Usage: plovix_lookup_bench [benchmark flags] SETTINGS_FILE

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/platform.h"
#include "settings/byte_source.h"
#include "settings/settings_file.h"
#include "settings/text_match.h"
#include "settings/text_scanner.h"

namespace plovix {
namespace {

// What the lookups are asked, taken from the settings file so that hits hit.
struct Questions {
  std::string skipHit;  // matched by the last SKIP line
  std::string privHit;  // matched by the last Priv line
  std::string miss;     // matched by no line
};

std::string tagMatching(std::string_view pattern) {
  if (!pattern.empty() && pattern.back() == '*') {
    return std::string(pattern.substr(0, pattern.size() - 1)) + "X";
  }
  return std::string(pattern);
}

// The first word of `line` and the rest after the whitespace behind it.
void splitLine(std::string_view line, std::string_view* key, std::string_view* rest) {
  size_t start = 0;
  auto blank = [&](size_t i) {
    return TextScanner::isWhitespace(static_cast<unsigned char>(line[i]));
  };
  while (start < line.size() && blank(start)) ++start;
  size_t end = start;
  while (end < line.size() && !blank(end)) ++end;
  *key = line.substr(start, end - start);
  while (end < line.size() && blank(end)) ++end;
  *rest = line.substr(end);
}

Questions questionsFor(const std::string& bytes) {
  Questions questions;
  questions.miss = "NOSUCHAREA";
  std::istringstream lines(bytes);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view key;
    std::string_view rest;
    splitLine(line, &key, &rest);
    if (equalsFolded(key, "SKIP")) questions.skipHit = tagMatching(rest);
    if (equalsFolded(key, "Priv")) {
      std::string_view pattern;
      std::string_view level;
      splitLine(rest, &pattern, &level);
      questions.privHit = tagMatching(pattern);
    }
  }
  return questions;
}

// One SettingsFile over the settings bytes in memory or over the file.
class LookupTarget {
 public:
  LookupTarget(const std::string& path, const std::string& bytes, bool fromFile) {
    if (fromFile) {
      file_ = PlatformFile::openForReading(path);
      source_ = file_.get();
    } else {
      memory_ = std::make_unique<StringByteSource>(bytes);
      source_ = memory_.get();
    }
    if (source_ != nullptr) {
      settings_ = std::make_unique<SettingsFile>(source_);
      if (!settings_->prime()) settings_.reset();
    }
  }

  SettingsFile* settings() { return settings_.get(); }

 private:
  std::unique_ptr<PlatformFile> file_;
  std::unique_ptr<StringByteSource> memory_;
  ByteSource* source_ = nullptr;
  std::unique_ptr<SettingsFile> settings_;
};

using Lookup = std::function<int(SettingsFile*)>;

// Runs `lookup` over and over after checking once that it answers `expected`.
void runLookup(benchmark::State& state, const std::string& path, const std::string& bytes,
               bool fromFile, const Lookup& lookup, int expected) {
  LookupTarget target(path, bytes, fromFile);
  if (target.settings() == nullptr) {
    state.SkipWithError("cannot read the settings file");
    return;
  }
  if (lookup(target.settings()) != expected) {
    state.SkipWithError("the settings file does not answer as the benchmark expects");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(lookup(target.settings()));
  }
  state.SetItemsProcessed(state.iterations());
}

struct LookupCase {
  const char* name;
  int expected;
  Lookup lookup;
};

std::vector<LookupCase> lookupCases(const Questions& q) {
  return {
      {"findValue/lastKey", 0, [](SettingsFile* s) { return s->findValue("firstnr"); }},
      {"findValue/missingKey", 1, [](SettingsFile* s) { return s->findValue("nosuchkey"); }},
      {"findTag/skipMiss", 1, [q](SettingsFile* s) { return s->findTag("SKIP", q.miss); }},
      {"findTag/skipHitLast", 0, [q](SettingsFile* s) { return s->findTag("SKIP", q.skipHit); }},
      {"findTagValue/privMiss", 1,
       [q](SettingsFile* s) { return s->findTagValue("Priv", q.miss); }},
      {"findTagValue/privHitLast", 0,
       [q](SettingsFile* s) { return s->findTagValue("Priv", q.privHit); }},
      // What most areas cost: no SKIP line and no Priv line matches them.
      {"area/skipAndPrivMiss", 2,
       [q](SettingsFile* s) {
         return s->findTag("SKIP", q.miss) + s->findTagValue("Priv", q.miss);
       }},
  };
}

bool readWhole(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  *bytes = content.str();
  return true;
}

}  // namespace
}  // namespace plovix

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s [benchmark flags] SETTINGS_FILE\n", argv[0]);
    return 2;
  }
  static std::string path = argv[1];
  static std::string bytes;
  if (!plovix::readWhole(path, &bytes)) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 2;
  }
  plovix::Questions questions = plovix::questionsFor(bytes);
  if (questions.skipHit.empty() || questions.privHit.empty()) {
    std::fprintf(stderr, "%s has no SKIP or no Priv line\n", path.c_str());
    return 2;
  }
  for (const plovix::LookupCase& c : plovix::lookupCases(questions)) {
    for (bool fromFile : {false, true}) {
      std::string name = std::string(c.name) + (fromFile ? "/file" : "/memory");
      benchmark::RegisterBenchmark(name.c_str(), [c, fromFile](benchmark::State& state) {
        plovix::runLookup(state, path, bytes, fromFile, c.lookup, c.expected);
      });
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
