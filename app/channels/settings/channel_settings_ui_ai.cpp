/*
 * Builds the AI assistant tab from the page's form, top to bottom: the switches, the model and
 * style card, the persona block and the sample messages. The switches, the picker and the
 * drop-downs follow one path: a user's choice runs setChannelTabState with a small change that
 * writes one key of the model, and the next build reads that key back. The persona block differs,
 * as it works on the form's "adv" map and reports through saveAgentField. Stored values that are
 * no longer offered are dealt with while building, without changing the form.
 */
#include <gtkmm/comboboxtext.h>

#include "app/ai/platform/shared/ai_shared_provider_picker.h"
#include "app/ai/platform/shared/ai_shared_provider_rows.h"
#include "app/ai/platform/pieces/pieces_channel_settings.h"
#include "app/channels/settings/channel_settings_ui_tabs.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

namespace {

constexpr int kProviderLabelMaxWidth = 170;

// Copies the object entries of detail's "providers" in their order. A detail that is no object, or
// a list that is missing or no array, gives an empty vector; [{"id": 1}, null, "x"] gives one
// entry.
std::vector<Json> providersOf(const Json& detail) {
  std::vector<Json> providers;
  const auto list = detail.is_object() ? detail.find("providers") : detail.end();
  if (!detail.is_object() || list == detail.end() || !list->is_array()) return providers;
  for (const Json& provider : *list) {
    if (provider.is_object()) providers.push_back(provider);
  }
  return providers;
}

}  // namespace

// A drop-down bound to one of the page's inputs: the options, and a key they lack shown as itself.
Gtk::Widget* optionDropdown(ChannelTab& tab, ChannelSettingsModel& model, const std::string& key,
                            const SettingOptions& options, const std::string& fallbackKey, const std::string& name) {
  // The stored text is matched with the options once, here; the entries and the active key below
  // both come from this result, so they agree.
  const OptionChoice choice = optionChoice(model.controllerFor(key), options, fallbackKey);
  auto* combo = Gtk::make_managed<Gtk::ComboBoxText>();
  combo->set_name("channel-option-" + key);
  combo->set_hexpand(true);
  // The stored key is the row's id and the translated label only its text, so the handler below
  // reads back a key whatever the language.
  for (const auto& [value, label] : choice.entries) combo->append(value, label);
  // Set before signal_changed is connected; the other way round, showing the stored choice would
  // run the handler and count as an edit.
  combo->set_active_id(choice.current);
  setAccessible(*combo, name, AccessibleRole::comboBox);
  // The handler holds the model weakly: it neither keeps the model alive nor writes once the model
  // is gone. It takes copies of key and fallbackKey, because the references end with this call.
  std::weak_ptr<ChannelSettingsModel> weak = model.shared_from_this();
  ChannelTab* owner = &tab;
  combo->signal_changed().connect([combo, owner, weak, key, fallbackKey] {
    auto held = weak.lock();
    if (!held) return;
    // GTK gives an empty id when no row is active. The fallback is stored then, so the role
    // drop-down writes "sales" rather than an empty text.
    const std::string chosen = combo->get_active_id();
    // Rebuilt, the drop-down drops an unknown key that is no longer chosen.
    setChannelTabState(*owner, [&] { held->setText(key, chosen.empty() ? fallbackKey : chosen); });
  });
  return combo;
}

