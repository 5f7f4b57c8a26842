/*
 * Reads the words after FileArea and after the area defaults keywords into settings, accepting and
 * refusing what the library does. readFileArea copies the inherited defaults first, then takes
 * name and path, and leaves options and links to readAreaWords; readAreaDefaults has a loop of its
 * own because masks and stray words count differently there. Both subscribe links through
 * Subscriptions, which keeps the node's marks and the settings' list in step.
 */
#include "fidoconfig/file_area_statement.h"

#include <optional>

#include "fidoconfig/config_text.h"
#include "text/byte_classes.h"
#include "text/message_text.h"
#include "text/text_match.h"

namespace plovix {

namespace {

// The links one area line subscribes, in the library's order.
class Subscriptions {
 public:
  // The inherited links are marked first, so that naming one again on the line does not list it
  // twice. The settings must therefore hold their inherited links before this is built.
  Subscriptions(AreaSettings* settings, HuskyNode* node) : settings_(settings), node_(node) {
    node->startSubscriptions();
    for (int link : settings->downlinks) node->subscribe(link);
  }
  // Subscribes `link`; false when it was already (the library only warns).
  bool add(int link) {
    if (!node_->subscribe(link)) return false;
    settings_->downlinks.push_back(link);
    return true;
  }

 private:
  AreaSettings* settings_;
  HuskyNode* node_;
};

Status noLinks(std::string_view word) {
  return Status::failure("no links like \"" + quotedContent(word) +
                         "\": no Link has that Aka, and the library refuses an area naming it");
}

// Reads the options, links and masks of a FileArea line from `word` on.
Status readAreaWords(std::string_view word, bool have, AreaKind kind, AreaWords* words,
                     HuskyNode* node, bool withDescription, AreaSettings* settings) {
  Subscriptions links(settings, node);
  while (have) {
    if (word[0] == '-') {
      Status read = readAreaOption(word.substr(1), kind, *node, withDescription, words, settings);
      if (!read.ok()) return read;
      have = words->next(&word);
      continue;
    }
    if (!isLinkWord(word)) return Status::failure("stray word " + quotedContent(word));
    bool added = false;
    bool mask = word.find('*') != std::string_view::npos;
    if (mask) {
      // add() stands first in the expression so that it runs for every link; the other way round,
      // `||` would skip it after the first new one.
      for (int link : node->linksMatching(word, true)) added = links.add(link) || added;
    } else {
      std::optional<int> link = node->findLink(word);
      if (!link) return noLinks(word);
      links.add(*link);
      // True even if the link was subscribed before: only a mask can end up with nothing added.
      added = true;
    }
    // Link options follow a link. After a mask that subscribed no new link
    // the library takes every word with a dash as one, whatever it is.
    while ((have = words->next(&word)) && word[0] == '-') {
      if (added && !isLinkOption(word)) break;
    }
  }
  return Status();
}

}  // namespace

// Gives an empty view when there is no word, and leaves quotes on, which readFileArea takes off.
std::string_view fileAreaWord(std::string_view rest) {
  AreaWords words(rest);
  std::string_view name;
  words.next(&name);
  return name;
}

Status readFileArea(std::string_view rest, const FileAreaStart& start, HuskyNode* node,
                    bool withDescription, FileAreaStatement* area) {
  AreaWords words(rest);
  std::string_view name;
  if (!words.next(&name)) return Status::failure("FileArea has no name");
  // The size test keeps a name that is a single quote character from counting as its own closing
  // quote.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    name = name.substr(1, name.size() - 2);
  }
  area->name.assign(name);
  area->path.clear();
  AreaSettings& settings = area->settings;
  settings.passthrough = start.defaults->passthrough;
  settings.subscribing = start.defaults->subscribing;
  // `area` is reused from line to line, so each field is set anew. A description in
  // `start.defaults` is not inherited; only `start.echoDescription` can fill in.
  settings.hasDescription = false;
  settings.description.clear();
  // The library subscribes the area to as many of the FileAreaDefaults'
  // links as its defaults have; past those it would read what memory holds.
  size_t count = start.defaults->downlinks.size();
  settings.downlinks.clear();
  if (count > 0) {
    if (start.linksFrom == nullptr || count > start.linksFrom->downlinks.size()) {
      return Status::failure(
          "the group's defaults have more links than the EchoAreaDefaults: "
          "the library takes the area's links from memory past them");
    }
    // The defaults give only the number, the links come from `linksFrom`: with 2 links in the
    // defaults and 5 there, the area gets the first 2 of the 5.
    settings.downlinks.assign(start.linksFrom->downlinks.begin(),
                              start.linksFrom->downlinks.begin() + static_cast<long>(count));
  }
  std::string_view word;
  bool have = words.next(&word);
  if (!have) {
    if (settings.passthrough) {
      return Status::failure(
          "FileArea with a name alone under passthrough defaults: the library "
          "reads past the end of its line here");
    }
    return Status::failure("FileArea has no path");
  }
  if (equalsFolded(word, "passthrough")) {
    settings.passthrough = true;
    have = words.next(&word);
  } else {
    // A word is a path if it has a slash with no blank before it. Under passthrough defaults too,
    // a first word such as 2:5020/1 is taken as the path, while one without a slash stays in
    // `word` and is read below as an option or link.
    size_t stop = 0;
    while (stop < word.size() && word[stop] != '/' &&
           !isSpaceByte(static_cast<unsigned char>(word[stop])))
      ++stop;
    if (stop < word.size() && word[stop] == '/') {
      if (withDescription) {
        area->path.assign(word);
        if (start.kind == AreaKind::kFile && word.back() != '/') area->path.push_back('/');
      }
      have = words.next(&word);
    } else if (!settings.passthrough) {
      return Status::failure("FileArea path " + quotedContent(word) + " has no /");
    }
  }
  Status read = readAreaWords(word, have, start.kind, &words, node, withDescription, &settings);
  if (!read.ok()) return read;
  area->passthrough = settings.passthrough;
  area->description.clear();
  // The flag decides, not the text, so the area's own description wins over the echo one even when
  // empty.
  if (settings.hasDescription) {
    area->description.swap(settings.description);
  } else if (start.echoDescription != nullptr && withDescription) {
    area->description = *start.echoDescription;
  }
  return Status();
}

