#include "check/colour_words.h"

#include "check/word_distance.h"
#include "text/text_match.h"

namespace plovix {

namespace {

// What the BBS's display-file compiler takes between the brackets of a
// colour token; any other word there is not a colour.
constexpr std::string_view kColourWords[] = {
    "black",    "blue",      "green",      "cyan",      "red",       "magenta",
    "brown",    "gray",      "grey",       "lightgray", "lightgrey", "darkgray",
    "darkgrey", "lightblue", "lightgreen", "lightcyan", "lightred",  "lightmagenta",
    "yellow",   "white",     "on",         "blink",     "bright",    "steady",
};

}  // namespace

bool isColourWord(std::string_view word) {
  for (std::string_view known : kColourWords) {
    if (equalsFolded(word, known)) return true;
  }
  return false;
}

std::string_view nearestColourWord(std::string_view word) {
  // Short words are close to too many others to guess from.
  if (word.size() < 3 || word.size() > 40) return {};
  size_t allowed = word.size() >= 5 ? 2 : 1;
  std::string_view best;
  size_t bestDistance = allowed + 1;
  for (std::string_view known : kColourWords) {
    if (word.size() + bestDistance <= known.size() || known.size() + bestDistance <= word.size()) {
      continue;
    }
    size_t distance = editDistance(word, known);
    if (distance < bestDistance) {
      best = known;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace plovix
