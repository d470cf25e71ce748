// A channel's avatar: its picture or initials, with its platform's icon as a badge in the
// bottom-right corner on a small plate of the surface colour.
#pragma once

#include <gtkmm/fixed.h>

#include <optional>

#include "platform/json/platform_json.h"

namespace qv::ui {
class UserAvatar;
}

namespace qv::channels {

class PlatformIcon;

class ChannelAvatar : public Gtk::Fixed {
 public:
  // channel: a map with "name", "avatar" (an address; empty counts as none) and "type" (the
  // platform key); size: the avatar's diameter, the whole being size + 4 square; badgeSize: the
  // platform icon's side (38 % of size when none).
  ChannelAvatar(const Json& channel, double size, std::optional<double> badgeSize = std::nullopt);

  // Shows another channel in place (a recycled card); the badge is drawn anew only for another
  // platform.
  void show(const Json& channel);

  ui::UserAvatar& avatar() { return *avatar_; }
  PlatformIcon& badge() { return *badge_; }
  double plateSide() const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  void placeBadge(const std::string& platform);

  double size_;
  double badgeSize_;
  std::string platform_;
  ui::UserAvatar* avatar_ = nullptr;
  PlatformIcon* badge_ = nullptr;
};

}  // namespace qv::channels
