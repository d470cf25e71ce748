/*
 * Builds the tab for working hours, handing over to staff and AI limits, mostly backed by the
 * form's adv map. build() first normalises adv, then makes its fields with local helpers: a helper
 * reads the stored value for display and gives the widget a handler that looks the map up again
 * when the user edits. Time buttons go through pickGuardTime, which writes the answer only if the
 * tab is still there. The VIP and sentiment switches also decide which extra fields a build shows.
 */
#include <gtkmm/button.h>

#include "app/ai/platform/pieces/pieces_channel_settings.h"
#include "app/channels/settings/channel_settings_ui_tabs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_time_picker.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

// workingHours is held by reference while the picker is open, so it must be a map inside the form
// of this same tab. key is copied, because the caller's string may be gone by the time a choice is
// made.
void pickGuardTime(ChannelTab& tab, Json& workingHours, const std::string& key) {
  const GuardTime stored = guardTimeOf(workingHours, key);
  // The form is rebuilt on a reload, and the tab with it: a time chosen after that has nowhere to go.
  ui::pickTimeOfDay(tab, core::TimeOfDay{stored.hour, stored.minute},
                    [&tab, &workingHours, key, guard = WidgetGuard(tab)](std::optional<core::TimeOfDay> chosen) {
                      // Has to come before any use of tab or workingHours, since both are captured
                      // by reference. A picker that returns no time also ends here and leaves the
                      // stored one as it was.
                      if (!chosen || !guard.alive()) return;
                      // The inner function refers to locals of this callback, so it relies on
                      // being run before setChannelTabState returns.
                      setChannelTabState(tab, [&] { workingHours[key] = guardTimeText(*chosen); });
                    });
}

