/*
 * Builds one channel's card for the grid. ChannelCard holds the channel and, on each build, passes
 * it to a ChannelCardBody whose widgets are kept and only refilled. The constructor of the body
 * lays out the widgets and connects the buttons; show then writes everything that depends on the
 * channel. The buttons refer back to the card and ask it for its channel when pressed, so a
 * recycled card acts on the channel it shows at that moment.
 */
#include "app/channels/channels_ui_channel_card.h"

#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/channels/channels_actions.h"
#include "app/channels/channels_state.h"
#include "app/channels/channels_ui_avatar.h"
#include "app/channels/channels_ui_channel_parts.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_fitted_text.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::channels {

using ui::translateText;

namespace {

// Matched by position with kCaptions and with the tiles made in buildTiles, so all three must keep
// the same order and length.
constexpr const char* kCounts[] = {"total_messages", "total_users", "staff_count"};
constexpr const char* kCaptions[] = {"TIN NHẮN", "NGƯỜI DÙNG", "NHÂN VIÊN"};

// The manager must be a JSON object, which showManager checks first. A name that is missing or not
// a string gives "".
std::string managerName(const Json& manager) {
  const auto name = manager.find("name");
  return name != manager.end() && name->is_string() ? name->get<std::string>() : "";
}

// A missing, non-string or empty picture all become "none", so they also compare equal in
// showManager.
std::optional<std::string> managerPicture(const Json& manager) {
  const auto picture = manager.find("avatar");
  if (picture == manager.end() || !picture->is_string() || picture->get<std::string>().empty()) return std::nullopt;
  return picture->get<std::string>();
}

}  // namespace

