#pragma once
// The batch mode run as a separate process over temporary drives: d is the source drive, g the
// target drive, both given in [Drives] of a settings file in a temporary configuration directory;
// the lock files go to a temporary runtime directory, the records of the runs to a temporary
// state directory, and a notice of a failed run to a session bus that is not there (unless a
// test starts one).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/temp_tree.h"

namespace batchtest {

// Every file below a directory, by its path relative to it, with its content; none when the
// directory does not exist.
inline std::map<std::string, std::string> FilesBelow(const std::string& directory) {
  std::map<std::string, std::string> files;
  if (!std::filesystem::exists(directory)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().lexically_relative(directory).string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

class BatchFixture : public ::testing::Test {
 protected:
  BatchFixture() {
    tree.Dir("cfg");
    tree.Dir("run");
    chmod(tree.Native("run").c_str(), 0700);
    tree.Dir("d/usr");
    tree.Dir("g");
    tree.Dir("lists");
    Settings("SrcPath=d:\\usr\\\nTrgDrive=g\n");
  }

  // The [Defaults] lines of the settings file.
  void Settings(const std::string& defaults) {
    tree.File("cfg/TROVASCO32.INI", "[Drives]\nd=" + tree.Native("d") + "\ng=" + tree.Native("g") +
                                        "\n[Defaults]\n" + defaults);
  }

  std::vector<std::string> Environment() const {
    // A UTF-8 terminal, whatever the test's own locale: the program's texts as they stand.
    return {"LC_ALL=C.UTF-8", "XDG_CONFIG_HOME=" + tree.Native("cfg"),
            "XDG_RUNTIME_DIR=" + tree.Native("run"), "XDG_STATE_HOME=" + tree.Native("state"),
            "DBUS_SESSION_BUS_ADDRESS=" + busAddress};
  }

  testsupport::ProgramRun Run(const std::vector<std::string>& arguments) const {
    return testsupport::RunProgram(TROVASCO_PROGRAM, arguments, Environment());
  }

  // A run asked to end (SIGTERM) while its update pass copies: enough large files under
  // d\usr\big that it is still copying when the request comes, once it has made that directory
  // on the target (new copies show there only once synced). The stopped run's status and outputs.
  testsupport::ProgramRun RunStoppedWhileCopying() {
    const std::string block(128 * 1024, 'x');
    for (int k = 0; k < 150; ++k) {
      tree.File("d/usr/big/f" + std::to_string(k) + ".bin", std::to_string(k) + block);
    }
    testsupport::ChildProcess run(TROVASCO_PROGRAM, {"--batch"}, Environment());
    while (!tree.Exists("g/usr/big")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.Signal(SIGTERM);
    const int status = run.Wait();
    return {status, run.Output(), run.Errors()};
  }

  // The content of the one file of the lists directory whose name ends in suffix.
  std::string ListFile(const std::string& suffix) const {
    std::vector<std::string> found;
    for (const std::string& name : tree.List("lists")) {
      if (name.ends_with(suffix)) found.push_back(name);
    }
    if (found.size() != 1) {
      ADD_FAILURE() << found.size() << " list files end in " << suffix;
      return {};
    }
    return tree.Read("lists/" + found.front());
  }

  testsupport::TempTree tree;
  std::string busAddress = "unix:path=" + tree.Native("run/no-bus");
};

}  // namespace batchtest
