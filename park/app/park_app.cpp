#include "park/app/park_app.h"

#include "build_settings.h"
#include "park/app/handlers.h"
#include "park/forms/forms.h"

namespace park {

void RegisterParkHandlers(HandlerTable& table, Runtime& rt) {
  Runtime* r = &rt;
  auto bind = [&](const char* name, void (*fn)(Runtime&)) {
    table.Add(name, [r, fn](const std::string&) { fn(*r); });
  };
  bind("OnMainCreated", OnMainCreated);
  bind("OnExit", OnExit);
  table.Add("OpenCategory", [r](const std::string& folder) { OpenCategory(*r, folder); });
  bind("OnPlayerCreated", OnPlayerCreated);
  bind("OnNext", OnNext);
  bind("OnPrevious", OnPrevious);
  bind("OnPlay", OnPlay);
  bind("OnStop", OnStop);
  bind("OnPlaylistChoose", OnPlaylistChoose);
  bind("OnPlayerFirstActivated", OnPlayerFirstActivated);
  bind("OnPlayerClosing", OnPlayerClosing);
  bind("OnProgressTimer", OnProgressTimer);
  bind("OnLoopAll", OnLoopAll);
  bind("OnLoopThis", OnLoopThis);
  bind("ToggleFullScreen", ToggleFullScreen);
  bind("EnterFullScreen", EnterFullScreen);
  bind("OnShowList", OnShowList);
  bind("OnClockTimer", OnClockTimer);
  bind("OnParentButton", OnParentButton);
  bind("OnSaveSettings", OnSaveSettings);
  bind("OnChangePassword", OnChangePassword);
  bind("OnCancelSettings", OnCancelSettings);
  bind("OnEyeRestTimer", OnEyeRestTimer);
  bind("OnLockCreated", OnLockCreated);
  bind("OnUnlock", OnUnlock);
  bind("OnLockExit", OnLockExit);
  bind("OnPlayerLink", OnPlayerLink);
  bind("OnNoLessonsLink", OnNoLessonsLink);
}

int RunPark(Runtime& rt) {
  // Message boxes without a caption of the program's own show the program's name.
  rt.SetMessageCaption("Mirako学习乐园");
  rt.SetUserAgent(std::string("Mirako/") + settings::kRunningVersionText);
  // The start window's first step waits for the update check: it runs beside the window's making.
  rt.PrefetchHttpGet(settings::kUpdateVersionUrl);
  // The end-of-program clean-up of g_categoryFolder is the std::string's own destructor.
  rt.LoadWindow(forms::MainWindowDef());
  rt.RunMessageLoop();
  return 0;
}

}  // namespace park
