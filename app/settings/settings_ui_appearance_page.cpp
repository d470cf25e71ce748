/*
 * Builds the appearance page's cards for looks, composing and shortcuts. The theme and keep-on-top
 * controls are small views that follow their own value and adjust the control in place, so a
 * change made elsewhere reaches them without a new page. The language control is a plain widget
 * that takes its value once, when the page is built. The shortcut rows come from a table of texts,
 * which binds no keys itself.
 */
#include "app/settings/settings_ui_appearance_page.h"

#include <gtkmm/label.h>

#include "app/chat/conversations/conversations_wallpaper_picker.h"
#include "app/chat/messages/messages_quick_reply_manager.h"
#include "app/core/core_keep_on_top.h"
#include "app/core/core_language.h"
#include "app/core/core_root_scope.h"
#include "app/core/core_translate.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dashboard_layout.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_settings_row.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::settings {

using core::ThemeMode;
using core::translateText;

namespace {

constexpr double kKeyTextPx = 11.5;

// The theme mode's choice; follows the root's notifier in place.
class ThemeModeChoice : public View {
 protected:
  Gtk::Widget* build() override {
    // The holder is only read, as it supplies the notifier; the mode inside the notifier is what
    // changes, and the next line watches that. The handler below captures the notifier too, so a
    // choice goes to the same object that is being followed.
    auto notifier = scope().read(session::themeModeProvider);
    const ThemeMode mode = watch(*notifier);
    using Choice = ui::SegmentedChoice<ThemeMode>;
    auto& choice = keyed<Choice>("choice", [notifier, mode] {
      return Gtk::make_managed<Choice>(mode, [notifier](ThemeMode chosen) { notifier->set(chosen); },
                                       std::vector<Choice::Option>{
                                           {ThemeMode::light, ui::glyph::themeLight, translateText("Sáng")},
                                           {ThemeMode::dark, ui::glyph::themeDark, translateText("Tối")},
                                           {ThemeMode::system, ui::glyph::themeSystem, translateText("Hệ thống")},
                                       });
    });
    // The mode given at creation is only the first one. A control kept from an earlier build would
    // go on showing that mode without this call.
    choice.setValue(mode);
    return &choice;
  }
};

// The interface language's choice; the page is built anew when the language changes.
Gtk::Widget* languageChoice() {
  using Choice = ui::SegmentedChoice<std::string>;
  // "English" is given as it stands and so reads the same in every interface language, while the
  // Vietnamese label passes through translateText.
  return Gtk::make_managed<Choice>(core::currentLanguageCode(),
                                   [](const std::string& code) { core::applyAppLanguage(code); },
                                   std::vector<Choice::Option>{
                                       {"vi", ui::glyph::language, translateText("Tiếng Việt")},
                                       {"en", ui::glyph::language, "English"},
                                   });
}

// The keep-on-top switch. The flag lives in the process's root scope (where setAlwaysOnTop
// keeps it), so it is followed there.
class KeepOnTopSwitch : public View {
 public:
  // Does for the root scope what watch() does for the view's own: a change marks the view dirty,
  // and build() then reads the flag again. The value passed in is therefore not needed.
  KeepOnTopSwitch()
      : listening_(core::rootScope().listen(core::keepOnTopProvider, [this](const bool&) { markDirty(); })) {}

 protected:
  Gtk::Widget* build() override {
    const bool on = core::rootScope().read(core::keepOnTopProvider);
    // The handler ignores the switch's own position and asks for a toggle. The flag in the root
    // scope decides what is shown, and setValue() below brings the switch back to it at each
    // build.
    auto& toggle = keyed<ui::CompactSwitch>("switch", [this, on] {
      return Gtk::make_managed<ui::CompactSwitch>(on, [this](bool) { core::toggleAlwaysOnTop(scope()); }, std::nullopt,
                                                  translateText("Luôn hiện trên cùng"));
    });
    toggle.setValue(on);
    return &toggle;
  }

