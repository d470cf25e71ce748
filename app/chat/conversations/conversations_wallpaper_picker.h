// The dialog "Hình nền chat": a preview with two sample bubbles, the five presets, the user's own
// pictures (upload, choose, remove), the animation switch and the dim slider. Every change is
// set into the root's wallpaper holder at once (which stores it); there is no confirm step.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/core_app_state.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class Scale;
}
namespace qv::ui {
class ChatWallpaperView;
}

namespace qv::chat {

// One choice of the picker, 96 px wide: its preview in a rounded frame (2 px accent when
// selected, accent at 35 % under the pointer), a check badge when selected, an optional remove
// button shown under the pointer, and an optional label.
class WallpaperOptionTile : public Gtk::Box {
 public:
  WallpaperOptionTile(Gtk::Widget* preview, const std::string& label, const std::string& accessibleName, bool selected,
                      std::function<void()> onTap, std::function<void()> onRemove = {});
  bool selected() const { return selected_; }
  // The remove button, for own pictures; none for the others.
  Gtk::Widget* removeButton() const { return remove_; }

 private:
  void showRemove();
  bool selected_;
  Gtk::Widget* remove_ = nullptr;
  bool tileHovered_ = false;
  bool removeHovered_ = false;
};

// A sample bubble of the preview: own ones on the right in white on the accent colour.
class WallpaperPreviewBubble : public Gtk::Box {
 public:
  WallpaperPreviewBubble(const std::string& text, bool own);
};

class ChatWallpaperPicker;

// The dialog's content: built anew from the wallpaper holder on every change; the preview and
// the slider are kept, so a running scene and a drag go on.
class ChatWallpaperPickerBody : public View {
 public:
  explicit ChatWallpaperPickerBody(ChatWallpaperPicker& picker);
  ui::ChatWallpaperView* preview() const { return preview_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildPresets(const core::ChatBackground& now, bool dark);
  Gtk::Widget* buildOwnPictures(const core::ChatBackground& now, bool dark);
  Gtk::Widget* buildSettings(const core::ChatBackground& now);

  ChatWallpaperPicker& picker_;
  ui::ChatWallpaperView* preview_ = nullptr;
  bool settingDim_ = false;
};

class ChatWallpaperPicker : public ui::SelfClosingWindow {
 public:
  // Reads the holders from scope: the wallpaper and the state file (for the pictures' folder).
  ChatWallpaperPicker(Gtk::Window* parent, Scope& scope);

  // Sets new settings into the holder; the content follows.
  void apply(core::ChatBackground settings);
  // apply() with the current settings as change leaves them.
  void edit(const std::function<void(core::ChatBackground&)>& change);
  const core::ChatBackground& current() const { return wallpaper_->value(); }
  // The own pictures as last read, newest first.
  const std::vector<std::string>& savedWallpapers() const { return saved_; }
  // The desktop chooser, then useImageFile with the chosen file.
  void pickWallpaperImage();
  // Copies source among the own pictures and chooses the copy (a failed copy changes nothing);
  // done (optional) runs once it is over, whatever the outcome.
  void useImageFile(const std::string& source, std::function<void()> done = {});
  // Deletes an own picture (a failure is ignored) and reads the list again; when it was the
  // chosen one the preset shows again.
  void removeOwnImage(const std::string& path, std::function<void()> done = {});
  ChatWallpaperPickerBody& body() const { return *body_; }

 protected:
  void dismiss() override;

 private:
  // Lists the saved pictures off the interface thread; then runs after the list is in.
  void rereadSaved(std::function<void()> then = {});

  std::shared_ptr<session::WallpaperNotifier> wallpaper_;
  std::string stateFolder_;
  std::vector<std::string> saved_;
  int listing_ = 0;  // the newest listing asked for; an older answer is dropped
  ChatWallpaperPickerBody* body_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Opens the dialog as a modal window over context's window (the account menu and the settings
// call it); nothing without a view's scope around context.
void showWallpaperPicker(Gtk::Widget& context);

}  // namespace qv::chat
