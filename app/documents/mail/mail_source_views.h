// The small views of the connections area: the service badge, the centred notice and the card
// that invites a Google connection while nothing is connected.
#pragma once

#include <gtkmm/drawingarea.h>

#include <functional>
#include <string>

#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
}

namespace qv::documents {

// The square mark of a source: "drive" the Drive mark, "internal" a teal square with the white
// mail glyph, any other kind a white square with a thin border and a red "M".
class ServiceBadge : public Gtk::DrawingArea {
 public:
  ServiceBadge(std::string kind, int size);
  const std::string& kind() const { return kind_; }
  // What the badge draws for a kind: "drive", "internal" or "gmail".
  static std::string lookOf(const std::string& kind);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  std::string kind_;
};

// The glyph of a Drive item or an attachment (driveFileIcon) at size px in its colour.
Gtk::Label* buildFileGlyph(const Json& file, double size);

// "Kết nối Google Drive & Gmail" with a card per service; a tap on a card calls onConnect with
// "drive" or "gmail". A vertically scrolling page, its content centred.
Gtk::Widget* buildGoogleConnectCard(std::function<void(const std::string& kind)> onConnect);

}  // namespace qv::documents
