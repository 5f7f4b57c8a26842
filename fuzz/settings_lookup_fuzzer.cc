// Fuzzes the settings lookups: arbitrary settings bytes, then, after the
// separator line, one lookup per line: a kind letter (v findValue, g
// getValue, t findTagValue, s findTag), the key, a blank and the tag. Without
// a separator the whole input is the settings file and the program's own
// lookups run over it.
//
// Every lookup is checked against a plain reference implementation that
// rescans the file for every lookup, against itself when repeated at once,
// and against a second object that asks in reverse order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/output_checks.h"
#include "fuzz/reference_model.h"
#include "settings/settings_file.h"
#include "support/settings_lookups.h"

namespace plovix {
namespace {

// The lookups store key words of up to 256 bytes, enough for any key the
// program asks; a longer key could equal a longer word cut to that length.
constexpr size_t kLongestKey = 255;
constexpr size_t kLongestValue = 254;

enum class Lookup { kFindValue, kFindTagValue, kFindTag, kGetValue };

// The kind letters, and for any other byte one of the four all the same.
Lookup lookupFor(unsigned char letter) {
  switch (letter) {
    case 'v':
      return Lookup::kFindValue;
    case 't':
      return Lookup::kFindTagValue;
    case 's':
      return Lookup::kFindTag;
    case 'g':
      return Lookup::kGetValue;
    default:
      return static_cast<Lookup>(letter % 4);
  }
}

struct Query {
  Lookup kind;
  std::string key;
  std::string tag;
};

std::vector<Query> programQueries(std::string_view settings) {
  std::vector<Query> queries;
  for (const char* key : {"ttickcfg", "fileareactl", "meccalist", "asciilist", "defaultpriv",
                          "bordercol", "textcol", "nrcol", "tagcol", "desccol", "firstnr"}) {
    queries.push_back(Query{Lookup::kGetValue, key, {}});
  }
  // Words of the file itself make likely tags: they meet its patterns.
  std::vector<std::string> tags = {"OS2UTIL", "games2", ""};
  size_t at = 0;
  while (tags.size() < 10 && at < settings.size()) {
    size_t start = settings.find_first_not_of(" \t\n\v\f\r", at);
    if (start == std::string_view::npos) break;
    size_t end = settings.find_first_of(" \t\n\v\f\r", start);
    if (end == std::string_view::npos) end = settings.size();
    tags.emplace_back(settings.substr(start, end - start));
    at = end;
  }
  for (const std::string& tag : tags) {
    queries.push_back(Query{Lookup::kFindTag, "SKIP", tag});
    queries.push_back(Query{Lookup::kFindTagValue, "Priv", tag});
  }
  return queries;
}

std::vector<Query> parseQueries(std::string_view text) {
  std::vector<Query> queries;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    std::string_view rest = line.substr(1);
    size_t blank = rest.find(' ');
    std::string_view key = rest.substr(0, blank);
    std::string_view tag = blank == std::string_view::npos ? "" : rest.substr(blank + 1);
    queries.push_back(Query{lookupFor(static_cast<unsigned char>(line[0])),
                            std::string(key.substr(0, kLongestKey)), std::string(tag)});
  }
  return queries;
}

// One lookup's answer: the result and, when found, the value.
struct Answer {
  int result;
  std::string value;
  bool operator==(const Answer& other) const {
    return result == other.result && (result != 0 || value == other.value);
  }
};

Answer ask(SettingsFile* settings, const Query& query) {
  switch (query.kind) {
    case Lookup::kFindValue:
      return Answer{settings->findValue(query.key) ? 0 : 1, settings->value()};
    case Lookup::kFindTagValue: {
      std::optional<std::string> level = tagValue(settings, query.key, query.tag);
      return Answer{level ? 0 : 1, level.value_or(std::string())};
    }
    case Lookup::kFindTag:
      return Answer{tagMatches(settings, query.key, query.tag) ? 0 : 1, {}};
    case Lookup::kGetValue:
      break;
  }
  // getValue: the destination holds the value or the fallback.
  std::string destination = "stale";
  bool found = settings->getValue(&destination, query.key, query.tag);
  PLOVIX_REQUIRE(destination == (found ? settings->value() : query.tag));
  return Answer{found ? 0 : 1, destination};
}

Answer askReference(ReferenceSettings* reference, const Query& query) {
  switch (query.kind) {
    case Lookup::kFindTagValue:
      return Answer{reference->findTagValue(query.key, query.tag), reference->value()};
    case Lookup::kFindTag:
      return Answer{reference->findTag(query.key, query.tag), {}};
    case Lookup::kFindValue:
    case Lookup::kGetValue:
      break;
  }
  return Answer{reference->findValue(query.key), reference->value()};
}

// Asks `query` of the object that answers every lookup in input order and
// checks the answer; returns it for the later passes.
Answer checkQuery(const Query& query, SettingsFile* settings, ReferenceSettings* reference) {
  Answer answer = ask(settings, query);
  PLOVIX_REQUIRE(answer.result == 0 || answer.result == 1);
  if (answer.result == 0) PLOVIX_REQUIRE(answer.value.size() <= kLongestValue);
  PLOVIX_REQUIRE(ask(settings, query) == answer);
  PLOVIX_REQUIRE(askReference(reference, query) == answer);
  return answer;
}

}  // namespace
}  // namespace plovix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace plovix;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  FuzzParts parts = splitFuzzInput(input);
  std::string_view bytes = parts.first;
  std::vector<Query> queries = parts.separated ? parseQueries(parts.second) : programQueries(bytes);

  SettingsFile settings{std::string(bytes)};
  ReferenceSettings reference(bytes);
  std::vector<Answer> answers;
  for (const Query& query : queries) answers.push_back(checkQuery(query, &settings, &reference));

  // No answer depends on the lookups before it: a second object asks in
  // reverse order, so its rule lists are read at other moments.
  SettingsFile reverse{std::string(bytes)};
  for (size_t i = queries.size(); i-- > 0;) PLOVIX_REQUIRE(ask(&reverse, queries[i]) == answers[i]);
  return 0;
}
