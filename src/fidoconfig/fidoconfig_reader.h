#ifndef PLOVIX_FIDOCONFIG_FIDOCONFIG_READER_H_
#define PLOVIX_FIDOCONFIG_FIDOCONFIG_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "area/area_reader.h"
#include "fidoconfig/config_walker.h"
#include "fidoconfig/file_area_statement.h"
#include "fidoconfig/husky_state.h"
#include "os/env.h"
#include "text/cp437_from_utf8.h"

namespace plovix {

// Reads the FileArea lines of a Husky configuration, as htick sees them, in
// two passes: the first finds every line the library would refuse before
// anything is written; the second hands out the areas that store files,
// one at a time.
class FidoconfigReader : public AreaReader {
 public:
  // Reads the configuration `name` through `opener`, which must outlive the
  // reader; `environment` answers for the [NAME]s no set line defines.
  FidoconfigReader(Env* opener, std::string name,
                   EnvironmentLookup environment = processEnvironment);

  // Takes the descriptions as written in `charset`, converted to code page
  // 437 as they are read (code page 437 unless told).
  void setCharset(Charset charset) { charset_ = charset; }

  // The first pass over the whole configuration. Fails when the file
  // itself cannot be opened.
  Status check();
  // What the first pass found, in the order it was met.
  const std::vector<ConfigProblem>& problems() const { return problems_; }
  // Whether htick would refuse the configuration: a run must fail.
  bool refused() const;
  // The files the first pass opened, the configuration first.
  const std::vector<std::string>& fileNames() const { return fileNames_; }
  const std::vector<FileIdentity>& fileIdentities() const { return identities_; }
  // FileArea lines of taken branches, and those among them that store no
  // files, counted by the first pass.
  size_t fileAreaLines() const { return fileAreaLines_; }
  size_t passthroughAreas() const { return passthroughAreas_; }

  // Starts the second pass; fails when the configuration cannot be opened
  // again.
  Status start();

  bool nextAreaTag(AreaDefinition* area) override;
  void skipRestOfLine() override {}
  void readRestOfArea(AreaDefinition* area) override;
  // A read failed, or the configuration changed after the first pass so
  // that the library would now refuse it.
  bool readError() const override;
  // The first refused line, of the second pass once it has started, else
  // of the first; null when there is none.
  const ConfigProblem* firstRefusal() const;
  // "FILE:LINE" of `problem`, one of this reader's.
  std::string placeOf(const ConfigProblem& problem) const;
  // `problem`, one of this reader's, as a failure in its file at its line.
  Status statusOf(const ConfigProblem& problem) const;
  int areaFile() const override { return statement_.file; }
  size_t areaLine() const override { return statement_.line; }
  size_t areaOrder() const override { return statement_.order + 1; }
  // Starts the second pass anew.
  bool rewind() override { return start().ok(); }

 private:
  // What one statement is for the areas.
  enum class Kind { kOther, kArea, kBadArea, kRefused };
  // Reads `statement`; the description of an area is put together only
  // `withDescription`.
  Kind take(ConfigWalker* walker, const ConfigStatement& statement, bool withDescription);
  // A walker over the configuration from its start, in `walker`; fails
  // when it cannot be opened or is no regular file.
  Status openWalker(std::unique_ptr<ConfigWalker>* walker);
  // Reads the configuration again and notes in `found` every area whose
  // name (among those with a hash in `twice`) came before.
  void findNamesGivenAgain(const std::vector<uint64_t>& twice, ConfigWalker* found);
  // Reads a statement that is not about file areas themselves.
  void takeOther(ConfigWalker* walker, const ConfigStatement& statement, std::string_view keyword,
                 std::string_view rest);

  Env* opener_;
  std::string name_;
  Charset charset_ = Charset::kCp437;
  EnvironmentLookup environment_;
  std::vector<ConfigProblem> problems_;
  bool refused_ = false;
  std::vector<std::string> fileNames_;
  std::vector<FileIdentity> identities_;
  size_t fileAreaLines_ = 0;
  size_t passthroughAreas_ = 0;

  std::unique_ptr<ConfigWalker> walker_;
  ConfigStatement statement_{0, 0, 0, {}};
  HuskyState state_;
  FileAreaStatement area_;
};

}  // namespace plovix

#endif  // PLOVIX_FIDOCONFIG_FIDOCONFIG_READER_H_
