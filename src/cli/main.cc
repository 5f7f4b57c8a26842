/*
 * Hands the arguments to runProgram and returns its exit status.
 */
#include "cli/program.h"

int main(int argc, char** argv) { return plovix::runProgram(argc, argv); }
