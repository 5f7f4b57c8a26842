/*
 * Decides whether a word may begin a statement of the configuration. The word is folded to lower
 * case, looked up in a sorted table by binary search and, when it is not there, looked up once
 * more without a leading "areafix" or "filefix". The table is a compile-time constant and nothing
 * is kept between calls, so they need no order. The answer is only yes or no; the words after the
 * keyword are not looked at.
 */
#include "fidoconfig/husky_keywords.h"

#include <algorithm>
#include <string>

#include "fidoconfig/config_text.h"
#include "text/byte_classes.h"

namespace plovix {

namespace {

// The library's keywords, in lower case and sorted: every statement it
// reads begins with one of them.
// Filled line by line, as a word list reads best.
// clang-format off
constexpr std::string_view kKeywords[] = {
    "accessgrp", "adddlc", "address", "addtoseen", "advancedareafix", "advisorylock",
    "advstatisticsfile", "afterunpack", "aka", "allowemptypktpwd", "allowpktaddrdiffer",
    "allowremotecontrol", "annaddrfrom", "annaddrto", "annareatag", "annexclude",
    "annfileorigin", "annfilerfrom", "annfrom", "anninclude", "annmessflags", "annorigin",
    "announcespool", "annsubj", "annto", "arcmailsize", "arcnetmail", "areafix",
    "areafixfrompkt", "areafixpwd", "areagroup", "areagroupdefaults", "areasfilenamecase",
    "areasmaxdupeage", "autoareacreatesubdirs", "autoareapause", "autocreate",
    "autocreatedefaults", "autocreatefile", "autocreateflag", "autofilecreatesubdirs",
    "autopassive", "autopause", "autosubscribe", "availlist", "badarea", "badfilesdir",
    "bbsarea", "bbspwd", "beforepack", "bundlenamestyle", "busyfiledir", "carbonaddr",
    "carbonandquit", "carboncopy", "carbondelete", "carbonexcludefwdfrom", "carbonextern",
    "carbonfrom", "carbonfromarea", "carbongroups", "carbonkeepsb", "carbonkludge",
    "carbonmove", "carbonout", "carbonreason", "carbonrule", "carbonsubj", "carbontext",
    "carbonto", "convertlongnames", "convertshortnames", "createadduplink", "createareascase",
    "createdirs", "createfwdnonpass", "dailybundles", "dailynodelist", "defarcmailsize",
    "defaultzone", "delapplieddiff", "delnotreceivedtic", "denyfwdreqaccess", "denyrescan",
    "denyuncondfwdreqaccess", "diffupdate", "disablekludgerescanned", "disablepid",
    "disabletid", "dlcdigits", "dupearea", "dupebasetype", "dupehistorydir", "echoarea",
    "echoareadefaults", "echolimit", "echomailflavour", "echotosslog", "email", "emailencoding",
    "emailfrom", "emailsubj", "excludepassthroughcarbon", "execonfile", "export",
    "fidouserlist", "filearclist", "filearea", "fileareabasedir", "fileareacreateperms",
    "fileareadefaults", "fileareaslog", "filebox", "fileboxalways", "fileboxesdir",
    "filecheckdest", "filedescname", "filedescpos", "filedescription", "filedirumask",
    "filedupelist", "fileechoflavour", "filefileumask", "filefix", "filefixfsc87subset",
    "filefixpwd", "fileldescstring", "filelist", "filelocalpwd", "filemaxdupeage",
    "filenewareaslog", "filepasslist", "filesingledescline", "flavour", "forwardpkts",
    "forwardrequests", "forwardrequesttimeout", "fromname", "fullupdate", "fwddenyfile",
    "fwddenymask", "fwdfile", "fwdmask", "fwdpriority", "grpdesc", "handle", "helpfile",
    "hptperlfile", "idlepassthrutimeout", "ignorecapword", "ignoreseen", "import", "importlog",
    "inbound", "intab", "keeptrsfiles", "keeptrsmail", "killedrequesttimeout", "killrequests",
    "kludgeareanetmail", "level", "link", "linkbundlenamestyle", "linkdefaults",
    "linkfilebasedir", "linkgrp", "linkmsgbasedir", "linkwithimportlog", "listinbound",
    "localarea", "localinbound", "location", "lockfile", "logdateformat", "logechotoscreen",
    "logfiledir", "loglevels", "logowner", "logperm", "longdirnames", "longnamelist", "magic",
    "mandatory", "manual", "maxticlinelength", "maxunpackednetmail", "mindiskfreespace",
    "msgbasedir", "msgsize", "name", "netarea", "netmailarea", "netmailextern", "netmailflag",
    "netmailflavour", "newarearefusefile", "nodelist", "nodelistdir", "nodelistformat",
    "noprocessbundles", "norules", "notic", "notvalidfilenamechars", "optgrp", "origin",
    "origininannounce", "ouraka", "outbound", "outtab", "pack", "packaka", "packer",
    "packnetmail", "packnetmailonscan", "passfileareadir", "password", "pause", "pktpwd",
    "pktsize", "processpkt", "protinbound", "public", "publicgroup", "queryreports",
    "queuefile", "readonly", "recodemsgbase", "reducedseenby", "remap", "reportrequester",
    "reportsattr", "reportto", "reqidxdir", "rescangrp", "rescanlimit", "robot", "robotnames",
    "robotorigin", "robotsarea", "route", "routefile", "routemail", "rulesdir", "savetic",
    "screenloglevels", "semadir", "sendmailcmd", "sendnotifymessages", "separatebundles",
    "seqdir", "seqoutrun", "sessionpwd", "setconsoletitle", "sortecholist", "splitdirs",
    "splitstr", "statlog", "syslogfacility", "sysop", "tearline", "tempdir", "tempinbound",
    "tempoutbound", "tickerpacktobox", "ticoutbound", "ticpwd", "tossingext", "unpack",
    "unsubscribeonareadelete", "uueechogroup", "version", "writeonly",
};
// clang-format on

bool isListed(std::string_view lower) {
  // The search relies on the table's byte order: an entry put in out of order could make itself or
  // others impossible to find. The comparison is exact, so `lower` must already be folded:
  // "Origin" would not equal the entry "origin".
  return std::binary_search(std::begin(kKeywords), std::end(kKeywords), lower);
}

}  // namespace

// The whole word must be an entry, or a robot's name plus an entry. A mere beginning of one, such
// as "orig", is refused, and so is an empty word, which is neither listed nor long enough to hold
// a robot's name.
bool isHuskyKeyword(std::string_view keyword) {
  std::string lower;
  lower.reserve(keyword.size());
  for (char c : keyword) lower.push_back(foldedByte(c));
  // The whole word is tried first because the bare "areafix" and "filefix" are entries themselves:
  // with the name cut off they would leave an empty rest, which is not listed.
  if (isListed(lower)) return true;
  // The robots' own settings: AreafixPwd is Areafix and Pwd.
  std::string_view rest(lower);
  // substr gives what there is of a shorter word, so "area" is compared as "area" and refused here
  // without a length check. Past this line the word has at least seven bytes, which the cut below
  // relies on.
  if (rest.substr(0, 7) != "areafix" && rest.substr(0, 7) != "filefix") return false;
  // Any entry may follow the robot's name, which is cut off only once. "AreafixFromName" folds to
  // "areafixfromname", which is not listed whole, and passes as "fromname"; "areafixnosuch" leaves
  // "nosuch" and fails.
  return isListed(rest.substr(7));
}

}  // namespace plovix
