/*
 * Fills an in-memory file system from fixture files, so that a missing fixture throws before any
 * run starts.
 */
#include "support/realistic_files.h"

#include "support/program_run.h"

namespace plovix {

std::string realistic(const std::string& relative) {
  return fixtureBytes("e2e/realistic/" + relative);
}

const std::vector<std::string>& realisticOutputs() {
  static const std::vector<std::string> outputs = {"netfile.ctl", "filearea.mec", "arealist.txt"};
  return outputs;
}

FakeFileSystem realisticFiles() {
  FakeFileSystem files;
  files.files["plovix.cfg"].bytes = realistic("plovix.cfg");
  files.files["ttick.cfg"].bytes = realistic("ttick.cfg");
  // The old bytes differ per output, so a case can tell a replaced file from an untouched one.
  for (const std::string& output : realisticOutputs()) files.files[output].bytes = "old " + output;
  return files;
}

}  // namespace plovix
