// One picture of a block, read from where its address allows (the web, the account's folders or
// its server), drawn with rounded corners either filling its box or contained in it.
#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/drawingarea.h>

#include <functional>
#include <optional>
#include <utility>

#include "app/editor/blocks/editor_blocks_image_rules.h"

namespace qv::editor {

class RichPicture : public Gtk::DrawingArea {
 public:
  enum class Fit { fill, contain };
  enum class State { loading, loaded, failed };
  // onState runs once the picture arrived or failed (not for a picture kept in memory already).
  RichPicture(const PictureSource& source, Fit fit, double radius, std::function<void(State)> onState = {});
  State state() const { return state_; }
  std::optional<std::pair<int, int>> naturalSize() const;
  // Asks the height its width gives the picture's shape (fallback until it is known).
  void followShape(int fallback);

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  void arrived(const Glib::RefPtr<Gdk::Pixbuf>& image);
  Fit fit_;
  double radius_;
  std::function<void(State)> onState_;
  State state_ = State::loading;
  Glib::RefPtr<Gdk::Pixbuf> image_;
  std::optional<int> shapeFallback_;
};

}  // namespace qv::editor
