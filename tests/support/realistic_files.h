#ifndef PLOVIX_TESTS_SUPPORT_REALISTIC_FILES_H_
#define PLOVIX_TESTS_SUPPORT_REALISTIC_FILES_H_

#include <string>
#include <vector>

#include "support/fake_file_system.h"

namespace plovix {

// The realistic configuration of Demo BBS (tests/data/e2e/realistic) for the
// cases that run the whole program over files held in memory.

// The bytes of `relative` below the realistic configuration's folder.
std::string realistic(const std::string& relative);

// The outputs its settings name, in the order a run opens them.
const std::vector<std::string>& realisticOutputs();

// Its settings and TTick input, with a sysop's earlier outputs, each
// holding "old NAME".
FakeFileSystem realisticFiles();

// What most cases compare after a run: its exit status and its console.
struct Outcome {
  int exitStatus;
  std::string console;
};

}  // namespace plovix

#endif  // PLOVIX_TESTS_SUPPORT_REALISTIC_FILES_H_
