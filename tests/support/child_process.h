#pragma once
// A program run as a child process with extra environment variables, its standard output and
// error output kept in files of a temporary tree. Use from one thread.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "support/temp_tree.h"

namespace testsupport {

class ChildProcess {
 public:
  // Starts program with arguments; environment holds "NAME=value" texts added to this process's.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment);
  ~ChildProcess();  // kills a child still running and waits for it
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Signal(int signal) const;
  // Waits for the end: the exit status, or 128 plus the signal that ended it.
  int Wait();
  std::string Output() const { return files_.Read("out"); }
  std::string Errors() const { return files_.Read("err"); }

 private:
  TempTree files_;
  pid_t pid_ = -1;
};

// Runs program to its end: the exit status and the two outputs.
struct ProgramRun {
  int status;
  std::string output;
  std::string errors;
};
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment);

}  // namespace testsupport
