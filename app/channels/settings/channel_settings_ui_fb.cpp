/*
 * Builds the Facebook comment tab as three cards: watching comments, automatic replies and hiding.
 * Each build takes one snapshot of the comment settings and uses it to set the switches and to
 * decide which extra fields appear. Edits go the other way, through ensureFbComment on the model,
 * never into the snapshot. Switches write inside setChannelTabState, while the text fields write
 * and then call saveAgentField themselves.
 */
#include "app/ai/platform/pieces/pieces_channel_settings.h"
#include "app/channels/settings/channel_settings_ui_tabs.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

// A comment value that is not an object is read as an empty one, so the lookups by key work before
// any comment settings exist.
Gtk::Widget* ChannelFbCommentTab::build() {
  // Only an edit makes the comment settings: opening the tab sends nothing by itself.
  const Json comments = model_->fbComment().is_object() ? model_->fbComment() : Json::object();
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_name("channel-fb-tab");
  // defaultOn only picks how the stored value is read for display; this helper writes nothing
  // until the switch is used. The handler keeps key as a bare pointer, so callers must pass string
  // literals, and it must not capture comments, which ends with build().
  auto toggle = [this, &comments](const char* key, char32_t glyph, const char* title, const char* subtitle,
                                  bool defaultOn, bool last) {
    auto* row = Gtk::make_managed<ai::SettingToggleRow>(
        glyph, translateText(title), translateText(subtitle), defaultOn ? switchOnUnlessFalse(comments, key) : switchOn(comments, key),
        [this, key](bool on) { setChannelTabState(*this, [this, key, on] { model_->ensureFbComment()[key] = on; }); },
        true, last);
    row->set_name(std::string("channel-fb-") + key);
    return row;
  };
  // comments is read only while build() runs. The edit handler holds the model weakly instead, so
  // text that arrives after the model is gone is dropped.
  auto area = [this, &comments](const char* key, const char* caption) -> Gtk::Widget* {
    Gtk::TextView* view = nullptr;
    std::weak_ptr<ChannelSettingsModel> weak = model_;
    // settingsTextArea hands the text view back through view, which is null until then, so
    // set_name has to come after this call.
    Gtk::Widget* field = ai::settingsTextArea(view, jsonTextForm(comments.value(key, Json())), translateText(caption), 2,
                                              4, [weak, key](const std::string& text) {
                                                auto held = weak.lock();
                                                if (!held) return;
                                                held->ensureFbComment()[key] = text;
                                                held->saveAgentField();
                                              });
    view->set_name(std::string("channel-fb-") + key);
    return Gtk::make_managed<ai::LabeledSettingField>(translateText(caption), *field);
  };
  column->pack_start(
      *Gtk::make_managed<ai::SettingsSectionCard>(
          translateText("Theo dõi bình luận"), std::nullopt, std::nullopt,
          std::vector<Gtk::Widget*>{
              toggle("track_comments", ui::glyph::eye, "Theo dõi bình luận", "Đưa bình luận bài viết về hộp thư Quorvel.",
                     true, false),
              toggle("auto_like_comments", ui::glyph::star, "Tự động thích bình luận",
                     "Bấm thích mọi bình luận mới của khách.", false, true)}),
      false, false);
  std::vector<Gtk::Widget*> replies{toggle("auto_reply_comment_enabled", ui::glyph::reply, "Trả lời bình luận",
                                           "Trả lời công khai dưới bình luận.", false, false)};
  // Decided from the snapshot: with auto_reply_comment_enabled off, the card shows its two
  // switches and no field for this template. Hiding the field does not remove the stored text, so
  // it is there again when the switch goes back on.
  if (switchOn(comments, "auto_reply_comment_enabled")) {
    replies.push_back(area("auto_reply_comment_template", "Nội dung trả lời bình luận"));
  }
  replies.push_back(toggle("auto_private_reply_enabled", ui::glyph::send, "Nhắn riêng cho người bình luận",
                           "Gửi tin Messenger riêng sau khi khách bình luận.", false, true));
  if (switchOn(comments, "auto_private_reply_enabled")) {
    replies.push_back(area("auto_private_reply_template", "Nội dung tin nhắn riêng"));
  }
  column->pack_start(*Gtk::make_managed<ai::SettingsSectionCard>(translateText("Tự động trả lời"), std::nullopt,
                                                                 std::nullopt, replies),
                     false, false);
  std::vector<Gtk::Widget*> hiding{
      toggle("hide_comments_with_phone", ui::glyph::phone, "Ẩn bình luận có số điện thoại",
             "Tránh đối thủ thấy SĐT khách để lại.", false, false),
      toggle("hide_all_comments", ui::glyph::eyeOff, "Ẩn tất cả bình luận", "Chỉ chủ trang và người bình luận thấy.",
             false, false),
      toggle("hide_comment_by_keywords", ui::glyph::filter, "Ẩn bình luận theo từ khoá",
             "Các từ khoá cách nhau bằng dấu phẩy.", false, true)};
  if (switchOn(comments, "hide_comment_by_keywords")) {
    auto& keywords = keyed<Gtk::Entry>("keywords", [this, comments] {
      auto* entry = Gtk::make_managed<Gtk::Entry>();
      entry->set_name("channel-fb-keywords");
      // The text is set before signal_changed is connected, because set_text emits that signal and
      // filling the field would otherwise count as an edit and be saved.
      entry->set_text(keywordsText(comments.value("hide_comment_keywords", Json::array())));
      setAccessible(*entry, translateText("Từ khoá"), AccessibleRole::textEntry);
      std::weak_ptr<ChannelSettingsModel> weak = model_;
      entry->signal_changed().connect([entry, weak] {
        auto held = weak.lock();
        if (!held) return;
        // Each change replaces the whole list with what the current text gives, so a word deleted
        // from the field also leaves the settings.
        held->ensureFbComment()["hide_comment_keywords"] = keywordsFromText(entry->get_text());
        held->saveAgentField();
      });
      return entry;
    });
    hiding.push_back(Gtk::make_managed<ai::LabeledSettingField>(translateText("Từ khoá"), keywords));
  }
  column->pack_start(*Gtk::make_managed<ai::SettingsSectionCard>(translateText("Ẩn bình luận"), std::nullopt,
                                                                 std::nullopt, hiding),
                     false, false);
  return column;
}

}  // namespace qv::channels
