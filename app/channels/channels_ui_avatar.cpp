/*
 * Draws a channel's avatar with its platform icon in the corner. The two are child widgets of a
 * fixed square, while the plate between them is painted by on_draw, which therefore draws the
 * children itself in the order avatar, plate, badge. show updates the avatar in place and lets
 * placeBadge replace the icon only when the platform key changed. The badge position and the plate
 * are both measured from the square's bottom-right corner, so they stay aligned.
 */
#include "app/channels/channels_ui_avatar.h"

#include <cmath>
#include <optional>
#include <string>

#include "app/channels/channels_ui_platform_icon.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {
namespace {

constexpr double kBadgeShare = 0.38;  // of the diameter
constexpr double kPlateMargin = 1.5;  // around the badge
constexpr double kPlateRadius = 6;
constexpr double kRoom = 4;  // the square's side beyond the diameter

// An avatar that is missing or has empty text becomes "none".
std::optional<std::string> address(const Json& channel) {
  const std::string text = channel.is_object() && channel.contains("avatar") ? jsonTextForm(channel["avatar"]) : "";
  if (text.empty()) return std::nullopt;
  return text;
}

std::string field(const Json& channel, const char* name) {
  return channel.is_object() && channel.contains(name) ? jsonTextForm(channel[name]) : std::string();
}

}  // namespace

ChannelAvatar::ChannelAvatar(const Json& channel, double size, std::optional<double> badgeSize)
    : size_(size), badgeSize_(badgeSize.value_or(size * kBadgeShare)) {
  // Rounded up so that a fractional size still fits: 44 gives a side of 48, and 44.5 gives 49.
  const int side = static_cast<int>(std::ceil(size_ + kRoom));
  set_size_request(side, side);
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_START);
  avatar_ = Gtk::make_managed<ui::UserAvatar>(field(channel, "name"), std::nullopt, address(channel), size_);
  put(*avatar_, 0, 0);
  placeBadge(field(channel, "type"));
  show_all_children();
}

void ChannelAvatar::placeBadge(const std::string& platform) {
  // Taking the old icon out of the container releases it, because it is a managed widget, so the
  // pointer is cleared at once.
  if (badge_) {
    remove(*badge_);
    badge_ = nullptr;
  }
  platform_ = platform;
  badge_ = Gtk::make_managed<PlatformIcon>(platform, badgeSize_);
  // With size 44 and an icon of 16.72 this is 48 - 1.5 - 16.72 = 29.78, placed at 30 because
  // Gtk::Fixed takes whole pixels.
  const double badgeAt = size_ + kRoom - kPlateMargin - badge_->size();
  put(*badge_, static_cast<int>(std::lround(badgeAt)), static_cast<int>(std::lround(badgeAt)));
  // The constructor's show_all_children does not reach icons made later, so each one is shown
  // here.
  badge_->show();
}

void ChannelAvatar::show(const Json& channel) {
  avatar_->show(field(channel, "name"), std::nullopt, address(channel));
  const std::string platform = field(channel, "type");
  if (platform != platform_) placeBadge(platform);
  queue_draw();
}

double ChannelAvatar::plateSide() const { return badge_->size() + 2 * kPlateMargin; }

bool ChannelAvatar::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  propagate_draw(*avatar_, cr);
  // The plate lies flush with the square's bottom-right edges, over the avatar and under the badge.
  const double at = size_ + kRoom - plateSide();
  ui::roundedRect(cr, at, at, plateSide(), plateSide(), kPlateRadius);
  ui::setSource(cr, ui::AppPalette::of(*this).surface);
  cr->fill();
  propagate_draw(*badge_, cr);
  // Stops the drawing here; the default handler would paint the children a second time.
  return true;
}

}  // namespace qv::channels
