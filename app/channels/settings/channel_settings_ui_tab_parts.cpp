/*
 * Holds the list of settings tabs and the input helpers that the form tabs share. The helpers
 * create their widgets through keyed under prefixed names, and pass edits on in one of two ways:
 * textInput and textArea write text into the model by key, while numberInput and formEntry call
 * the caller's write function and then reportChange.
 */
#include "app/ai/platform/pieces/pieces_channel_settings.h"
#include "app/channels/settings/channel_settings_ui_tabs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

// The keys are what buildChannelSettingsTab compares against, so a key added or renamed here needs
// its branch there. The Facebook entry is appended last, for that channel type alone.
std::vector<ChannelSettingsTabEntry> channelSettingsTabs(const std::string& channelType) {
  std::vector<ChannelSettingsTabEntry> tabs{
      {"general", translateText("Cài đặt chung"), ui::glyph::settings},
      {"ai", translateText("Trợ lý AI"), ui::glyph::richAi},
      {"ai_adv", translateText("AI nâng cao"), ui::glyph::richAiWrite},
      {"ops", translateText("Vận hành AI"), ui::glyph::security},
      {"tags", translateText("Thẻ hội thoại"), ui::glyph::label},
      {"qr", translateText("Trả lời nhanh"), ui::glyph::quickReply},
      {"stages", translateText("Status hội thoại"), ui::glyph::cardChecklist},
      {"handoff", translateText("Quản lý & giao việc"), ui::glyph::members},
      {"stats", translateText("Thống kê"), ui::glyph::chart},
  };
  // The platform's own name: shown as it is.
  if (channelType == "facebook") tabs.push_back({"fb", "Comment Facebook", ui::glyph::chats});
  return tabs;
}

// The callback holds the model weakly, so it does not keep the model alive and does nothing once
// the model is gone. The base is initialised before model_, so the weak pointer is taken while the
// parameter still owns the model; moving it earlier would leave the callback empty.
ChannelFormTab::ChannelFormTab(std::shared_ptr<ChannelSettingsModel> model, Json detail)
    : ChannelTab([weak = std::weak_ptr<ChannelSettingsModel>(model)] {
        if (auto held = weak.lock()) held->saveAgentField();
      }),
      model_(std::move(model)),
      detail_(std::move(detail)) {}

Gtk::Entry& ChannelFormTab::textInput(const std::string& key, bool numeric) {
  return keyed<Gtk::Entry>("input-" + key, [this, key, numeric] {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_name("channel-input-" + key);
    // Set before the changed handler is connected, so that filling the field is not written back
    // as an edit.
    entry->set_text(model_->controllerFor(key));
    // This is a hint for input methods and on-screen keyboards; it does not filter, so other
    // characters can still reach setText.
    if (numeric) entry->set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
    std::weak_ptr<ChannelSettingsModel> weak = model_;
    entry->signal_changed().connect([entry, key, weak] {
      if (auto held = weak.lock()) held->setText(key, entry->get_text());
    });
    return entry;
  });
}

Gtk::Widget* ChannelFormTab::textArea(const std::string& key, const std::string& hint) {
  return &keyed<Gtk::Box>("area-" + key, [this, key, hint] {
    auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    Gtk::TextView* view = nullptr;
    std::weak_ptr<ChannelSettingsModel> weak = model_;
    Gtk::Widget* area = ai::settingsTextArea(view, model_->controllerFor(key), hint, 2, 4, [key, weak](const std::string& text) {
      if (auto held = weak.lock()) held->setText(key, text);
    });
    // view starts as null and is filled in by settingsTextArea, so it can be named only after that
    // call.
    view->set_name("channel-input-" + key);
    holder->pack_start(*area, true, true);
    return holder;
  });
}

Gtk::Widget& ChannelFormTab::numberInput(const std::string& name, const std::string& label, const Json& value,
                                         std::function<void(double)> write, NumberSettingRule rule) {
  return keyed<Gtk::Widget>("number-" + name, [this, name, label, value, write = std::move(write), rule] {
    Gtk::Widget* field = numberSettingField(
        label, value,
        [this, write](double number) {
          // The value is written first, so whatever reacts to the change finds the new number.
          write(number);
          reportChange();
        },
        rule.min, rule.max, rule.decimal);
    // The entry sits inside the returned field, so it is searched for among the direct children to
    // get its name; a field of another shape is returned without one.
    if (auto* box = dynamic_cast<Gtk::Box*>(field)) {
      for (Gtk::Widget* child : box->get_children()) {
        if (auto* entry = dynamic_cast<Gtk::Entry*>(child)) entry->set_name("channel-input-" + name);
      }
    }
    return field;
  });
}

Gtk::Entry& ChannelFormTab::formEntry(const std::string& name, const std::string& initial,
                                      std::function<void(const std::string&)> write) {
  return keyed<Gtk::Entry>("entry-" + name, [this, name, initial, write = std::move(write)] {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_name("channel-input-" + name);
    entry->set_text(initial);
    entry->set_width_chars(4);
    entry->signal_changed().connect([this, entry, write] {
      write(entry->get_text());
      reportChange();
    });
    return entry;
  });
}

bool ChannelFormTab::flag(const char* key, bool defaultOn) const {
  return defaultOn ? switchOnUnlessFalse(model_->settings(), key) : switchOn(model_->settings(), key);
}

std::string ChannelFormTab::type() const { return jsonText(detail_, "type"); }

// Returns copies of the object entries under "staff", in their order. A detail that is no object,
// or a "staff" that is missing or no array, gives an empty list; from an array of an object, null
// and a string, just the object is kept.
std::vector<Json> channelStaff(const Json& detail) {
  std::vector<Json> staff;
  if (!detail.is_object()) return staff;
  const auto list = detail.find("staff");
  if (list == detail.end() || !list->is_array()) return staff;
  for (const Json& person : *list) {
    if (person.is_object()) staff.push_back(person);
  }
  return staff;
}

}  // namespace qv::channels