// The card's widgets, made once: showing another channel (a recycled card of the grid) changes
// their texts and colours; only the manager's line is made again when it differs.
class ChannelCardBody : public ui::PaintedBox {
 public:
  // The scope and the item are kept by reference in the button handlers, so both must outlive this
  // widget. The item is the card that holds the body.
  ChannelCardBody(Scope& scope, const ChannelItem& item)
      : ui::PaintedBox(
            Gtk::ORIENTATION_VERTICAL, 6,
            [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 16}; },
            ui::Padding{14, 12, 14, 12}) {
    const Json& channel = item.channel();
    Gtk::Box& body = content();
    auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    avatar_ = Gtk::make_managed<ChannelAvatar>(channel, 44);
    head->pack_start(*avatar_, false, false);
    title_ = buildChannelTitle(channel, 15);
    head->pack_start(*title_, true, true);
    body.pack_start(*head, false, false);
    body.pack_start(pills_, false, false);
    // buildTiles also fills counts_, which show walks through, so it has to run before the first
    // show.
    body.pack_start(*buildTiles(), false, false);
    body.pack_start(manager_, false, false);
    manager_.set_spacing(6);
    pills_.set_orientation(Gtk::ORIENTATION_VERTICAL);

    auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    // Built as not busy; the show that follows in ChannelCard::build sets the real state.
    toggle_ = buildChannelSwitch(scope, item, false);
    actions->pack_start(*toggle_, false, false);
    // pack_end fills from the far end: settings comes last in the row, delete before it and the
    // token button before that.
    actions->pack_end(*buildSettingsButton(scope, item), false, false);
    actions->pack_end(*buildDeleteChannelButton(scope, item), false, false);
    refresh_ = buildRefreshTokenButton(scope, item);
    // This must come before set_no_show_all, which makes show_all skip the button. The button's
    // own content is made visible here, and a later show_all on the card cannot bring back a
    // button that show has hidden.
    refresh_->show_all();
    refresh_->set_no_show_all(true);  // shown only for a channel whose token can be renewed
    actions->pack_end(*refresh_, false, false);
    body.pack_end(*actions, false, false);
  }

  void show(const Json& channel, bool busy) {
    avatar_->show(channel);
    title_->show(channel);
    // counts_ holds the labels in the order of kCounts, so the same index picks the label and its
    // field.
    for (std::size_t i = 0; i < counts_.size(); ++i) counts_[i]->set_text(channelCountText(channel, kCounts[i]));
    showPills(channel);
    showManager(channel);
    showChannelSwitch(*toggle_, channel, busy);
    refresh_->set_visible(channelFlag(channel, "can_refresh"));
  }

 private:
  Gtk::Widget* buildTiles() {
    auto* tiles = Gtk::make_managed<Gtk::Grid>();
    tiles->set_column_homogeneous(true);
    tiles->set_column_spacing(6);
    for (int i = 0; i < 3; ++i) {
      auto* tile = Gtk::make_managed<ui::PaintedBox>(
          Gtk::ORIENTATION_VERTICAL, 2,
          [](const ui::AppPalette& p) {
            return ui::BoxDecoration{p.accent.withOpacity(0.08), p.accent.withOpacity(0.08), 0, 10};
          },
          ui::Padding{5, 6, 5, 6});
      auto* value = ui::makeText("0", 16, 700, "qv-fg-text", true);
      auto* caption = Gtk::make_managed<ui::FittedText>(translateText(kCaptions[i]), 10.5, 600, "qv-fg-muted");
      tile->content().pack_start(*value, false, false);
      tile->content().pack_start(*caption, false, false);
      tile->set_hexpand(true);
      tiles->attach(*tile, i, 0);
      // The label is remembered in column order; the caption is not, since it does not change with
      // the channel.
      counts_.push_back(value);
    }
    tiles->set_name("channel-tiles");
    return tiles;
  }

  Gtk::Button* buildSettingsButton(Scope& scope, const ChannelItem& item) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    inside->pack_start(*ui::makeIcon(ui::glyph::settings, 15, "qv-fg-accent"), false, false);
    auto* label = ui::makeText(translateText("Cấu hình"), 13, 600, "qv-fg-accent");
    inside->pack_start(*label, false, false);
    button->add(*inside);
    button->get_style_context()->add_class("flat");
    button->set_valign(Gtk::ALIGN_CENTER);
    button->set_name("channel-settings");
    // The button contains a box and not a plain label, so its accessible name is given explicitly
    // from the same translated text.
    setAccessibleName(*button, label->get_text());
    // item.channel() is read at the click and not when the button is made, because the card may
    // show another channel by then.
    button->signal_clicked().connect([&scope, &item] { openChannelSettings(scope, item.channel()); });
    return button;
  }

  // The first call makes the pills, and later calls rewrite them by position without touching the
  // layout. This relies on channelStatusPills giving the same kind of pill at the same place for
  // every channel.
  void showPills(const Json& channel) {
    // Fetched anew on each call, together with the palette, because both the text and the colour
    // of a pill depend on the channel.
    const std::vector<ChannelPill> pills = channelStatusPills(channel);
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    if (shownPills_.empty()) {
      auto* row = Gtk::make_managed<ui::WrapRow>(6, 4);
      row->set_name("channel-pills");
      for (const ChannelPill& pill : pills) {
        auto* made = Gtk::make_managed<ui::StatusPill>(pill.text, channelColour(pill.colour, palette));
        row->add(*made);
        shownPills_.push_back(made);
      }
      pills_.pack_start(*row, true, true);
      row->show_all();
      return;
    }
    for (std::size_t i = 0; i < pills.size() && i < shownPills_.size(); ++i) {
      shownPills_[i]->show(pills[i].text, channelColour(pills[i].colour, palette));
    }
  }

  void showManager(const Json& channel) {
    const auto manager = channel.find("manager");
    // Only an object counts as a manager; null, a plain id or a missing field leads to the "no
    // manager" line.
    const bool has = manager != channel.end() && manager->is_object();
    const std::string name = has ? managerName(*manager) : "";
    const std::optional<std::string> picture = has ? managerPicture(*manager) : std::nullopt;
    // managerShown_ matters for the first call: a channel without a manager gives false, "" and
    // none, which equal the initial values, so without the flag its line would not be built.
    if (managerShown_ && has == managerHas_ && name == managerName_ && picture == managerPicture_) return;
    managerShown_ = true;
    managerHas_ = has;
    managerName_ = name;
    managerPicture_ = picture;
    // get_children returns a separate vector, so removing children does not disturb the loop. The
    // removed widgets are managed and go away with their container's reference.
    for (Gtk::Widget* child : manager_.get_children()) manager_.remove(*child);
    if (!has) {
      auto* none = ui::makeText(translateText("Chưa có người quản lý"), 12, 400, "qv-fg-muted", true);
      none->set_xalign(0);
      manager_.pack_start(*none, true, true);
    } else {
      auto* avatar = Gtk::make_managed<ui::UserAvatar>(name, std::nullopt, picture, 18);
      avatar->set_valign(Gtk::ALIGN_CENTER);
      manager_.pack_start(*avatar, false, false);
      auto* text = ui::makeText(translateText("Quản lý: {p}", {{"p", name}}), 12, 500, "qv-fg-text", true);
      text->set_xalign(0);
      manager_.pack_start(*text, true, true);
    }
    // The new children start hidden, so the line has to be shown again after each change.
    manager_.show_all();
  }

  ChannelAvatar* avatar_ = nullptr;
  ChannelTitleBox* title_ = nullptr;
  Gtk::Box pills_;  // holds the one row of pills
  std::vector<Gtk::Label*> counts_;
  Gtk::Box manager_;
  ui::CompactSwitch* toggle_ = nullptr;
  Gtk::Button* refresh_ = nullptr;
  std::vector<ui::StatusPill*> shownPills_;  // activity, link, AI
  bool managerShown_ = false;
  bool managerHas_ = false;
  std::string managerName_;
  std::optional<std::string> managerPicture_;
};

ChannelCard::ChannelCard(Json channel) : ChannelItem(std::move(channel)) {
  set_name("channel-card");
}

Gtk::Widget* ChannelCard::build() {
  // switchBusy watches holders, so it is called within build; a change in the waiting toggles then
  // builds the card again and updates the switch.
  const bool busy = switchBusy();
  // The factory runs only when no body exists under this key, so the usual build costs just the
  // show below.
  auto& body = keyedRoot<ChannelCardBody>("body", [this] { return Gtk::make_managed<ChannelCardBody>(scope(), *this); });
  body.show(channel_, busy);
  return &body;
}

}  // namespace qv::channels
