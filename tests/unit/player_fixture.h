// Fixture for the lesson player tests: a program folder with an intro movie and lesson
// folders of real movie files, a stand-in start window, and a runtime whose movie and
// file search can be scripted where a case needs exact frame numbers or odd names.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "park/app/globals.h"
#include "park/movie/builtin_player.h"
#include "park_fixture.h"
#include "swf_fixture.h"

namespace player_test {

inline const std::string kWelcome = "欢迎宝贝们进入@Mirako学习乐园@V3.98";

// A movie that answers what the test says.
class ScriptedMovie : public park::MovieControl {
 public:
  void SetMovie(const std::string& p) override {
    path = p;
    playing = true;
    current = 0;
  }
  void SetLoop(bool loop) override { loopWrites.push_back(loop); }
  int TotalFrames() override { return total; }
  void Play() override { playing = true; }
  void Stop() override { playing = false; }
  int CurrentFrame() override { return current; }
  bool IsPlaying() override { return playing; }

  std::string path;
  bool playing = false;
  int current = 0, total = 0;
  std::vector<bool> loopWrites;
};

class ScriptedFileNames : public park::FileSearchHandle {
 public:
  explicit ScriptedFileNames(std::vector<std::string> names) : names_(std::move(names)) {}
  std::string Next() override { return at_ < names_.size() ? names_[at_++] : std::string(); }

 private:
  std::vector<std::string> names_;
  size_t at_ = 0;
};

class ScriptedRuntime : public park::HeadlessRuntime {
 public:
  using HeadlessRuntime::HeadlessRuntime;
  park::MovieControl* Movie(const std::string& window, const std::string& control) override {
    if (window == "PlayerWindow" && control == "Flash播放器1" && IsLoaded(window)) return &movie;
    return HeadlessRuntime::Movie(window, control);
  }
  std::unique_ptr<park::FileSearchHandle> FindFiles(const std::string& pattern) override {
    patterns.push_back(pattern);
    movieAtSearch = movie.path;
    if (fileNames) return std::make_unique<ScriptedFileNames>(*fileNames);
    return HeadlessRuntime::FindFiles(pattern);
  }

  ScriptedMovie movie;
  std::optional<std::vector<std::string>> fileNames;  // unset: the real folder
  std::vector<std::string> patterns;
  std::string movieAtSearch;  // the movie already set when the search started
};

}  // namespace player_test

class PlayerFixture : public ParkFixture {
 protected:
  static constexpr const char* kPlayer = "PlayerWindow";
  static constexpr const char* kList = "播放列表框";
  static constexpr const char* kMovie = "Flash播放器1";

  void SetUp() override {
    ParkFixture::SetUp();
    // Lessons of 100 frames at 100 frames a second: frame k is shown k * 10 ms after the start.
    WriteFile("fne/flash2778.swf", MakeSwf(100, 100.0, 0x204060));
  }

  // Swaps in the scripted runtime before anything is loaded.
  player_test::ScriptedRuntime& UseScriptedRuntime() {
    auto scripted = std::make_unique<player_test::ScriptedRuntime>(folder);
    player_test::ScriptedRuntime& ref = *scripted;
    rt = std::move(scripted);
    handlers = park::HandlerTable();
    park::RegisterParkHandlers(handlers, *rt);
    rt->SetHandlers(&handlers);
    return ref;
  }

  // The start window's creation runs the update check and more; these tests need only a
  // window of that name with a tune, so a stand-in takes its place.
  void LoadMainStandIn() {
    park::WindowDef main;
    main.name = "MainWindow";
    main.rect = {0, 0, 1120, 700};
    main.tune = "main_tune.mid";
    main.escCloses = true;
    rt->LoadWindow(main);
  }

  void Lesson(const std::string& category, const std::string& file, int frames = 100) {
    WriteFile("tulex/" + category + "/" + file, MakeSwf(frames, 100.0, 0x80C040));
  }

  // What a category button does: the folder, then the player.
  void Open(const std::string& category) {
    if (!rt->IsLoaded("MainWindow")) LoadMainStandIn();
    park::g_categoryFolder = "\\tulex\\" + category + "\\";
    rt->LoadWindow(park::forms::PlayerWindowDef());
  }

  std::vector<std::string> Items() {
    std::vector<std::string> items;
    const int n = rt->GetControlInt(kPlayer, kList, park::ControlProp::ListCount);
    for (int i = 0; i < n; ++i) items.push_back(rt->ListItem(kPlayer, kList, i));
    return items;
  }
  int Index() { return rt->GetControlInt(kPlayer, kList, park::ControlProp::ListIndex); }
  bool Shown(const std::string& control) {
    return rt->GetControlInt(kPlayer, control, park::ControlProp::Visible) != 0;
  }
  bool Checked(const std::string& control) {
    return rt->GetControlInt(kPlayer, control, park::ControlProp::Checked) != 0;
  }
  int Prop(const std::string& control, park::ControlProp prop) { return rt->GetControlInt(kPlayer, control, prop); }
  std::string Caption() { return rt->GetCaption(kPlayer); }
  park::BuiltinPlayer* Player() { return dynamic_cast<park::BuiltinPlayer*>(rt->Movie(kPlayer, kMovie)); }
  std::string MoviePath() {
    park::BuiltinPlayer* p = Player();
    return p ? p->MoviePath() : std::string();
  }
  // The program folder's path of a file, as the park joins it.
  std::string ParkPath(const std::string& subPath) const { return folder + subPath; }

  // The property writes to PlayerWindow, in order, from the log.
  std::vector<std::string> PlayerWrites() const {
    std::vector<std::string> out;
    for (const auto& e : rt->Log())
      if (e.rfind("SetWindowInt PlayerWindow ", 0) == 0 || e.rfind("SetControlInt PlayerWindow ", 0) == 0 ||
          e.rfind("ControlOperation PlayerWindow ", 0) == 0)
        out.push_back(e);
    return out;
  }
};