 private:
  // Must not outlive the view, because its callback holds a bare this; as a member it is dropped
  // together with the view.
  Subscription listening_;
};

// The keys of a shortcut in a small bordered chip, digits of one width.
Gtk::Widget* keyChip(const std::string& keys) {
  auto* chip = ui::makeText(keys, kKeyTextPx, 500);
  chip->get_style_context()->add_class("qv-key-cap");
  ui::addTabularFigures(*chip);
  // Centred and at the end, so that the border fits closely round the keys and does not stretch
  // over the space the row offers.
  chip->set_valign(Gtk::ALIGN_CENTER);
  chip->set_halign(Gtk::ALIGN_END);
  return chip;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& appearanceShortcuts() {
  // Built on the first call and kept for the life of the process, so the returned reference stays
  // valid.
  static const std::vector<std::pair<std::string, std::string>> shortcuts = {
      {"Ctrl+K", "Tìm tin nhắn, hội thoại"},
      {"Ctrl+,", "Mở Cài đặt"},
      {"Ctrl+Shift+1 … 7", "Chuyển màn: Tin nhắn · Tổng đài · Thông báo · Kênh · Công việc · Tài liệu · Bán hàng"},
      {"Ctrl+Shift+P", "Luôn hiện trên cùng"},
      {"Enter / Shift+Enter", "Gửi tin / xuống dòng"},
      {"Alt+↑ / Alt+↓", "Hội thoại trước / sau"},
  };
  return shortcuts;
}

std::vector<Gtk::Widget*> AppearancePage::buildCards() {
  // The dialogs open over the page's window, in the page's scope.
  auto* wallpaper = Gtk::make_managed<ui::SettingsButton>(
      translateText("Chọn…"), [this] { chat::showWallpaperPicker(*this); }, false, ui::glyph::wallpaper);
  // The handler keeps this, as the dialog needs the page for its window and scope; the button is a
  // child of the page and goes with it.
  auto* quickReplies = Gtk::make_managed<ui::SettingsButton>(
      translateText("Quản lý…"), [this] { chat::showQuickRepliesManager(*this); }, false, ui::glyph::quickReply);

  auto* looks = Gtk::make_managed<ui::SettingsSectionCard>(
      translateText("Giao diện"),
      std::vector<Gtk::Widget*>{
          optionRow(translateText("Chế độ hiển thị"), translateText("Tự động theo hệ thống, hoặc cố định sáng / tối."),
              Gtk::make_managed<ThemeModeChoice>()),
          optionRow(translateText("Ngôn ngữ"),
              translateText("Ngôn ngữ hiển thị của Quorvel. Nội dung do bạn và đồng nghiệp nhập không đổi. Một số "
                            "danh mục đổi hẳn sau khi mở lại ứng dụng."),
              languageChoice()),
          optionRow(translateText("Hình nền khung chat"), translateText("Không / Sương / Lụa / Sen / Đêm — hoặc ảnh của bạn."),
              wallpaper),
          optionRow(translateText("Luôn hiện trên cùng"),
              translateText("Giữ cửa sổ Quorvel nổi trên các ứng dụng khác ({cmd}+Shift+P).", {{"cmd", "Ctrl"}}),
              Gtk::make_managed<KeepOnTopSwitch>()),
      });
  auto* composing = Gtk::make_managed<ui::SettingsSectionCard>(
      translateText("Soạn tin"),
      std::vector<Gtk::Widget*>{optionRow(translateText("Tin nhắn nhanh"),
                                    translateText("Mẫu câu trả lời dùng lại — gõ \"/\" trong ô soạn để chèn."),
                                    quickReplies)});
  std::vector<Gtk::Widget*> shortcutRows;
  for (const auto& [keys, description] : appearanceShortcuts()) {
    // Translated here and not in the table: the table is filled once, so texts translated there
    // would stay in the language of the first call.
    shortcutRows.push_back(optionRow(translateText(description), std::nullopt, keyChip(keys)));
  }
  auto* shortcuts = Gtk::make_managed<ui::SettingsSectionCard>(translateText("Phím tắt"), shortcutRows);
  return {looks, composing, shortcuts};
}

}  // namespace qv::settings
