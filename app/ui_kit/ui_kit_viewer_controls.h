// The round buttons of the picture viewers and the tiles of their thumbnail strips, drawn on the
// dark barrier in white, and the viewers' white spinning ring.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_activatable_area.h"
#include "engine/toolkit/toolkit_image_cache.h"

namespace qv::ui {

// A white circle of size px with glyph, named and hinted by tooltip (translated); without an
// action it is drawn dimmer and does nothing. Colour changes animate over 200 ms.
class ViewerIconButton : public ActivatableArea {
 public:
  static constexpr int kDefaultSize = 40;
  ViewerIconButton(char32_t glyph, const std::string& tooltip, std::function<void()> action, int size = kDefaultSize);

  bool enabled() const { return static_cast<bool>(action_); }
  // A new action (or none), animating the look when enabled changes.
  void setAction(std::function<void()> action);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  char32_t glyph_;
  int size_;
  std::function<void()> action_;
  Animation shade_;  // 1 enabled, 0 disabled
};

// One tile of a strip, covering a 64 px cell: the picture its loader gives (asked once, when the
// tile is first realized, at the width it is drawn at), else a white square at 10 %; a play mark
// on videos; the selected tile has a white border and full opacity, the others 55 %.
class GalleryStripThumb : public ActivatableArea {
 public:
  static constexpr int kExtent = 64;
  // Asks for the picture at decodeWidth; shown gets it, or none when there is none.
  using Loader = std::function<void(int decodeWidth, std::function<void(const ImageCache::Image&)> shown)>;

  GalleryStripThumb(const std::string& name, bool video, Loader load, std::function<void()> tap);
  ~GalleryStripThumb() override;

  bool showsPicture() const { return static_cast<bool>(picture_); }
  bool selected() const { return selected_; }
  void setSelected(bool selected);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_realize() override;

 private:
  bool video_;
  Loader load_;
  ImageCache::Image picture_;
  bool selected_ = false;
  Animation emphasis_;  // 1 selected, 0 not
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The white spinning ring of the viewers.
Gtk::Widget* buildViewerSpinner();

// The window of a viewer: modal, undecorated, over parent at its place and size (1280 x 720
// without one), painted black at 92 %, named name for assistive technology; closed runs once it
// has closed (Escape unless the viewer takes it, or dismiss).
class DarkLayerWindow : public SelfClosingWindow {
 public:
  DarkLayerWindow(Gtk::Window* parent, const std::string& name, std::function<void()> closed);
  void dismiss() override;

 protected:
  // Shows content as the window's one child and presents the window; keys are offered to
  // handleKey first, which answers whether it took them.
  void showContent(Gtk::Widget& content, std::function<bool(guint keyval)> handleKey);
  bool on_key_press_event(GdkEventKey* event) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  std::function<void()> closed_;
  std::function<bool(guint)> handleKey_;
};

}  // namespace qv::ui
