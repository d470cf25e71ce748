// A picture of read-only HTML: fetched off the interface thread through the image cache, drawn
// with rounded corners at most as wide as the text it sits in, its alt text shown while it comes
// and when it cannot be had, and its alt as its accessible name.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_rich_editor_theme.h"
#include "engine/toolkit/toolkit_image_cache.h"

namespace qv::ui {

class HtmlPicture : public Gtk::Box {
 public:
  enum class State { loading, loaded, failed };
  // width and height: the element's own sizes in pixels, when it gives them.
  HtmlPicture(const std::string& src, const std::string& alt, std::optional<int> width, std::optional<int> height,
              const RichEditorTheme& theme);
  State state() const { return state_; }
  // The width of the text the picture stands in; it is never drawn wider.
  void setAvailableWidth(int width);

 private:
  void arrived(const ImageCache::Image& image);
  void fit();
  bool paint(const Cairo::RefPtr<Cairo::Context>& cr);

  Gtk::Label* alt_ = nullptr;
  Gtk::DrawingArea* canvas_ = nullptr;
  std::optional<int> width_, height_;
  int available_ = 0;
  State state_ = State::loading;
  ImageCache::Image image_;
};

}  // namespace qv::ui
