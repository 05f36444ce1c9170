/*
 * Starts a program by fork and execve with its two outputs sent to files, and collects its exit
 * status. Because files and not pipes take the output, the child can write any amount while the
 * parent merely waits. RunProgram does the whole round: construct, wait, then read the files.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace testsupport {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
  const std::string out = files_.Native("out");
  const std::string err = files_.Native("err");
  // Everything the child needs is made before the fork: after it only async-signal-safe calls.
  std::vector<std::string> strings = {program};
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // Pointers are taken only once strings is complete, since a later insertion could move the texts
  // and leave argv dangling. The same holds for variables and envp below.
  for (std::string& text : strings) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables(environment);
  for (char** variable = environ; *variable != nullptr; ++variable)
    variables.emplace_back(*variable);
  std::vector<char*> envp;
  for (std::string& text : variables) envp.push_back(text.data());
  envp.push_back(nullptr);
  const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (outFd < 0 || errFd < 0) throw std::runtime_error("ChildProcess: output files");
  pid_ = fork();
  if (pid_ == 0) {
    // The test's own held-back signals must not reach the program held back.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The copies made by dup2 do not carry O_CLOEXEC, so descriptors 1 and 2 survive execve while
    // outFd and errFd close themselves.
    dup2(outFd, 1);
    dup2(errFd, 2);
    // Earlier variables win: the extra ones come first in envp.
    execve(program.c_str(), argv.data(), envp.data());
    // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied from
    // the parent; Wait then returns 127, as a shell reports a command not found.
    _exit(127);
  }
  close(outFd);
  close(errFd);
  if (pid_ < 0) throw std::runtime_error("ChildProcess: fork");
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    Wait();
  }
}

void ChildProcess::Signal(int signal) const { kill(pid_, signal); }

int ChildProcess::Wait() {
  int status = 0;
  // A signal handled by this process can interrupt the wait, which is then simply taken up again.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Tells the destructor that the child is already reaped, so it neither kills nor waits.
  pid_ = -1;
  // A child ended by SIGKILL, signal 9, gives 128 + 9 = 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment) {
  ChildProcess child(program, arguments, environment);
  // Waiting comes first so that both files are complete when read; their texts are taken before
  // child and its temporary tree go.
  const int status = child.Wait();
  return {status, child.Output(), child.Errors()};
}

}  // namespace testsupport
