// Every handler and step of the park. Each takes the runtime it works on.
// Files: main_window.cpp, categories.cpp, player.cpp, progress.cpp, player_layout.cpp,
// usage_clock.cpp, settings_file.cpp, parent_password.cpp, parent_panel.cpp,
// eye_rest.cpp, update_check.cpp, web_links.cpp.
#pragma once
#include <string>

#include "park/runtime/runtime.h"

namespace park {

// start window
void OnMainCreated(Runtime& rt);
void OnExit(Runtime& rt);
void OpenCategory(Runtime& rt, const std::string& folder);

// lesson player
void OnPlayerCreated(Runtime& rt);
void FillPlaylist(Runtime& rt, const std::string& folder);
void PlayItem(Runtime& rt);
void OnNext(Runtime& rt);
void OnPrevious(Runtime& rt);
void OnPlay(Runtime& rt);
void OnStop(Runtime& rt);
void OnPlaylistChoose(Runtime& rt);
void OnPlayerFirstActivated(Runtime& rt);
void OnPlayerClosing(Runtime& rt);
void OnProgressTimer(Runtime& rt);
void OnLoopAll(Runtime& rt);
void OnLoopThis(Runtime& rt);
void ApplyOpeningLayout(Runtime& rt);
void ToggleFullScreen(Runtime& rt);
void EnterFullScreen(Runtime& rt);
void OnShowList(Runtime& rt);

// usage clock
void StartUsageClock(Runtime& rt);
void OnClockTimer(Runtime& rt);
std::string FormatHms(int32_t seconds);

// parent panel
void OnParentButton(Runtime& rt);
void OnSaveSettings(Runtime& rt);
void OnChangePassword(Runtime& rt);
void OnCancelSettings(Runtime& rt);

// eye-rest lock
void ApplyEyeRestPeriod(Runtime& rt);
void OnEyeRestTimer(Runtime& rt);
void OnLockCreated(Runtime& rt);
void OnUnlock(Runtime& rt);
void OnLockExit(Runtime& rt);

// update check, shortcut, links
void CheckForUpdate(Runtime& rt);
void EnsureDesktopShortcut(Runtime& rt);
void OnPlayerLink(Runtime& rt);
void OnNoLessonsLink(Runtime& rt);

}  // namespace park
