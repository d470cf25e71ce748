// What every tab of a channel's settings page is built with: the tab view whose edits mark the page
// unsaved, the tolerant colour reading, the number field, the two-column row, a list row's action
// buttons, the name-and-colour dialog and the yes/no question.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/channels/settings/channel_settings_kit.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::channels {

// A tab: a view over the part of the form it is handed; onChange marks the page unsaved.
class ChannelTab : public View {
 public:
  explicit ChannelTab(std::function<void()> onChange) : onChange_(std::move(onChange)) {}
  void reportChange() {
    if (onChange_) onChange_();
  }

 private:
  std::function<void()> onChange_;
};

// The one way a tab applies an edit: runs change, rebuilds the tab, then tells the page.
void setChannelTabState(ChannelTab& tab, const std::function<void()>& change);

// value's text trimmed, without its first "#", each of 3 characters doubled; 6 hex digits give an
// opaque colour, anything else fallback.
ui::AppColor parseHexColor(const Json& value, ui::AppColor fallback = ui::channelSettings::colorFallback);

// The caption over a one-line number input starting with value's text. Each edit reports the
// number read by rule (nothing when it does not read); the text typed is never rewritten.
Gtk::Widget* numberSettingField(const std::string& label, const Json& value, std::function<void(double)> onChanged,
                                double min = 0, std::optional<double> max = std::nullopt, bool decimal = false);
// left and right taking half of the width each, 12 px apart, both at the top.
Gtk::Widget* twoColumnRow(Gtk::Widget* left, Gtk::Widget* right);
// "Lên" and "Xuống" (when either is given; a missing one dimmed and disabled), "Sửa", then "Xoá"
// when remove is given.
Gtk::Widget* rowActionButtons(std::function<void()> remove, std::function<void()> edit,
                              std::function<void()> up = {}, std::function<void()> down = {});

using NameColor = std::pair<std::string, std::string>;  // the trimmed name, the colour
// Asks for a name (label over the field, starting with name) and one of the swatches (starting with
// color); done gets the pair, or none when closed another way than "Xong".
void showNameColorDialog(Gtk::Widget& context, const std::string& color, const std::string& label,
                         const std::string& name, const std::string& title,
                         std::function<void(std::optional<NameColor>)> done);
// message with "Huỷ" and "Đồng ý"; done(true) only for "Đồng ý".
void confirmSettingsAction(Gtk::Widget& context, const std::string& message, std::function<void(bool)> done);

}  // namespace qv::channels
