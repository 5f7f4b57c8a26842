#include "output/area_numbers.h"

#include <algorithm>
#include <utility>

#include "text/byte_classes.h"
#include "text/decimal.h"
#include "text/message_text.h"

namespace plovix {

namespace {

// More digits than this could overflow once the run counts on from them;
// no BBS numbers its areas anywhere near.
constexpr size_t kMostDigits = 18;

// The words of `line`, split at blanks.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && isSpaceByte(static_cast<unsigned char>(line[at]))) ++at;
    size_t start = at;
    while (at < line.size() && !isSpaceByte(static_cast<unsigned char>(line[at]))) ++at;
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

// `word` as a number: an optional minus sign and at most kMostDigits digits.
bool parseNumber(std::string_view word, int64_t* number) {
  bool negative = !word.empty() && word[0] == '-';
  if (negative) word.remove_prefix(1);
  if (word.empty() || word.size() > kMostDigits) return false;
  int64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *number = negative ? -value : value;
  return true;
}

std::string lineWord(size_t line) {
  std::string text("line ");
  appendDecimal(&text, static_cast<int64_t>(line));
  return text;
}

}  // namespace

Status AreaNumbers::parse(std::string_view text, std::unique_ptr<AreaNumbers>* result) {
  auto book = std::make_unique<AreaNumbers>();
  std::unordered_map<int64_t, size_t> numberLines;
  std::vector<size_t> tagLines;
  size_t lineNumber = 0;
  while (!text.empty()) {
    size_t end = std::min(text.find('\n'), text.size());
    std::vector<std::string_view> words = wordsOf(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    ++lineNumber;
    if (words.empty()) continue;
    std::string tag(words[0]);
    if (words.size() == 1) {
      return Status::failure("tag " + quotedContent(tag) + " has no number").atLine(lineNumber);
    }
    auto [place, isNew] = book->index_.emplace(foldedText(tag), book->tags_.size());
    if (!isNew) {
      return Status::failure("tag " + quotedContent(tag) + " is given again; the first is on " +
                             lineWord(tagLines[place->second]))
          .atLine(lineNumber);
    }
    NumberedTag entry{tag, {}, 0};
    for (size_t i = 1; i < words.size(); ++i) {
      int64_t number = 0;
      if (!parseNumber(words[i], &number)) {
        return Status::failure("\"" + quotedContent(words[i]) + "\" is not a number")
            .atLine(lineNumber);
      }
      auto [first, unique] = numberLines.emplace(number, lineNumber);
      if (!unique) {
        return Status::failure("number " + quotedContent(words[i]) +
                               " is given again; the first is on " + lineWord(first->second))
            .atLine(lineNumber);
      }
      entry.numbers.push_back(number);
      book->highest_ = book->any_ ? std::max(book->highest_, number) : number;
      book->any_ = true;
    }
    book->tags_.push_back(std::move(entry));
    tagLines.push_back(lineNumber);
  }
  book->startedEmpty_ = book->tags_.empty();
  *result = std::move(book);
  return Status();
}

int64_t AreaNumbers::numberFor(std::string_view tag, int64_t firstNumber) {
  auto [place, isNew] = index_.emplace(foldedText(tag), tags_.size());
  if (isNew) tags_.push_back(NumberedTag{std::string(tag), {}, 0});
  NumberedTag& entry = tags_[place->second];
  if (entry.used < entry.numbers.size()) return entry.numbers[entry.used++];
  int64_t number = any_ ? std::max(highest_ + 1, firstNumber) : firstNumber;
  highest_ = number;
  any_ = true;
  entry.numbers.push_back(number);
  ++entry.used;
  new_.push_back(NewNumber{entry.tag, number});
  return number;
}

std::vector<size_t> AreaNumbers::byFirstNumber() const {
  std::vector<size_t> order(tags_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return tags_[a].numbers.front() < tags_[b].numbers.front();
  });
  return order;
}

std::vector<std::string> AreaNumbers::lines() const {
  std::vector<std::string> lines;
  for (size_t i : byFirstNumber()) {
    const NumberedTag& entry = tags_[i];
    std::string line(entry.tag);
    for (int64_t number : entry.numbers) {
      line.push_back(' ');
      appendDecimal(&line, number);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<NumberedTag> AreaNumbers::freeNumbers() const {
  std::vector<NumberedTag> free;
  visitFreeNumbers([&free](const std::string& tag, const int64_t* numbers, size_t count) {
    free.push_back(NumberedTag{tag, std::vector<int64_t>(numbers, numbers + count), 0});
  });
  return free;
}

void AreaNumbers::visitFreeNumbers(
    const std::function<void(const std::string& tag, const int64_t* numbers, size_t count)>& visit)
    const {
  for (size_t i : byFirstNumber()) {
    const NumberedTag& entry = tags_[i];
    if (entry.used == entry.numbers.size()) continue;
    visit(entry.tag, entry.numbers.data() + entry.used, entry.numbers.size() - entry.used);
  }
}

}  // namespace plovix