Status readAreaDefaults(std::string_view rest, AreaKind kind, HuskyNode* node,
                        AreaSettings* settings) {
  size_t first = rest.find_first_not_of(" \t");
  // Any first word beginning with "off", in any case, ends the reading here and leaves `settings`
  // as the caller passed them.
  if (first == std::string_view::npos || startsWithFolded(rest.substr(first), "off")) {
    return Status();
  }
  AreaWords words(rest);
  Subscriptions links(settings, node);
  Status stray;
  std::string_view word;
  bool have = words.next(&word);
  while (have) {
    if (equalsFolded(word, "passthrough")) {
      settings->passthrough = true;
    } else if (word[0] == '-') {
      Status read = readAreaOption(word.substr(1), kind, *node, true, &words, settings);
      if (!read.ok()) return read;
    } else if (isLinkWord(word) && word.find('*') != std::string_view::npos) {
      // Here a mask takes no link options: the words after it are the
      // defaults' own options.
      for (int link : node->linksMatching(word, false)) links.add(link);
    } else if (isLinkWord(word)) {
      std::optional<int> link = node->findLink(word);
      if (!link) return noLinks(word);
      links.add(*link);
      // The loop stops on a word not yet handled, so `continue` must skip the next() at the
      // bottom, which would lose it.
      while ((have = words.next(&word)) && isLinkOption(word)) {
      }
      continue;
    } else if (stray.ok()) {
      // The library goes on after a stray word but refuses the file.
      stray = Status::failure("stray word " + quotedContent(word));
    }
    have = words.next(&word);
  }
  return stray;
}

}  // namespace plovix
