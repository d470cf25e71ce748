// A picture of read-only HTML: fetched off the interface thread through the image cache, drawn
// with rounded corners at most as wide as the text it sits in, its alt text shown while it comes
// and when it cannot be had, and its alt as its accessible name. A web address is fetched at
// once; a path of the account's server once the picture is shown in that account's screens.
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
  // width and height: the element's own sizes in pixels, when it gives them. src: an address
  // the sanitiser kept (a web address or a path); any other shows the alt.
  HtmlPicture(const std::string& src, const std::string& alt, std::optional<int> width, std::optional<int> height,
              const RichEditorTheme& theme);
  State state() const { return state_; }
  // The width of the text the picture stands in; it is never drawn wider.
  void setAvailableWidth(int width);
  // A width it is never drawn wider than, whatever the text's (a table cell's).
  void setMaximumWidth(int width);

 private:
  void load(const std::string& address);
  // Looks the account's server up around the picture; once more on the next turn when the
  // picture's window does not know its scope yet.
  void resolveOnServer();
  void arrived(const ImageCache::Image& image);
  void fit();
  bool paint(const Cairo::RefPtr<Cairo::Context>& cr);

  Gtk::Label* alt_ = nullptr;
  Gtk::DrawingArea* canvas_ = nullptr;
  std::optional<int> width_, height_;
  int available_ = 0;
  int maximum_ = 0;
  std::string serverPath_;  // a path waiting for the account's server
  State state_ = State::loading;
  ImageCache::Image image_;
};

}  // namespace qv::ui
