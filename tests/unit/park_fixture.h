// Shared fixture for tests of the park on the headless runtime.
//
// Each test gets:
//   - `folder`: a fresh temporary program folder on disk (host path, no trailing slash),
//     removed again after the test; MakeDir("fne"), MakeDir("tulex/xgs") and
//     WriteFile("fne/peizi.ini", bytes) fill it (relative paths with '/');
//   - `rt`: a HeadlessRuntime on that folder, with `handlers` holding every park handler
//     (RegisterParkHandlers) and the park's globals reset (ResetParkGlobals);
//   - StartPark(): loads MainWindow as the program entry does (OnMainCreated runs);
//   - log helpers: LogIndex(entry) finds an exact Log() entry, LogHas(entry) tells whether it
//     is there, LogWith(prefix) lists the entries that begin with a prefix.
// Tests that need handlers of their own add them to `handlers` (HandlerTable::Add) before
// loading a window that binds them.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "park/app/globals.h"
#include "park/app/park_app.h"
#include "park/forms/forms.h"
#include "park/runtime/headless/headless_runtime.h"

class ParkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "park_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    folder = templ;
    park::ResetParkGlobals();
    rt = std::make_unique<park::HeadlessRuntime>(folder);
    park::RegisterParkHandlers(handlers, *rt);
    rt->SetHandlers(&handlers);
  }

  void TearDown() override {
    rt.reset();
    park::ResetParkGlobals();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // Host path of a file or folder inside the program folder.
  std::string HostPath(const std::string& relative) const { return folder + "/" + relative; }

  void MakeDir(const std::string& relative) const { std::filesystem::create_directories(HostPath(relative)); }

  // Writes the bytes, making the file's folders first.
  void WriteFile(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path p = HostPath(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }

  // Loads MainWindow, as the program entry does.
  void StartPark() { rt->LoadWindow(park::forms::MainWindowDef()); }

  // Index of the first Log() entry equal to `entry` at or after `from`, or -1.
  int LogIndex(const std::string& entry, int from = 0) const {
    const auto& log = rt->Log();
    for (size_t i = static_cast<size_t>(from); i < log.size(); ++i)
      if (log[i] == entry) return static_cast<int>(i);
    return -1;
  }
  bool LogHas(const std::string& entry) const { return LogIndex(entry) >= 0; }
  std::vector<std::string> LogWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : rt->Log())
      if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
    return out;
  }

  std::string folder;
  park::HandlerTable handlers;
  std::unique_ptr<park::HeadlessRuntime> rt;
};
