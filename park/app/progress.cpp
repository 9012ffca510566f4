// Lesson progress on the bar and the two loop modes, held only in the toggles' checked states.
#include "common/numbers.h"
#include "park/app/handlers.h"
#include "park/forms/names.h"

namespace park {
namespace {

namespace pw = names::player_window;

// c / t rounded to double first, then times 100.0 rounded to double, then truncated:
// frame 29 of 100 gives 28. The volatile stores keep x87 builds from carrying extra
// precision between the two steps.
int ProgressOf(int current, int total) {
  if (total == 0) return 0;
  volatile double quotient = static_cast<double>(current) / static_cast<double>(total);
  volatile double product = quotient * 100.0;
  return mirako::TruncToInt32(product);
}

bool IsChecked(Runtime& rt, const char* toggle) {
  return rt.GetControlInt(pw::kWindow, toggle, ControlProp::Checked) != 0;
}

}  // namespace

void OnProgressTimer(Runtime& rt) {
  MovieControl* movie = rt.Movie(pw::kWindow, pw::Flash播放器1);
  if (!movie || !movie->IsPlaying()) return;
  const int current = movie->CurrentFrame();
  const int total = movie->TotalFrames();
  rt.SetControlInt(pw::kWindow, pw::进度条1, ControlProp::Position, ProgressOf(current, total));
  // The bar decides what it keeps of a value past its range; the advance goes by that.
  const int position = rt.GetControlInt(pw::kWindow, pw::进度条1, ControlProp::Position);
  if (position == 99 && IsChecked(rt, pw::单选框1)) {
    rt.SetControlInt(pw::kWindow, pw::单选框1, ControlProp::Visible, 0);
    rt.SetControlInt(pw::kWindow, pw::单选框2, ControlProp::Visible, 1);
    OnNext(rt);
  }
  if (IsChecked(rt, pw::单选框2)) {
    if (MovieControl* m = rt.Movie(pw::kWindow, pw::Flash播放器1)) m->SetLoop(true);
  }
}

// Each toggle checks its mode, then hides itself so the one in view selects the other mode.
void OnLoopAll(Runtime& rt) {
  rt.SetText(pw::kWindow, pw::标签1, "课程全部循环");
  rt.SetControlInt(pw::kWindow, pw::单选框1, ControlProp::Checked, 1);
  rt.SetControlInt(pw::kWindow, pw::单选框2, ControlProp::Visible, 1);
  rt.SetControlInt(pw::kWindow, pw::单选框1, ControlProp::Visible, 0);
}

void OnLoopThis(Runtime& rt) {
  rt.SetText(pw::kWindow, pw::标签1, "循环本课程");
  rt.SetControlInt(pw::kWindow, pw::单选框2, ControlProp::Checked, 1);
  rt.SetControlInt(pw::kWindow, pw::单选框1, ControlProp::Visible, 1);
  rt.SetControlInt(pw::kWindow, pw::单选框2, ControlProp::Visible, 0);
}

}  // namespace park
