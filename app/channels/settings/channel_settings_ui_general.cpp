/*
 * Builds the general tab from the loaded form: channel details, automatic features, scripted
 * replies and, where the form has one, the web chat window block. The channel type decides some
 * rows, such as the phone field for person_zalo. Switches for top-level settings go through
 * setSetting on the model, while those under automation and adv are written straight into the
 * form; both kinds are wrapped in setChannelTabState. The web chat block reports its own edits
 * through a callback that saves.
 */
#include "app/ai/platform/pieces/pieces_channel_settings.h"
#include "app/channels/settings/channel_settings_ui_content.h"
#include "app/channels/settings/channel_settings_ui_tabs.h"
#include "platform/json/platform_json_fields.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::channels {

using ui::translateText;

Gtk::Widget* ChannelGeneralTab::build() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_name("channel-general-tab");
  std::weak_ptr<ChannelSettingsModel> weak = model_;

  std::vector<Gtk::Widget*> info{
      Gtk::make_managed<ai::LabeledSettingField>(translateText("Tên kênh"), textInput("channel_name"))};
  if (type() == "person_zalo") {
    info.push_back(Gtk::make_managed<ai::LabeledSettingField>(translateText("Số điện thoại Zalo"),
                                                              textInput("owner_phone")));
  }
  auto* active = Gtk::make_managed<ai::SettingToggleRow>(
      ui::glyph::checkCircle, translateText("Kênh đang hoạt động"),
      translateText("Tắt để ngừng nhận tin nhắn mới từ kênh này (dữ liệu cũ vẫn giữ)."), flag("is_active"),
      [this](bool on) { setChannelTabState(*this, [this, on] { model_->setSetting("is_active", on); }); }, true, true);
  active->set_name("channel-active");
  info.push_back(active);
  column->pack_start(*Gtk::make_managed<ai::SettingsSectionCard>(translateText("Thông tin kênh"), std::nullopt,
                                                                 std::nullopt, info),
                     false, false);

  // This reference only serves the reads during build(). The click handler fetches the map again,
  // because a reload may have replaced the form in the meantime.
  Json& automation = ensureChildMap(form(), "automation");
  auto automationRow = [this, &automation](const char* key, char32_t glyph, const char* title, const char* subtitle,
                                           bool last) {
    auto* row = Gtk::make_managed<ai::SettingToggleRow>(
        glyph, translateText(title), translateText(subtitle), switchOn(automation, key),
        [this, key](bool on) {
          setChannelTabState(*this, [this, key, on] { ensureChildMap(form(), "automation")[key] = on; });
        },
        true, last);
    row->set_name(std::string("channel-automation-") + key);
    return row;
  };
  std::vector<Gtk::Widget*> automatic;
  // The row about tag comments is for facebook alone and comes first. The two after it are added
  // for every type, which keeps save_birthday the last row of the card and lets it pass true for
  // last.
  if (type() == "facebook") {
    automatic.push_back(automationRow("skip_tag_comments", ui::glyph::label, "Bỏ qua bình luận chỉ tag bạn bè",
                                      "Bình luận Facebook chỉ để tag bạn bè → không tự trả lời bình luận / nhắn riêng.",
                                      false));
  }
  automatic.push_back(automationRow("skip_stickers", ui::glyph::toolkitEmoji, "Bỏ qua tin nhắn chỉ có sticker",
                                    "Khách chỉ gửi sticker / tin không xác định → AI và chatbot không trả lời tin đó.",
                                    false));
  automatic.push_back(automationRow(
      "save_birthday", ui::glyph::cardGift, "Tự động lưu ngày sinh",
      "Khách nhắn \"sinh nhật 12/5\", \"ngày sinh 12/05/1990\" → lưu vào thông tin liên hệ.", true));
  column->pack_start(*Gtk::make_managed<ai::SettingsSectionCard>(translateText("Tính năng tự động"), std::nullopt,
                                                                 std::nullopt, automatic),
                     false, false);

  // Both levels are fetched through ensureChildMap, so a form that has no chatbot settings yet
  // still gives a map to read. The enabled value is read once and then used for both the scripted
  // row and the fallback row.
  Json& chatbot = ensureChildMap(ensureChildMap(form(), "adv"), "chatbot");
  const bool chatbotOn = switchOn(chatbot, "enabled");
  // Copied into the row handlers, which outlive this local. It walks down from form() at each
  // click, so it writes to the form as it is then, not to the one build() saw.
  auto chatbotSet = [this](const char* key, bool on) {
    setChannelTabState(*this, [this, key, on] { ensureChildMap(ensureChildMap(form(), "adv"), "chatbot")[key] = on; });
  };
  auto* scripted = Gtk::make_managed<ai::SettingToggleRow>(
      ui::glyph::quickReply, translateText("Chatbot kịch bản"),
      translateText("Trả lời theo kịch bản soạn sẵn, không cần AI. Soạn kịch bản ở mục Chatbot trên web."), chatbotOn,
      [chatbotSet](bool on) { chatbotSet("enabled", on); }, true, false);
  scripted->set_name("channel-chatbot");
  // Takes chatbotOn where the other rows pass true, so it follows the scripted switch. Its stored
  // value is not touched when that switch goes off: with ai_fallback true, turning the chatbot off
  // and on again brings the fallback back as it was.
  auto* fallback = Gtk::make_managed<ai::SettingToggleRow>(
      ui::glyph::richAi, translateText("Không khớp kịch bản thì chuyển sang AI"),
      translateText("Chỉ có tác dụng khi kênh đã bật AI."), switchOnUnlessFalse(chatbot, "ai_fallback"),
      [chatbotSet](bool on) { chatbotSet("ai_fallback", on); }, chatbotOn, false);
  fallback->set_name("channel-chatbot-fallback");
  auto* autobot = Gtk::make_managed<ai::SettingToggleRow>(
      ui::glyph::enterKey, translateText("Autobot — trả lời lệnh tự động"),
      translateText("Khách gõ lệnh (VD: #gia, #diachi) → trả lời ngay theo lệnh đã cấu hình."), flag("is_autobot"),
      [this](bool on) { setChannelTabState(*this, [this, on] { model_->setSetting("is_autobot", on); }); }, true,
      true);
  autobot->set_name("channel-autobot");
  column->pack_start(*Gtk::make_managed<ai::SettingsSectionCard>(translateText("Trả lời theo kịch bản"), std::nullopt,
                                                                 std::nullopt,
                                                                 std::vector<Gtk::Widget*>{scripted, fallback, autobot}),
                     false, false);
  // Unlike automation and adv, a missing widget map is not created here: a channel without one
  // gets no block, and nothing is added to its form.
  if (form().contains("widget") && form()["widget"].is_object()) {
    // Keyed by the form's load, so a new load starts the block afresh.
    Json& widget = form()["widget"];
    // The block is built around a reference into the form, so it must not be carried over to
    // another load. Version 3 uses the key w3, and after a load that makes it version 4 the key
    // asked for is w4.
    auto& block = keyed<WebChatWindowSettings>("w" + std::to_string(model_->version()), [this, &widget] {
      std::weak_ptr<ChannelSettingsModel> weak = model_;
      return Gtk::make_managed<WebChatWindowSettings>(widget, jsonText(detail_, "embed_code"), [weak] {
        // The block holds this callback, so it takes the model weakly and does nothing once the
        // model is gone.
        if (auto held = weak.lock()) held->saveAgentField();
      });
    });
    column->pack_start(block, false, false);
  }
  return column;
}

}  // namespace qv::channels
