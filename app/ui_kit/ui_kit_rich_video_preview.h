// The preview tile of a video: a dark backdrop, the thumbnail (at a web address, or a path of the
// account's server) scaled to cover, a round play mark in the middle and the caption along the
// bottom over a shade.
#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/overlay.h>

#include <string>

namespace Gtk {
class Label;
}

namespace qv::ui {

class RichVideoPreview : public Gtk::Overlay {
 public:
  RichVideoPreview(const std::string& thumbnail, const std::string& caption);
  bool hasThumbnail() const { return static_cast<bool>(picture_); }
  Gtk::Label* caption() const { return caption_; }

 private:
  class Backdrop;
  void load(const std::string& address);
  void resolveOnServer();
  Backdrop* backdrop_ = nullptr;
  Gtk::Label* caption_ = nullptr;
  Glib::RefPtr<Gdk::Pixbuf> picture_;
  std::string serverPath_;
};

}  // namespace qv::ui
