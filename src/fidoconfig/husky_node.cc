/*
 * Keeps the node's addresses and links, and answers which links an address or a mask names.
 * addLink and setAka pass each change of a link's Aka through index, which keeps its text, its key
 * and the map to the first link in step and drops remembered answers, so findLink and
 * linksMatching speak for the links as they stand. An area's subscribe calls need
 * startSubscriptions before them; they tell a repeated link from a new one.
 */
#include "fidoconfig/husky_node.h"

#include <algorithm>

#include "fidoconfig/husky_wildcard.h"
#include "text/message_text.h"
#include "text/text_match.h"

namespace plovix {

namespace {

std::string_view firstWord(std::string_view rest) {
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  size_t end = rest.find_first_of(" \t", start);
  return rest.substr(start, end == std::string_view::npos ? end : end - start);
}

}  // namespace

Status HuskyNode::addAddress(std::string_view rest) {
  std::string_view word = firstWord(rest);
  if (word.empty()) return Status::failure("Address has no address after it");
  FtnAddress address;
  if (!parseFtnAddress(word, &address)) {
    return Status::failure("Address " + quotedContent(word) + " is not a valid address");
  }
  addresses_.push_back(address);
  return Status();
}

bool HuskyNode::isOurs(std::string_view text) const {
  FtnAddress address;
  // The result can be ignored: unreadable text compares as 0:0/0, which addAddress never stores,
  // since zone and net must be at least 1.
  parseFtnAddress(text, &address);
  return std::find(addresses_.begin(), addresses_.end(), address) != addresses_.end();
}

Status HuskyNode::addLink(std::string_view rest) {
  if (firstWord(rest).empty()) return Status::failure("Link has no name after it");
  describingDefaults_ = false;
  // The link gets a copy, so defaults changed later do not reach it.
  links_.push_back(hasDefaults_ ? defaultsAka_ : FtnAddress());
  index(links_.size() - 1, links_.back());
  return Status();
}

Status HuskyNode::linkDefaults(std::string_view rest) {
  size_t start = rest.find_first_not_of(" \t");
  std::string_view word = start == std::string_view::npos ? std::string_view() : rest.substr(start);
  if (word.empty() || equalsFolded(word, "begin")) {
    describingDefaults_ = true;
    hasDefaults_ = true;
  } else if (equalsFolded(word, "end")) {
    describingDefaults_ = false;
  } else if (equalsFolded(word, "destroy")) {
    describingDefaults_ = false;
    hasDefaults_ = false;
    // Without this reset a point would outlive the defaults: after 1:2/3.7, a new begin with Aka
    // 1:2/9 would give 1:2/9.7.
    defaultsAka_ = FtnAddress();
  } else {
    return Status::failure("LinkDefaults takes only begin, end or destroy");
  }
  return Status();
}

Status HuskyNode::setAka(std::string_view rest) {
  if (!describingDefaults_ && links_.empty()) {
    return Status::failure("Aka before any Link: there is no link to give it to");
  }
  // The new Aka is read over the old one: a point it does not give stays.
  FtnAddress address = describingDefaults_ ? defaultsAka_ : links_.back();
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos || !parseFtnAddressOver(rest.substr(start), &address)) {
    return Status::failure("Aka " + quotedContent(firstWord(rest)) + " is not a valid address");
  }
  if (describingDefaults_) {
    defaultsAka_ = address;
  } else {
    links_.back() = address;
    index(links_.size() - 1, address);
  }
  return Status();
}

void HuskyNode::index(size_t link, const FtnAddress& address) {
  // Only the last link ever changes its Aka: when it was the first with
  // the old one, no other link has that one before it.
  if (linkTexts_.size() > link) {
    // linkKeys_ still holds the old key here, so this must come before it is overwritten below.
    auto old = firstLink_.find(linkKeys_[link]);
    if (old != firstLink_.end() && old->second == static_cast<int>(link)) firstLink_.erase(old);
  } else {
    linkTexts_.resize(link + 1);
    linkKeys_.resize(link + 1);
  }
  linkTexts_[link] = address.text();
  linkKeys_[link] = address.key();
  // emplace leaves an existing entry alone: with links 0 and 1 both at 1:2/3, the key keeps
  // leading to 0.
  firstLink_.emplace(linkKeys_[link], static_cast<int>(link));
  masks_.clear();
  lastLookup_.valid = false;
}

std::optional<int> HuskyNode::findLink(std::string_view text) const {
  // Area after area names the same uplink: the last answer is kept.
  if (lastLookup_.valid && text == lastLookup_.text) return lastLookup_.link;
  FtnAddress address;
  parseFtnAddress(text, &address);
  // Unreadable text has key 0 and so finds the first link still at 0:0/0, if there is one.
  auto found = firstLink_.find(address.key());
  std::optional<int> link;
  if (found != firstLink_.end()) link = found->second;
  lastLookup_.text.assign(text);
  lastLookup_.link = link;
  lastLookup_.valid = true;
  return link;
}

void HuskyNode::startSubscriptions() {
  if (subscribed_.size() < links_.size()) subscribed_.resize(links_.size(), 0);
  if (++subscription_ == 0) {
    // Once in four billion areas the marks start again from zero.
    std::fill(subscribed_.begin(), subscribed_.end(), 0);
    // 0 is the mark of a link never subscribed, so no area may have that number.
    subscription_ = 1;
  }
}

bool HuskyNode::subscribe(int link) {
  // `link` must be an index that existed at the last startSubscriptions, which sizes the marks.
  uint32_t& mark = subscribed_[static_cast<size_t>(link)];
  if (mark == subscription_) return false;
  mark = subscription_;
  return true;
}

const std::vector<int>& HuskyNode::linksMatching(std::string_view mask, bool orPointZero) {
  std::string key(mask);
  key.push_back(orPointZero ? '1' : '0');
  auto known = masks_.find(key);
  if (known != masks_.end()) return known->second;
  // The entry is made before compiling, so a mask that fails is remembered as naming no link. The
  // returned reference holds until addLink or setAka clears the masks.
  std::vector<int>& found = masks_[key];
  HuskyWildcard wildcard;
  if (!HuskyWildcard::compile(mask, false, &wildcard).ok()) return found;
  std::vector<bool> taken(links_.size(), false);
  for (size_t i = 0; i < links_.size(); ++i) {
    const std::string& text = linkTexts_[i];
    bool hit = wildcard.matches(text);
    if (!hit && orPointZero && links_[i].point == 0) hit = wildcard.matches(text + ".0");
    if (!hit) continue;
    // Links sharing an Aka count as the first of them: if 0 and 2 share one, both lead to 0, which
    // is added once.
    int first = firstLink_.at(linkKeys_[i]);
    if (!taken[static_cast<size_t>(first)]) {
      taken[static_cast<size_t>(first)] = true;
      found.push_back(first);
    }
  }
  return found;
}

}  // namespace plovix
