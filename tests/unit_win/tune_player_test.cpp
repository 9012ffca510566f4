// The tune files in the temporary folder (which are ours, which a start removes) and the tune
// player's completion notices, with MCI as Wine gives it without a sound device: a play never
// ends by itself, and a play over a play notifies "aborted" for the first.
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "park/runtime/win32/tune_player.h"

namespace {

using park::win32::IsTuneFileName;
using park::win32::TuneFiles;
using park::win32::TunePlayer;

constexpr char kTune[] = "main_tune.mid";

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void Touch(const std::wstring& path) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  CloseHandle(f);
}

// A temporary folder of the test's own: GetTempPathW reads TMP first.
class TempFolder : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t base[MAX_PATH + 1];
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, base), 0u);
    GetEnvironmentVariableW(L"TMP", saved_, MAX_PATH);
    folder_ = std::wstring(base) + L"tune_files_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    SetEnvironmentVariableW(L"TMP", folder_.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"TMP", saved_[0] ? saved_ : nullptr);
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder_ + L"*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
      do DeleteFileW((folder_ + found.cFileName).c_str());
      while (FindNextFileW(h, &found));
      FindClose(h);
    }
    RemoveDirectoryW(folder_.c_str());
  }
  std::wstring Own(const std::wstring& tail) const {
    return folder_ + L"mirako_" + std::to_wstring(GetCurrentProcessId()) + L"_" + tail;
  }
  std::wstring folder_;
  wchar_t saved_[MAX_PATH] = {};
};

TEST(TuneFileNames, OnlyTheExactNameOfAnAssetWrittenOutIsOurs) {
  struct Case {
    const wchar_t* name;
    bool ours;
  } cases[] = {
      {L"mirako_1234_main_tune.mid", true},
      {L"mirako_4294967295_main_tune.mid", true},
      {L"mirako__main_tune.mid", false},            // no process id
      {L"mirako_12a4_main_tune.mid", false},
      {L"mirako_12345678901_main_tune.mid", false},  // longer than any process id
      {L"mirako_1234main_tune.mid", false},
      {L"mirako_1234_", false},
      {L"mirako_1234_notes.txt", false},              // not an asset of ours
      {L"mirako_1234_MAIN_TUNE.MID", false},          // the resource, spelt otherwise
      {L"mirako_1234_main.tune.mid", false},
      {L"mirako_1234_main_tune.mid.bak", false},
      {L"Mirako_1234_main_tune.mid", false},
      {L"xmirako_1234_main_tune.mid", false},
      {L"mirako_tune1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTuneFileName(c.name), c.ours) << std::string(c.name, c.name + wcslen(c.name));
}

TEST_F(TempFolder, AStartRemovesWhatEndedParksLeftAndNothingElse) {
  const std::wstring leftover = folder_ + L"mirako_1_main_tune.mid";
  const std::wstring reusedId = Own(L"main_tune.mid");  // a park that had this process's id before
  const std::vector<std::wstring> foreign = {folder_ + L"mirako_1_notes.txt", folder_ + L"mirako_x_main_tune.mid",
                                             folder_ + L"mirako_1_MAIN_TUNE.MID.tmp"};
  for (const auto& f : foreign) Touch(f);
  Touch(leftover);
  Touch(reusedId);
  TuneFiles::RemoveLeftovers();
  EXPECT_FALSE(Exists(leftover));
  EXPECT_FALSE(Exists(reusedId));
  for (const auto& f : foreign) EXPECT_TRUE(Exists(f));

  // A running park's file stays, whole, and goes when that park ends.
  TuneFiles running;
  const std::wstring file = running.FileFor(kTune);
  ASSERT_EQ(file, reusedId);
  Touch(leftover);
  TuneFiles::RemoveLeftovers();
  EXPECT_FALSE(Exists(leftover));
  EXPECT_TRUE(Exists(file));
  // As MCI opens it for the next play.
  HANDLE reader = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_GT(GetFileSize(reader, nullptr), 0u);
  CloseHandle(reader);
  running.DeleteAll();
  EXPECT_FALSE(Exists(file));
}

// The window that tunes notify: it hands their notices to the player, and keeps what came.
struct NoticeWindow {
  TunePlayer player;
  std::vector<std::pair<WPARAM, LPARAM>> notices;
  HWND hwnd = nullptr;

  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == MM_MCINOTIFY) {
      auto* self = reinterpret_cast<NoticeWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
      self->notices.emplace_back(wp, lp);
      self->player.Notified(wp, lp, h);
      return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
  }
  NoticeWindow() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TuneNoticeTest";
    RegisterClassExW(&wc);
    hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~NoticeWindow() {
    player.Stop();
    DestroyWindow(hwnd);
  }
  // What reaches the window now: MCI posts at once here.
  std::vector<std::pair<WPARAM, LPARAM>> Pump() {
    notices.clear();
    MSG m;
    while (PeekMessageW(&m, hwnd, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    return notices;
  }
};

TEST_F(TempFolder, OnlyTheEndOfTheOpenTunePlaysItAgain) {
  TuneFiles files;
  NoticeWindow w;
  w.player.Start(files, kTune, w.hwnd);
  ASSERT_TRUE(w.player.Playing());
  ASSERT_NE(w.player.Device(), 0u);
  EXPECT_TRUE(w.Pump().empty());
  const LPARAM open = w.player.Device();
  struct Case {
    WPARAM status;
    LPARAM device;
    bool playsAgain;  // seen as the "aborted" notice of the play it replaces
  } cases[] = {
      {MCI_NOTIFY_SUCCESSFUL, open + 1, false},
      {MCI_NOTIFY_ABORTED, open, false},
      {MCI_NOTIFY_SUCCESSFUL, open, true},
  };
  for (const Case& c : cases) {
    w.player.Notified(c.status, c.device, w.hwnd);
    const auto after = w.Pump();
    const std::vector<std::pair<WPARAM, LPARAM>> replaced = {{MCI_NOTIFY_ABORTED, open}};
    EXPECT_EQ(after, c.playsAgain ? replaced : decltype(after){}) << "status " << c.status << " device " << c.device;
  }
}

TEST_F(TempFolder, TheEndOfAStoppedTuneDoesNotRestartTheNext) {
  TuneFiles files;
  NoticeWindow w;
  w.player.Start(files, kTune, w.hwnd);
  ASSERT_TRUE(w.player.Playing());
  // The tune ended just before it was stopped: its notice waits in the queue.
  PostMessageW(w.hwnd, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(w.player.Device()));
  w.player.Stop();
  w.player.Start(files, kTune, w.hwnd);  // MCI gives it the same device id again
  ASSERT_TRUE(w.player.Playing());
  EXPECT_TRUE(w.Pump().empty()) << "a notice of the stopped tune reached the window";
  // The next tune is still the one first played: a play over it would notify "aborted".
  w.player.Stop();
  EXPECT_TRUE(w.Pump().empty());
}

}  // namespace
