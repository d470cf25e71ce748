// The region capture's overlay: a modal window over the main window on a dark barrier, with the
// full screenshot to drag a region on, "Huỷ" and the main button. It closes with the cropped
// region's new file, with the screenshot itself (nothing or too small selected) or with nothing
// (cancelled, Escape, a click on the barrier). The screenshot is decoded once, by the surface.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/chat/media/media_capture_region.h"
#include "app/ui_kit/ui_kit_dialogs.h"

namespace qv::chat {

// A selection narrower or lower than this many shown pixels sends the whole screenshot.
inline constexpr double kCaptureMinSelection = 4;

// The part of a picture of imageSize that a selection on its shown size covers, in the picture's
// pixels and inside its bounds; none for a selection under the minimum or without a shown size.
std::optional<ui::PaintRect> cropRectFor(const std::optional<ui::PaintRect>& selection, CaptureSize shown,
                                         CaptureSize imageSize);

class CaptureRegionOverlay : public ui::AnswerDialog<std::optional<std::string>> {
 public:
  CaptureRegionOverlay(Gtk::Window* parent, std::string screenshotPath, std::filesystem::path folder, Done done);
  ~CaptureRegionOverlay() override;

  CaptureRegionSurface& surface() { return *surface_; }
  std::optional<ui::PaintRect> selectedRect() const { return surface_->selectedRect(); }
  Gtk::Button& mainButton() { return *main_; }
  Gtk::Label& hint() { return *hint_; }
  bool busy() const { return busy_; }

  // With a large enough selection: the region cropped from the decoded screenshot into a fresh
  // capture file, then closes with it (a failure is shown and the button works again); otherwise
  // closes with the screenshot.
  void cropAndSave(CaptureSize shown);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_button_press_event(GdkEventButton* event) override;

 private:
  void refresh();

  std::string screenshotPath_;
  std::filesystem::path folder_;
  bool busy_ = false;
  ui::MessageBarHost* host_ = nullptr;
  Gtk::Box* content_ = nullptr;
  CaptureRegionSurface* surface_ = nullptr;
  Gtk::Label* hint_ = nullptr;
  Gtk::Button* main_ = nullptr;
};

// Opens the overlay over context's window; done gets the path it closed with, or none.
CaptureRegionOverlay* showCaptureOverlay(Gtk::Widget& context, std::string screenshotPath,
                                         std::filesystem::path folder,
                                         std::function<void(std::optional<std::string>)> done);

}  // namespace qv::chat