Gtk::Widget* ChannelGuardTab::build() {
  Json& adv = ensureChildMap(form(), "adv");
  // Works on the form's own map and comes before the first read of it, so the fields below are
  // filled from the normalised values.
  normaliseGuard(adv);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_name("channel-ops-tab");

  // A number field of a key of section (adv itself when none).
  auto number = [this](const char* section, const char* key, const char* label, Json fallback, NumberSettingRule rule) {
    Json& adv = ensureChildMap(form(), "adv");
    const Json& holder = section ? adv[section] : adv;
    // The section goes into the name because the two rate limits share key names:
    // rate_limit_conversation.limit and rate_limit_channel.limit stay apart, while a key of adv
    // itself, such as rag_top_k, is used bare.
    const std::string name = section ? std::string(section) + "." + key : std::string(key);
    // fallback is for display; this helper stores a number only from the edit handler.
    return &numberInput(name, translateText(label), shownOrDefault(holder, key, std::move(fallback)),
                        [this, section, key, rule](double v) {
                          // The map is found again from form() at edit time, so the handler never
                          // keeps a reference into a form that a reload has replaced.
                          Json& map = ensureChildMap(form(), "adv");
                          (section ? ensureChildMap(map, section) : map)[key] = settingNumber(v, rule.decimal);
                        },
                        rule);
  };
  // Shows the stored list as one text and parses the text back on an edit, so the form holds the
  // parsed list and not the raw line. hint may be null, as for the VIP keywords, and then no
  // placeholder is set.
  auto keywords = [this](const char* section, const char* key, const char* label, const char* hint) -> Gtk::Widget* {
    Json& adv = ensureChildMap(form(), "adv");
    const Json& holder = section ? adv[section] : adv;
    const std::string name = section ? std::string(section) + "." + key : std::string(key);
    Gtk::Entry& entry = formEntry(name, keywordListText(memberOf(holder, key)), [this, section, key](const std::string& text) {
      Json& map = ensureChildMap(form(), "adv");
      (section ? ensureChildMap(map, section) : map)[key] = parseKeywordList(text);
    });
    if (hint) entry.set_placeholder_text(translateText(hint));
    setAccessible(entry, translateText(label), AccessibleRole::textEntry);
    return Gtk::make_managed<ai::LabeledSettingField>(translateText(label), entry);
  };
  // write does the storing, which lets one helper serve both top-level settings and nested maps.
  // The click handler keeps its own copy, because it runs after build() has returned.
  auto toggle = [this](const char* name, char32_t glyph, const char* title, const char* subtitle, bool on, bool last,
                       std::function<void(bool)> write) {
    auto* row = Gtk::make_managed<ai::SettingToggleRow>(
        glyph, translateText(title), translateText(subtitle), on,
        [this, write](bool value) { setChannelTabState(*this, [&] { write(value); }); }, true, last);
    row->set_name(std::string("channel-ops-") + name);
    return row;
  };
  auto timeButton = [this](const char* key, const char* label) -> Gtk::Widget* {
    // The button shows the time stored when it was built. Nothing here updates its text later, so
    // a newly picked time appears when the tab is built again.
    const std::string stored = jsonTextForm(memberOf(ensureChildMap(form(), "adv")["working_hours"], key));
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_name(std::string("channel-ops-time-") + key);
    button->set_size_request(-1, 40);
    auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    inside->pack_start(*ui::makeIcon(ui::glyph::clock, 15, "qv-fg-muted"), false, false);
    auto* text = ui::makeText(stored, 13.5, 500);
    text->set_xalign(0);
    inside->pack_start(*text, true, true);
    button->add(*inside);
    setAccessible(*button, translateText(label), AccessibleRole::pushButton);
    // The map is looked up at the click, so pickGuardTime gets a reference into the form as it is
    // then.
    button->signal_clicked().connect(
        [this, key] { pickGuardTime(*this, ensureChildMap(ensureChildMap(form(), "adv"), "working_hours"), key); });
    return Gtk::make_managed<ai::LabeledSettingField>(translateText(label), *button);
  };

  // The values in braces are the lower bound, the upper bound and whether decimals are allowed:
  // {1, 72, false} stands for whole hours from 1 to 72, with 6 as the default shown.
  std::vector<Gtk::Widget*> hours{
      toggle("working_hours_only", ui::glyph::clock, "AI chỉ trả lời trong giờ làm việc",
             "Ngoài giờ gửi lời nhắn ngoài giờ (mỗi khách tối đa 1 lần trong khoảng chờ).",
             switchOn(form(), "working_hours_only"), false,
             [this](bool on) { model_->setSetting("working_hours_only", on); }),
      twoColumnRow(timeButton("start", "Bắt đầu"), timeButton("end", "Kết thúc")),
      Gtk::make_managed<ai::LabeledSettingField>(
          translateText("Lời nhắn ngoài giờ"),
          *textArea("offline_message", translateText("VD: Shop đã nghỉ, sáng mai 8h sẽ trả lời ạ."))),
      number(nullptr, "offline_cooldown_hours", "Gửi lại lời nhắn ngoài giờ sau (giờ, 1–72)", 6, {1, 72, false})};
  column->pack_start(
      *Gtk::make_managed<ai::SettingsSectionCard>(translateText("Giờ làm việc"), std::nullopt, std::nullopt, hours),
      false, false);

  // The factory reads adv through a reference to a local, so it may only run during this build().
  // The edit handler lives longer and therefore starts from form() again. It calls reportChange
  // itself, since it does not go through setChannelTabState.
  auto& handoffMessage = keyed<Gtk::Box>("handoff-message", [this, &adv] {
    auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    Gtk::TextView* view = nullptr;
    Gtk::Widget* area = ai::settingsTextArea(
        view, jsonTextForm(memberOf(adv, "handoff_message")),
        translateText("VD: Dạ em chuyển anh/chị sang nhân viên tư vấn ngay ạ."), 2, 3, [this](const std::string& text) {
          ensureChildMap(form(), "adv")["handoff_message"] = text;
          reportChange();
        });
    view->set_name("channel-input-handoff_message");
    holder->pack_start(*Gtk::make_managed<ai::LabeledSettingField>(translateText("Lời nhắn khi chuyển nhân viên"), *area),
                       false, false);
    return holder;
  });
  // Both switches are read once, so a switch and the fields that depend on it agree within one
  // build.
  const bool vip = switchOn(adv["vip"], "enabled");
  const bool angry = switchOn(adv["sentiment"], "enabled");
  // The two number fields here accept 0. The pause goes up to 1440 minutes, which is one day, and
  // the resume delay up to 168 hours, which is one week; its label gives 0 as not resuming.
  std::vector<Gtk::Widget*> handoff{
      keywords(nullptr, "handoff_keywords", "Từ khoá chuyển nhân viên (cách nhau bằng dấu phẩy)",
               "VD: gặp nhân viên, khiếu nại, hoàn tiền"),
      &handoffMessage,
      twoColumnRow(number(nullptr, "human_pause_minutes", "AI tạm dừng khi nhân viên trả lời (phút)", 30, {0, 1440, false}),
                   number(nullptr, "handoff_resume_hours", "AI trả lời lại sau khi chuyển (giờ, 0 = không)", 12,
                          {0, 168, false})),
      toggle("vip", ui::glyph::star, "Khách VIP luôn gặp nhân viên", "Hội thoại có từ khoá VIP → bỏ qua AI.", vip, false,
             [this](bool on) { ensureChildMap(ensureChildMap(form(), "adv"), "vip")["enabled"] = on; })};
  // Leaving the field out does not clear the VIP keywords in adv, so they show again when the
  // switch is turned back on.
  if (vip) {
    handoff.push_back(keywords("vip", "keywords", "Từ khoá VIP (thẻ / tên nhóm khách, cách nhau bằng dấu phẩy)", nullptr));
  }
  // last is !angry because the two number fields follow this row when the switch is on; only
  // without them does it end the card.
  handoff.push_back(toggle("sentiment", ui::glyph::warning, "Khách bực bội → chuyển nhân viên",
                           "AI nhận ra nhiều tin tiêu cực liên tiếp thì dừng và báo nhân viên.", angry, !angry,
                           [this](bool on) { ensureChildMap(ensureChildMap(form(), "adv"), "sentiment")["enabled"] = on; }));
  // negative_threshold is the one field on this tab with a range below zero: {-1, 0, true} allows
  // decimals, and -0.3 is the default shown.
  if (angry) {
    handoff.push_back(twoColumnRow(
        number("sentiment", "consecutive_negative", "Số tin tiêu cực liên tiếp (1–10)", 2, {1, 10, false}),
        number("sentiment", "negative_threshold", "Ngưỡng tiêu cực (-1 → 0)", -0.3, {-1, 0, true})));
  }
  column->pack_start(*Gtk::make_managed<ai::SettingsSectionCard>(
                         translateText("Chuyển cho nhân viên"),
                         translateText("Khi khách cần người thật, AI dừng trả lời và báo nhân viên phụ trách."),
                         std::nullopt, handoff),
                     false, false);

  auto* hint = ui::makeText(translateText("Ngưỡng đoán ý thấp hơn → AI hỏi lại khách thay vì đoán."), 11.5, 400,
                            "qv-fg-muted");
  hint->set_xalign(0);
  hint->set_line_wrap(true);
  // A nullopt upper bound leaves a rate limit open at the top, so 1 is its only bound. The
  // defaults come to 30 AI messages in 60 seconds for one conversation and 600 in 60 seconds for
  // the whole channel.
  std::vector<Gtk::Widget*> limits{
      twoColumnRow(number("rate_limit_conversation", "limit", "Tối đa tin AI / hội thoại", 30, {1, std::nullopt, false}),
                   number("rate_limit_conversation", "window_sec", "trong (giây)", 60, {1, std::nullopt, false})),
      twoColumnRow(number("rate_limit_channel", "limit", "Tối đa tin AI / cả kênh", 600, {1, std::nullopt, false}),
                   number("rate_limit_channel", "window_sec", "trong (giây)", 60, {1, std::nullopt, false})),
      twoColumnRow(number(nullptr, "min_intent_conf", "Độ tự tin tối thiểu khi đoán ý khách (0–1)", 0.45, {0, 1, true}),
                   number(nullptr, "rag_top_k", "Số đoạn tri thức cho phễu (1–12)", 4, {1, 12, false})),
      hint};
  column->pack_start(*Gtk::make_managed<ai::SettingsSectionCard>(
                         translateText("Giới hạn & độ chính xác"),
                         translateText("Chặn spam / vòng lặp tốn phí AI. Giữ mặc định nếu không chắc."), std::nullopt,
                         limits),
                     false, false);
  return column;
}

}  // namespace qv::channels
