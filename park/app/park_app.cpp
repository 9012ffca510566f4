/*
 * Binds each handler name used by the window definitions to its park function, and runs the
 * program. RunPark sets the message-box caption and the user agent. It then starts fetching the
 * update-version URL early, loads the main window and returns the message loop's exit code. Every
 * bound entry calls its function on the same runtime, which it reaches through a captured pointer.
 */
#include "park/app/park_app.h"

#include "build_settings.h"
#include "park/app/handlers.h"
#include "park/forms/forms.h"
#include "park/forms/names.h"

namespace park {

void RegisterParkHandlers(HandlerTable& table, Runtime& rt) {
  namespace handlers = names::handlers;
  // The lambdas capture this pointer by value, so the runtime must outlive every entry added to
  // the table.
  Runtime* r = &rt;
  auto bind = [&](const char* name, void (*fn)(Runtime&)) {
    // The table's string argument is dropped here; only OpenCategory, below, uses it.
    table.Add(name, [r, fn](const std::string&) { fn(*r); });
  };
  bind(handlers::OnMainCreated, OnMainCreated);
  bind(handlers::OnExit, OnExit);
  // Bound separately because OpenCategory takes the table's string as the folder to open.
  table.Add(handlers::OpenCategory, [r](const std::string& folder) { OpenCategory(*r, folder); });
  bind(handlers::OnPlayerCreated, OnPlayerCreated);
  bind(handlers::OnNext, OnNext);
  bind(handlers::OnPrevious, OnPrevious);
  bind(handlers::OnPlay, OnPlay);
  bind(handlers::OnStop, OnStop);
  bind(handlers::OnPlaylistChoose, OnPlaylistChoose);
  bind(handlers::OnPlayerFirstActivated, OnPlayerFirstActivated);
  bind(handlers::OnPlayerClosing, OnPlayerClosing);
  bind(handlers::OnProgressTimer, OnProgressTimer);
  bind(handlers::OnLoopAll, OnLoopAll);
  bind(handlers::OnLoopThis, OnLoopThis);
  bind(handlers::ToggleFullScreen, ToggleFullScreen);
  bind(handlers::EnterFullScreen, EnterFullScreen);
  bind(handlers::OnShowList, OnShowList);
  bind(handlers::OnClockTimer, OnClockTimer);
  bind(handlers::OnParentButton, OnParentButton);
  bind(handlers::OnSaveSettings, OnSaveSettings);
  bind(handlers::OnChangePassword, OnChangePassword);
  bind(handlers::OnCancelSettings, OnCancelSettings);
  bind(handlers::OnEyeRestTimer, OnEyeRestTimer);
  bind(handlers::OnLockCreated, OnLockCreated);
  bind(handlers::OnUnlock, OnUnlock);
  bind(handlers::OnLockExit, OnLockExit);
  bind(handlers::OnPlayerLink, OnPlayerLink);
  bind(handlers::OnNoLessonsLink, OnNoLessonsLink);
}

int RunPark(Runtime& rt) {
  // Message boxes without a caption of the program's own show the program's name.
  rt.SetMessageCaption("Mirako学习乐园");
  rt.SetUserAgent(std::string("Mirako/") + settings::kRunningVersionText);
  // The start window's first step waits for the update check: it runs beside the window's making.
  rt.PrefetchHttpGet(settings::kUpdateVersionUrl);
  // The end-of-program clean-up of g_categoryFolder is the std::string's own destructor.
  rt.LoadWindow(forms::MainWindowDef());
  return rt.RunMessageLoop();
}

}  // namespace park
