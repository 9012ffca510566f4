// Settings-file helpers on the shared park fixture, and small stand-ins for MainWindow and
// PlayerWindow holding just the rows the parent panel and the lock touch.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "build_settings.h"
#include "common/ini_file.h"
#include "common/text.h"
#include "park/app/park_app.h"
#include "park/runtime/headless/headless_runtime.h"
#include "park_fixture.h"

namespace park_test {

using park::ControlDef;
using park::ControlKind;
using park::EventKind;
using park::WindowDef;

inline std::string Gbk(const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(mirako::Utf8ToGbk(utf8, out)) << utf8;
  return out;
}

inline ControlDef Row(const char* name, ControlKind kind, const char* parent = "") {
  ControlDef c;
  c.name = name;
  c.kind = kind;
  c.parent = parent;
  return c;
}

// MainWindow's panel, eye-rest timer and usage label, as the park's definition has them.
inline const WindowDef& TestMainWindow() {
  static const WindowDef def = [] {
    WindowDef w;
    w.name = "MainWindow";
    w.rect = {0, 0, 1120, 700};
    w.endsProgram = true;
    w.controls.push_back(Row("时间标签1", ControlKind::Label));
    w.controls.back().text = "00:00:00";
    w.controls.push_back(Row("家长分组框1", ControlKind::GroupBox));
    ControlDef period = Row("时间编辑框1", ControlKind::EditBox, "家长分组框1");
    period.digitsOnly = true;
    period.maxLength = 3;
    w.controls.push_back(period);
    ControlDef timer = Row("时钟1", ControlKind::Timer, "家长分组框1");
    timer.events = {{EventKind::Tick, "OnEyeRestTimer", ""}};
    w.controls.push_back(timer);
    ControlDef oldBox = Row("编辑框1", ControlKind::EditBox, "家长分组框1");
    oldBox.text = park::settings::kFactoryParentPassword;
    oldBox.password = true;
    oldBox.maxLength = 16;
    w.controls.push_back(oldBox);
    ControlDef newBox = Row("编辑框2", ControlKind::EditBox, "家长分组框1");
    newBox.password = true;
    newBox.maxLength = 16;
    w.controls.push_back(newBox);
    return w;
  }();
  return def;
}

// A lesson window whose user close would show MainWindow again, as the real one does.
inline const WindowDef& TestPlayerWindow() {
  static const WindowDef def = [] {
    WindowDef w;
    w.name = "PlayerWindow";
    w.events = {{EventKind::Closing, "TestPlayerClosing", ""}};
    return w;
  }();
  return def;
}

// The shared fixture with an fne folder, and GBK helpers for the settings file.
class ParkCase : public ParkFixture {
 protected:
  void SetUp() override {
    ParkFixture::SetUp();
    MakeDir("fne");
    handlers.Add("TestPlayerClosing", [this](const std::string&) { ++playerClosings_; });
  }

  park::HeadlessRuntime& rt() { return *ParkFixture::rt; }
  std::string IniPath() const { return HostPath("fne/peizi.ini"); }

  void WriteIniBytes(const std::string& bytes) const { WriteFile("fne/peizi.ini", bytes); }
  // Text given in UTF-8, stored in GBK as the installation stores it.
  void WriteIni(const std::string& utf8) const { WriteIniBytes(Gbk(utf8)); }
  bool IniExists() const { return std::filesystem::exists(IniPath()); }
  std::string IniBytes() const {
    std::ifstream in(IniPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string StoredPassword() const { return mirako::IniGet(IniBytes(), Gbk("家长密码"), Gbk("密码")); }
  std::string StoredPeriod() const { return mirako::IniGet(IniBytes(), Gbk("屏保设置"), Gbk("保护时长")); }

  void LoadMain() { rt().LoadWindow(TestMainWindow()); }
  void LoadPlayer() { rt().LoadWindow(TestPlayerWindow()); }
  std::string MainText(const char* control) { return rt().GetText("MainWindow", control); }
  bool PanelShown() { return rt().GetControlInt("MainWindow", "家长分组框1", park::ControlProp::Visible) != 0; }

  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> out;
    for (const auto& m : ParkFixture::rt->Messages()) out.push_back(m.text);
    return out;
  }

  int playerClosings_ = 0;
};

}  // namespace park_test