Gtk::Widget* ChannelAiAssistantTab::build() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_name("channel-ai-tab");
  // Read once because two rows depend on it: the first switch shows it, and the automatic reply
  // row is built with it as well.
  const bool enabled = flag("enabled");
  auto* on = Gtk::make_managed<ai::SettingToggleRow>(
      ui::glyph::richAi, translateText("Bật AI cho kênh"),
      translateText("AI đọc tin nhắn khách và gợi ý / tự trả lời theo cấu hình bên dưới."), enabled,
      [this](bool value) { setChannelTabState(*this, [this, value] { model_->setSetting("enabled", value); }); }, true,
      false);
  on->set_name("channel-ai-enabled");
  auto* automatic = Gtk::make_managed<ai::SettingToggleRow>(
      ui::glyph::send, translateText("Tự động trả lời"),
      translateText("Tắt để AI chỉ gợi ý câu trả lời, nhân viên bấm gửi."), flag("auto_response", true),
      [this](bool value) { setChannelTabState(*this, [this, value] { model_->setSetting("auto_response", value); }); },
      enabled, true);
  automatic->set_name("channel-ai-auto-response");
  column->pack_start(*Gtk::make_managed<ai::SettingsSectionCard>(translateText("Trợ lý AI"), std::nullopt, std::nullopt,
                                                                 std::vector<Gtk::Widget*>{on, automatic}),
                     false, false);

  const std::vector<Json> providers = providersOf(detail_);
  // A stored AI the server no longer lists reads as the default.
  std::string stored = jsonTextForm(form().value("ai_provider_id", Json()));
  // Only the local copy is cleared. If the form holds "7" and the list has no 7, the picker shows
  // the default while the form keeps "7" until the user picks something.
  if (!ai::currentProviderEntry(providers, stored)) stored.clear();
  auto* picker = Gtk::make_managed<ai::AiProviderPicker>(
      providers, stored,
      [this](const std::string& id) { setChannelTabState(*this, [this, id] { model_->setSetting("ai_provider_id", id); }); },
      true, kProviderLabelMaxWidth, translateText("Mặc định của hệ thống"));
  picker->set_name("channel-ai-provider");
  auto* provider = Gtk::make_managed<ai::LabeledSettingField>(translateText("Nhà cung cấp AI"), *picker);
  // The last key before the label is what the drop-down stores when nothing is active: "sales" for
  // the role, "friendly" for the tone below.
  auto* role = Gtk::make_managed<ai::LabeledSettingField>(
      translateText("Vai trò"),
      *optionDropdown(*this, *model_, "agent_role", agentRoleOptions(), "sales", translateText("Vai trò")));
  auto* tone = Gtk::make_managed<ai::LabeledSettingField>(
      translateText("Giọng điệu"),
      *optionDropdown(*this, *model_, "agent_tone", agentToneOptions(), "friendly", translateText("Giọng điệu")));
  auto* delay = Gtk::make_managed<ai::LabeledSettingField>(translateText("Độ trễ trả lời (giây)"),
                                                           textInput("response_delay", true));
  auto* most = Gtk::make_managed<ai::LabeledSettingField>(
      translateText("Số lần tự trả lời tối đa / hội thoại (0 = không giới hạn)"), textInput("max_auto_responses", true));
  column->pack_start(*Gtk::make_managed<ai::SettingsSectionCard>(
                         translateText("Mô hình & phong cách"), std::nullopt, std::nullopt,
                         std::vector<Gtk::Widget*>{provider, twoColumnRow(role, tone), twoColumnRow(delay, most)}),
                     false, false);

  // keyed keeps the section over rebuilds, so an edit elsewhere on the tab does not replace it
  // while someone types. Its key is made from the model's version, so a new version brings a new
  // section over the form as it is then. The save callback holds the model weakly, for the same
  // reason as the drop-downs.
  auto& persona = keyed<ai::ChannelPersonaSection>(ai::channelPersonaKey(model_->version()), [this] {
    std::weak_ptr<ChannelSettingsModel> weak = model_;
    return Gtk::make_managed<ai::ChannelPersonaSection>(ensureChildMap(form(), "adv"), [weak] {
      if (auto held = weak.lock()) held->saveAgentField();
    });
  });
  column->pack_start(persona, false, false);

  auto* greeting = Gtk::make_managed<ai::LabeledSettingField>(
      translateText("Lời chào"), *textArea("greeting_message", translateText("Gửi khi khách nhắn lần đầu")));
  auto* fallback = Gtk::make_managed<ai::LabeledSettingField>(
      translateText("Khi AI không trả lời được"),
      *textArea("fallback_message", translateText("VD: Dạ, nhân viên sẽ phản hồi anh/chị ngay ạ.")));
  column->pack_start(*Gtk::make_managed<ai::SettingsSectionCard>(translateText("Tin nhắn mẫu"), std::nullopt,
                                                                 std::nullopt,
                                                                 std::vector<Gtk::Widget*>{greeting, fallback}),
                     false, false);
  return column;
}

}  // namespace qv::channels
