// Runs a program and writes what it cost to a file: the whole-run benchmarks
// time the program and its floor through it.
//
// GNU time gives CPU seconds to two places, so a run of a few hundredths of a
// second reads 0.01 or 0.02 and a ratio of two such figures swings by half.
// This reads the child's use from wait4(), which the kernel keeps in
// microseconds, and the wall time from the monotonic clock. Being a small
// process, it adds no pages of its own to the child's peak memory.
//
// Usage: plovix_time_child REPORT PROGRAM [ARGUMENT...]
// Writes one line to REPORT: wall, user and system seconds (to the
// microsecond) and the peak resident memory in KiB. Standard input, output
// and error are the program's. Exits with the program's status; 127 when it
// could not be run, 128 + the signal's number when a signal ended it.

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

double seconds(const timespec& time) { return time.tv_sec + time.tv_nsec / 1e9; }

double seconds(const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: plovix_time_child REPORT PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) {
    std::perror("plovix_time_child");
    return 127;
  }
  timespec end{};
  clock_gettime(CLOCK_MONOTONIC, &end);
  std::FILE* report = std::fopen(argv[1], "w");
  if (report == nullptr) {
    std::perror(argv[1]);
    return 127;
  }
  std::fprintf(report, "%.6f %.6f %.6f %ld\n", seconds(end) - seconds(start),
               seconds(usage.ru_utime), seconds(usage.ru_stime), usage.ru_maxrss);
  if (std::fclose(report) != 0) return 127;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
