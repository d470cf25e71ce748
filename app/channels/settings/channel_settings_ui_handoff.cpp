/*
 * Builds the staff tab: who manages the channel, who is assigned to it and whether conversations
 * are split between them. build() turns the channel's staff list into a lookup by id, then draws a
 * personRow for the manager and for each assigned id found in the form. The buttons do not edit
 * the rows; they change the model through setSetting, managerPicked or staffPicked, and the tab
 * watches the model for changes. The handlers that do so hold the model weakly and do nothing once
 * it is gone.
 */
#include <gtkmm/button.h>

#include <map>

#include "app/ai/platform/pieces/pieces_channel_settings.h"
#include "app/channels/settings/channel_settings_ui_staff_picker.h"
#include "app/channels/settings/channel_settings_ui_tabs.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

namespace {

// A person that is not an object gives an empty string, which personRow treats as no value.
std::string personText(const Json& person, const char* key) {
  return person.is_object() ? jsonTextForm(person.value(key, Json())) : std::string();
}

Gtk::Label* mutedLine(const std::string& text) {
  auto* label = ui::makeText(text, 12.5, 400, "qv-fg-muted");
  label->set_xalign(0);
  label->set_line_wrap(true);
  return label;
}

}  // namespace

// One staff member: avatar, name ("Không rõ" without one) and the subtitle, else the email, else
// the username; trailing at the end.
Gtk::Widget* personRow(const Json& person, Gtk::Widget* trailing, const std::optional<std::string>& subtitle) {
  const std::string name = personText(person, "name");
  const std::string avatar = personText(person, "avatar");
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_margin_top(4);
  row->set_margin_bottom(4);
  // Empty texts are not passed on: a missing name becomes a question mark and a missing picture
  // becomes nullopt.
  auto* picture = Gtk::make_managed<ui::UserAvatar>(name.empty() ? std::string("?") : name, std::nullopt,
                                                    avatar.empty() ? std::nullopt : std::optional<std::string>(avatar),
                                                    34);
  picture->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*picture, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  texts->set_valign(Gtk::ALIGN_CENTER);
  auto* title = ui::makeText(name.empty() ? translateText("Không rõ") : name, 13.5, 500, "qv-fg-text", true);
  title->set_xalign(0);
  texts->pack_start(*title, false, false);
  // Each step runs only while the text is still empty, so an empty subtitle counts as none. A
  // person with no email but the username user7 gets user7, and with none of the three the second
  // line is left out.
  std::string second = subtitle.value_or(std::string());
  if (second.empty()) second = personText(person, "email");
  if (second.empty()) second = personText(person, "username");
  if (!second.empty()) {
    auto* below = ui::makeText(second, 11.5, 400, "qv-fg-muted", true);
    below->set_xalign(0);
    texts->pack_start(*below, false, false);
  }
  row->pack_start(*texts, true, true);
  // trailing may be null, as it is for the channel's creator, and the row then ends with the
  // texts.
  if (trailing) {
    trailing->set_valign(Gtk::ALIGN_CENTER);
    row->pack_end(*trailing, false, false);
  }
  return row;
}

