// The card of a shared place or live position: the map with its pin (and the live badge of a
// trip), the address and status line, and the buttons that open the spot and the directions to
// it in the browser. A card without readable coordinates is a plain bubble with the message text.
// A 60 s timer, bound to the card, rebuilds it so ages, remaining time and the live state stay
// current; the map keeps its tiles across rebuilds.
#pragma once

#include <string>

#include "app/chat/cards/cards_model.h"
#include "app/store/store_records.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::cards {

inline constexpr std::int64_t kLocationRedrawMs = 60'000;

class MapTilePreview;
struct LocationFields;

class LocationCard : public View {
 public:
  LocationCard(store::MessageRow message, CardMap card, bool own);

  // What the last build showed (empty before the first).
  const std::string& shownTitle() const { return title_; }
  const std::string& shownStatus() const { return status_; }
  bool shownLive() const { return live_; }
  // The map of the last build; none for the plain bubble.
  MapTilePreview* map() const { return map_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildBubble();
  Gtk::Widget* buildCard(const LocationFields& fields);

  store::MessageRow message_;
  CardMap card_;
  bool own_;
  Timer redraw_;
  std::string title_, status_;
  bool live_ = false;
  MapTilePreview* map_ = nullptr;
};

}  // namespace qv::cards
