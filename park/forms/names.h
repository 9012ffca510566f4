// The names of the park's windows, controls and handlers, each written once for the definitions
// and the app alike: a control renamed here, or misspelt in a handler, fails to
// compile instead of addressing a control that does not exist.
// Control names repeat across windows, so each window has its own namespace; the
// identifiers are the names themselves, so the code reads like the definitions.
#pragma once

namespace park::names {

namespace main_window {
inline constexpr char kWindow[] = "MainWindow";
inline constexpr char 图片框1[] = "图片框1";
inline constexpr char 超级链接框2[] = "超级链接框2";
inline constexpr char 按钮8[] = "按钮8";
inline constexpr char 按钮7[] = "按钮7";
inline constexpr char 按钮6[] = "按钮6";
inline constexpr char 按钮5[] = "按钮5";
inline constexpr char 按钮4[] = "按钮4";
inline constexpr char 按钮3[] = "按钮3";
inline constexpr char 更多按钮2[] = "更多按钮2";
inline constexpr char 时间标签1[] = "时间标签1";
inline constexpr char 时钟2[] = "时钟2";
inline constexpr char 超级链接框1[] = "超级链接框1";
// The parent panel and what lies in it.
inline constexpr char 家长分组框1[] = "家长分组框1";
inline constexpr char 标签2[] = "标签2";
inline constexpr char 时间编辑框1[] = "时间编辑框1";
inline constexpr char 标签3[] = "标签3";
inline constexpr char 时钟1[] = "时钟1";
inline constexpr char 标签4[] = "标签4";
inline constexpr char 编辑框1[] = "编辑框1";
inline constexpr char 标签5[] = "标签5";
inline constexpr char 标签6[] = "标签6";
inline constexpr char 编辑框2[] = "编辑框2";
inline constexpr char 按钮1[] = "按钮1";
inline constexpr char 设定保存按钮1[] = "设定保存按钮1";
inline constexpr char 设定取消按钮[] = "设定取消按钮";
// Back on the window.
inline constexpr char 家长管理[] = "家长管理";
inline constexpr char 退出[] = "退出";
inline constexpr char 英文儿歌[] = "英文儿歌";
inline constexpr char 英语游戏[] = "英语游戏";
inline constexpr char 语文游戏[] = "语文游戏";
inline constexpr char 数学游戏[] = "数学游戏";
inline constexpr char 涂色拼图[] = "涂色拼图";
inline constexpr char 童话故事[] = "童话故事";
inline constexpr char 益智游戏[] = "益智游戏";
inline constexpr char 学拼音[] = "学拼音";
inline constexpr char 中文童谣[] = "中文童谣";
inline constexpr char 识字[] = "识字";
inline constexpr char 小故事[] = "小故事";
inline constexpr char 中文儿歌[] = "中文儿歌";
inline constexpr char 学古诗[] = "学古诗";
inline constexpr char 学英语[] = "学英语";
inline constexpr char 图片框2[] = "图片框2";
}  // namespace main_window

namespace player_window {
inline constexpr char kWindow[] = "PlayerWindow";
inline constexpr char 超级链接框1[] = "超级链接框1";
inline constexpr char 标签1[] = "标签1";
inline constexpr char 显示列表[] = "显示列表";
inline constexpr char 进度条1[] = "进度条1";
inline constexpr char 时钟1[] = "时钟1";
inline constexpr char 单选框2[] = "单选框2";
inline constexpr char 单选框1[] = "单选框1";
inline constexpr char 停止[] = "停止";
inline constexpr char 下一个[] = "下一个";
inline constexpr char 上一个[] = "上一个";
inline constexpr char 全屏[] = "全屏";
inline constexpr char 播放[] = "播放";
inline constexpr char 分组框1[] = "分组框1";
inline constexpr char 播放列表框[] = "播放列表框";
inline constexpr char Flash播放器1[] = "Flash播放器1";
}  // namespace player_window

namespace no_lessons_window {
inline constexpr char kWindow[] = "NoLessonsWindow";
inline constexpr char 标签2[] = "标签2";
inline constexpr char 超级链接框1[] = "超级链接框1";
inline constexpr char 标签1[] = "标签1";
inline constexpr char 图片框1[] = "图片框1";
}  // namespace no_lessons_window

namespace rest_lock_window {
inline constexpr char kWindow[] = "RestLockWindow";
inline constexpr char 标签2[] = "标签2";
inline constexpr char 标签3[] = "标签3";
inline constexpr char 图片框1[] = "图片框1";
inline constexpr char 标签1[] = "标签1";
inline constexpr char 编辑框1[] = "编辑框1";
inline constexpr char 按钮2[] = "按钮2";
inline constexpr char 按钮1[] = "按钮1";
}  // namespace rest_lock_window


// The handlers that the definitions bind, by the names under which the app registers them: a name
// misspelt in a definition or in the app fails to compile.
namespace handlers {
inline constexpr char OnMainCreated[] = "OnMainCreated";
inline constexpr char OnExit[] = "OnExit";
inline constexpr char OpenCategory[] = "OpenCategory";
inline constexpr char OnPlayerCreated[] = "OnPlayerCreated";
inline constexpr char OnNext[] = "OnNext";
inline constexpr char OnPrevious[] = "OnPrevious";
inline constexpr char OnPlay[] = "OnPlay";
inline constexpr char OnStop[] = "OnStop";
inline constexpr char OnPlaylistChoose[] = "OnPlaylistChoose";
inline constexpr char OnPlayerFirstActivated[] = "OnPlayerFirstActivated";
inline constexpr char OnPlayerClosing[] = "OnPlayerClosing";
inline constexpr char OnProgressTimer[] = "OnProgressTimer";
inline constexpr char OnLoopAll[] = "OnLoopAll";
inline constexpr char OnLoopThis[] = "OnLoopThis";
inline constexpr char ToggleFullScreen[] = "ToggleFullScreen";
inline constexpr char EnterFullScreen[] = "EnterFullScreen";
inline constexpr char OnShowList[] = "OnShowList";
inline constexpr char OnClockTimer[] = "OnClockTimer";
inline constexpr char OnParentButton[] = "OnParentButton";
inline constexpr char OnSaveSettings[] = "OnSaveSettings";
inline constexpr char OnChangePassword[] = "OnChangePassword";
inline constexpr char OnCancelSettings[] = "OnCancelSettings";
inline constexpr char OnEyeRestTimer[] = "OnEyeRestTimer";
inline constexpr char OnLockCreated[] = "OnLockCreated";
inline constexpr char OnUnlock[] = "OnUnlock";
inline constexpr char OnLockExit[] = "OnLockExit";
inline constexpr char OnPlayerLink[] = "OnPlayerLink";
inline constexpr char OnNoLessonsLink[] = "OnNoLessonsLink";
}  // namespace handlers

}  // namespace park::names