Gtk::Widget* ChannelHandoffTab::build() {
  // The handlers below change the model without setChannelTabState, so the tab has to listen to
  // the model for its rows to follow those changes.
  watch(model_->changes());
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_name("channel-handoff-tab");
  const std::vector<Json> staff = channelStaff(detail_);
  std::map<std::string, Json> byId;
  // If two entries share an id the later one wins, and entries without an id all fall under the
  // empty key.
  for (const Json& person : staff) byId[personText(person, "id")] = person;
  // An id that is not in the staff list gives an empty object, so someone still assigned but no
  // longer listed keeps a row, without a name, and can be removed with its button.
  auto personOf = [&byId](const std::string& id) {
    const auto found = byId.find(id);
    return found == byId.end() ? Json::object() : found->second;
  };
  std::weak_ptr<ChannelSettingsModel> weak = model_;

  const std::string manager = jsonTextForm(form().value("manager_id", Json()));
  std::vector<Gtk::Widget*> managerRows;
  if (!manager.empty()) {
    auto* remove = Gtk::make_managed<Gtk::Button>(translateText("Bỏ"));
    remove->set_name("channel-manager-remove");
    remove->get_style_context()->add_class("flat");
    // Stores an empty string instead of removing the key. The next build finds no manager text and
    // shows the muted line in place of the row.
    remove->signal_clicked().connect([weak] {
      if (auto held = weak.lock()) held->setSetting("manager_id", "");
    });
    auto* row = personRow(personOf(manager), remove, std::nullopt);
    row->set_name("channel-manager-row");
    managerRows.push_back(row);
  } else {
    managerRows.push_back(mutedLine(translateText("Chưa có người quản lý")));
  }
  // staff and manager are copied into the handler because the click comes after build() has
  // returned. The present manager goes to the picker as a list of none or one, and the flag is
  // true here but false for the staff list below.
  Gtk::Button* choose = ui::buildCompactActionButton(
      manager.empty() ? translateText("Chọn người quản lý") : translateText("Đổi người quản lý"),
      [this, weak, staff, manager] {
        pickChannelStaff(*this, staff, manager.empty() ? std::vector<std::string>{} : std::vector<std::string>{manager},
                         true, [weak](ChosenStaff chosen) {
                           if (auto held = weak.lock()) held->managerPicked(chosen);
                         });
      },
      false, ui::glyph::person);
  choose->set_name("channel-manager-choose");
  choose->set_halign(Gtk::ALIGN_START);
  choose->set_margin_top(8);
  managerRows.push_back(choose);
  // contains is tested before operator[] because indexing a missing key would add a null entry, or
  // be undefined on a const object.
  if (detail_.is_object() && detail_.contains("created_by") && detail_["created_by"].is_object()) {
    auto* divider = ui::buildDivider();
    divider->set_margin_top(10);
    divider->set_margin_bottom(6);
    managerRows.push_back(divider);
    // The subtitle given here takes the place of the email or username, and the null trailing
    // widget leaves this row without a remove button.
    auto* creator = personRow(detail_["created_by"], nullptr, translateText("Người tạo kênh — luôn có toàn quyền"));
    creator->set_name("channel-creator-row");
    managerRows.push_back(creator);
  }
  column->pack_start(*Gtk::make_managed<ai::SettingsSectionCard>(
                         translateText("Quản lý kênh"),
                         translateText("Người quản lý xem được toàn bộ hội thoại của kênh, phân công và theo dõi nhân "
                                       "viên."),
                         std::nullopt, managerRows),
                     false, false);

  // The rows, the count on the card and the picker's starting choice all come from this one list,
  // so they agree even when the stored list holds blank entries.
  const std::vector<std::string> assigned = toNonBlankStringList(form().value("assigned_staff", Json::array()));
  std::vector<Gtk::Widget*> staffRows;
  if (assigned.empty()) {
    staffRows.push_back(
        mutedLine(translateText("Chưa phân công nhân viên nào — chỉ quản trị và người quản lý thấy kênh.")));
  }
  for (const std::string& id : assigned) {
    Gtk::Button* remove = ui::makeIconButton(ui::glyph::close, 15, translateText("Gỡ khỏi kênh"));
    remove->signal_clicked().connect([weak, id] {
      auto held = weak.lock();
      if (!held) return;
      // Starts from the model's list at the time of the click, not from assigned, so changes made
      // since the build are kept. value() returns a copy, which is why the shortened list has to
      // be handed back with setSetting.
      Json list = held->settings().value("assigned_staff", Json::array());
      for (auto it = list.begin(); it != list.end(); ++it) {
        // Ids are compared as text, and only the first match goes: removing 7 from 4, 7, 9 leaves
        // 4, 9. The loop must stop right after the erase, since that invalidates its iterator.
        if (jsonTextForm(*it) == id) {
          list.erase(it);
          break;
        }
      }
      held->setSetting("assigned_staff", list);
    });
    auto* row = personRow(personOf(id), remove, std::nullopt);
    row->set_name("channel-staff-row");
    staffRows.push_back(row);
  }
  // The picker opens with the ids that were assigned at the build, held as copies like staff. Its
  // result goes to staffPicked, which is separate from the one-by-one removal above.
  Gtk::Button* edit = ui::buildCompactActionButton(
      translateText("Thêm / bớt nhân viên"),
      [this, weak, staff, assigned] {
        pickChannelStaff(*this, staff, assigned, false, [weak](ChosenStaff chosen) {
          if (auto held = weak.lock()) held->staffPicked(chosen);
        });
      },
      false, ui::glyph::members);
  edit->set_name("channel-staff-edit");
  edit->set_halign(Gtk::ALIGN_START);
  edit->set_margin_top(8);
  staffRows.push_back(edit);
  column->pack_start(*Gtk::make_managed<ai::SettingsSectionCard>(
                         translateText("Nhân viên phụ trách"),
                         translateText("Nhân viên được thấy và trả lời tin nhắn của kênh này trong Quorvel."),
                         std::to_string(assigned.size()), staffRows),
                     false, false);

  auto* divide = Gtk::make_managed<ai::SettingToggleRow>(
      ui::glyph::peopleGroup, translateText("Giao hội thoại cho từng nhân viên"),
      // Shown as it is.
      "Bật: nhân viên chỉ thấy hội thoại được giao cho mình hoặc chưa ai nhận.\nTắt: mọi nhân viên phụ trách đều thấy "
      "toàn bộ hội thoại của kênh.",
      flag("handoff_to_human"), [weak](bool on) {
        if (auto held = weak.lock()) held->setSetting("handoff_to_human", on);
      },
      true, true);
  divide->set_name("channel-handoff-switch");
  column->pack_start(*Gtk::make_managed<ai::SettingsSectionCard>(translateText("Chia hội thoại"), std::nullopt,
                                                                 std::nullopt, std::vector<Gtk::Widget*>{divide}),
                     false, false);
  return column;
}

}  // namespace qv::channels
