/*
 * Builds the notification preferences screen from one snapshot of the preferences, and turns each
 * control's change into a whole new preferences value that is handed to the notifier. build()
 * watches the notifier's state, so a changed state brings a rebuild with a fresh snapshot, and it
 * calls categories() for the part that depends on the server's notification types. That part has
 * its own loading, failed and loaded forms, while the rows above it are there in all three. The
 * embedded form returns the bare column; the other wraps it in a width limit and a scroller that
 * is kept between rebuilds.
 */
#include "app/settings/settings_ui_notification_page.h"

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <cstdio>

#include "app/settings/settings_desktop_notifier.h"
#include "app/settings/settings_notification_prefs_store.h"
#include "app/settings/settings_notification_types.h"
#include "app/settings/settings_test_notification.h"
#include "app/settings/settings_ui_category_card.h"
#include "app/settings/settings_ui_rows.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_page_fill.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::settings {
namespace {

using ui::translateText;

constexpr int kMaxColumnWidth = 760;
// Both defaults are full hours in the form quietHourChoices() produces, so each of them is also
// one of the choices the time chips offer.
constexpr const char* kQuietStartDefault = "22:00";
constexpr const char* kQuietEndDefault = "07:00";

// Rows 2 to 6 have tints of their own; they carry no meaning.
constexpr ui::AppColor kSoundTint = ui::settingsTint::sound;
constexpr ui::AppColor kQuietTint = ui::settingsTint::quiet;
constexpr ui::AppColor kTestTint = ui::settingsTint::test;
constexpr ui::AppColor kChatTint = ui::settingsTint::chat;
constexpr ui::AppColor kCallTint = ui::settingsTint::call;

// Quiet hours have no flag of their own: they count as on only when both ends hold a time. With a
// start of "22:00" and an empty end this gives false, and the page shows the switch as off.
bool quietSet(const NotificationPrefs& prefs) { return !prefs.quietStart.empty() && !prefs.quietEnd.empty(); }

// Each chip saves a copy of the snapshot with only its own end replaced. With 22:00 to 07:00 set,
// choosing 23:00 in the first chip saves 23:00 and 07:00. build() asks for this line only when
// quietSet() holds, so neither chip starts from an empty time.
Gtk::Widget* quietHoursLine(const NotificationPrefs& prefs, const CategoryGroupCard::Save& save) {
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  line->pack_start(*Gtk::make_managed<TimeChoiceChip>(prefs.quietStart, quietHourChoices(), [prefs, save](const std::string& t) {
    NotificationPrefs next = prefs;
    next.quietStart = t;
    save(next);
  }), false, false);
  line->pack_start(*ui::makeText("→", 14, 500, "qv-fg-muted"), false, false);
  line->pack_start(*Gtk::make_managed<TimeChoiceChip>(prefs.quietEnd, quietHourChoices(), [prefs, save](const std::string& t) {
    NotificationPrefs next = prefs;
    next.quietEnd = t;
    save(next);
  }), false, false);
  return line;
}

// Each change starts from the preferences the page was built with.
template <class Change>
std::function<void(bool)> changing(const NotificationPrefs& prefs, const CategoryGroupCard::Save& save, Change change) {
  // Everything is captured by value, because the returned function runs on a later click, when the
  // locals of build() are gone. The change is applied to a copy, so the captured snapshot stays as
  // it was.
  return [prefs, save, change](bool on) {
    NotificationPrefs next = prefs;
    change(next, on);
    save(next);
  };
}

}  // namespace

std::vector<std::string> quietHourChoices() {
  std::vector<std::string> choices;
  for (int hour = 0; hour < 24; ++hour) {
    // The text takes five characters and the terminating null, six of the eight bytes. Hour 7 is
    // padded to "07:00", so all entries have the same length.
    char text[8];
    std::snprintf(text, sizeof text, "%02d:00", hour);
    choices.emplace_back(text);
  }
  return choices;
}

// The embedded flag is fixed here for the page's life, and build() reads it again on each run.
// Only the standalone page paints a background and asks for the full height.
NotificationSettingsPage::NotificationSettingsPage(bool embedded) : embedded_(embedded) {
  set_hexpand(true);
  if (!embedded_) {
    // As a section's screen it stands on the shell's section host, which paints nothing behind it.
    ui::fillOwnBox(*this, &ui::AppPalette::page);
    set_vexpand(true);
  }
  setAccessible(*this, translateText("Cài đặt thông báo"), AccessibleRole::panel);
}

Gtk::Widget* NotificationSettingsPage::build() {
  auto notifier = watch(notificationPrefsProvider);
  // While the notifier has no value yet, the rows are drawn from a default NotificationPrefs.
  // Because the state is watched, the real values replace these once they arrive.
  const NotificationPrefs prefs = watch(notifier->state()).value_or(NotificationPrefs{});
  // The notifier is captured by value, so the callback keeps its own handle to it after build()
  // has returned.
  const CategoryGroupCard::Save save = [notifier](NotificationPrefs next) { saveNotificationPrefs(*notifier, std::move(next)); };

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  if (!embedded_) {
    auto* title = ui::makeText(translateText("Cài đặt thông báo"), 22, 700, "qv-fg-text");
    title->set_xalign(0);
    setAccessibleRole(*title, AccessibleRole::heading);
    title->set_margin_bottom(6);
    column->pack_start(*title, false, false);
  }
  auto* intro = ui::makeText(translateText("Áp dụng cho mọi thiết bị đăng nhập tài khoản này (Quorvel, app điện thoại). "
                                           "Thông báo vẫn được lưu để xem lại."),
                             12.5, 400, "qv-fg-muted");
  intro->set_xalign(0);
  intro->set_line_wrap(true);
  intro->set_margin_bottom(18);
  column->pack_start(*intro, false, false);

  // This one value decides three things in the quiet hours row: the hint, the switch position and
  // whether the line with the two time chips is present. With 22:00 and 07:00 stored, the hint
  // names both times and the chips appear.
  const bool quiet = quietSet(prefs);
  const std::string quietHint = quiet ? "Không báo từ " + prefs.quietStart + " đến " + prefs.quietEnd +
                                            " (cuộc gọi tổng đài vẫn đổ chuông)."
                                      : translateText("Tạm ẩn thông báo vào giờ nghỉ.");
  // The first switch is the inverse of the stored field: it shows !muteAll and writes muteAll =
  // !on. With muteAll true it stands off, and turning it on passes true and saves muteAll as
  // false. The test button uses the sound setting of the same snapshot, so a rebuild is what gives
  // it a changed one.
  auto* general = Gtk::make_managed<SettingsGroupCard>(
      "Chung",
      std::vector<Gtk::Widget*>{
          Gtk::make_managed<SettingsSwitchRow>(SettingsSwitchRowFields{
              ui::glyph::notifications, std::nullopt, translateText("Nhận thông báo"),
              translateText("Tắt để tạm dừng mọi thông báo đẩy (vẫn có số chưa đọc)."), !prefs.muteAll,
              changing(prefs, save, [](NotificationPrefs& p, bool on) { p.muteAll = !on; })}),
          Gtk::make_managed<SettingsSwitchRow>(SettingsSwitchRowFields{
              ui::glyph::sound, kSoundTint, translateText("Âm thanh"), std::nullopt, prefs.soundEnabled,
              changing(prefs, save, [](NotificationPrefs& p, bool on) { p.soundEnabled = on; })}),
          Gtk::make_managed<SettingsSwitchRow>(SettingsSwitchRowFields{
              ui::glyph::themeDark, kQuietTint, translateText("Giờ yên lặng"), quietHint, quiet,
              changing(prefs, save,
                       [](NotificationPrefs& p, bool on) {
                         // Both ends are written together, so quietSet() agrees with the switch
                         // after either turn. Turning it off empties the times, so a custom range
                         // is not remembered: the next turn on starts again from 22:00 to 07:00.
                         p.quietStart = on ? kQuietStartDefault : "";
                         p.quietEnd = on ? kQuietEndDefault : "";
                       }),
              quiet ? quietHoursLine(prefs, save) : nullptr}),
          Gtk::make_managed<SettingsActionRow>(SettingsActionRowFields{
              ui::glyph::sendQueue, kTestTint, translateText("Gửi thử thông báo"),
              translateText("Kiểm tra máy đã cho phép Quorvel hiện thông báo chưa."), translateText("Gửi thử"),
              [sound = prefs.soundEnabled] { sendTestNotification(desktopNotifier(), sound); }}),
      });
  general->set_margin_bottom(22);
  column->pack_start(*general, false, false);

  // These two switches show and write their fields directly, without the inversion that muteAll
  // needs.
  auto* messaging = Gtk::make_managed<SettingsGroupCard>(
      translateText("Tin nhắn & cuộc gọi"),
      std::vector<Gtk::Widget*>{
          Gtk::make_managed<SettingsSwitchRow>(SettingsSwitchRowFields{
              ui::glyph::chats, kChatTint, translateText("Tin nhắn mới"),
              translateText("Hội thoại đã tắt thông báo sẽ không báo."), prefs.chatEnabled,
              changing(prefs, save, [](NotificationPrefs& p, bool on) { p.chatEnabled = on; })}),
          Gtk::make_managed<SettingsSwitchRow>(SettingsSwitchRowFields{
              ui::glyph::callCentre, kCallTint, translateText("Chuông cuộc gọi tổng đài"),
              translateText("Đổ chuông khi có cuộc gọi đến (cần đặt trạng thái Sẵn sàng ở màn Tổng đài)."),
              prefs.callEnabled, changing(prefs, save, [](NotificationPrefs& p, bool on) { p.callEnabled = on; })}),
      });
  messaging->set_margin_bottom(22);
  column->pack_start(*messaging, false, false);
  // The types are watched inside this call, which still runs as part of build(), so their arrival
  // rebuilds the whole page.
  column->pack_start(*categories(), false, false);

  // Embedded, the column goes back without margins, width limit or scroller; those belong to the
  // standalone page alone.
  if (embedded_) return column;
  column->set_margin_start(28);
  column->set_margin_end(28);
  column->set_margin_top(24);
  column->set_margin_bottom(28);
  auto* limit = Gtk::make_managed<ui::WidthLimit>();
  // A wide window leaves the column centred instead of stretching its rows. The margins above are
  // set on the column, so they lie inside the limited width.
  limit->setMaxWidth(kMaxColumnWidth);
  limit->set_halign(Gtk::ALIGN_CENTER);
  limit->add(*column);
  // The same scroller after every rebuild keeps the scroll position.
  auto& scroller = keyed<Gtk::ScrolledWindow>("scroll", [] {
    auto* s = Gtk::make_managed<Gtk::ScrolledWindow>();
    s->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    return s;
  });
  // A scrolled window takes a single child, so the content of the previous build has to go before
  // the new one is added.
  destroyChildren(scroller);
  scroller.add(*limit);
  return &scroller;
}

Gtk::Widget* NotificationSettingsPage::categories() {
  // A plain read is enough here, since build() has already subscribed to this notifier and its
  // state before calling.
  auto notifier = scope().read(notificationPrefsProvider);
  const NotificationPrefs prefs = notifier->state().value().value_or(NotificationPrefs{});
  const CategoryGroupCard::Save save = [notifier](NotificationPrefs next) { saveNotificationPrefs(*notifier, std::move(next)); };
  const NotificationTypesLoad load = watch(notificationTypesProvider);
  auto* section = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  if (load.loading()) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(20, 20);
    spinner->set_halign(Gtk::ALIGN_START);
    spinner->start();
    setAccessible(*spinner, translateText("Đang tải"), AccessibleRole::progressBar);
    section->pack_start(*spinner, false, false);
    return section;
  }
  // A load that has finished without types must carry an error text, because it is dereferenced
  // here without a test. The spinner case has returned earlier, so an unfinished load does not
  // reach this line.
  if (!load.types) {
    auto* text = ui::makeText("Không tải được danh sách hạng mục — máy chủ chưa cập nhật API thông báo mới.\n" + *load.error,
                              13, 400, "qv-fg-muted");
    text->set_xalign(0);
    text->set_line_wrap(true);
    text->set_margin_start(14);
    text->set_margin_end(14);
    text->set_margin_top(12);
    text->set_margin_bottom(12);
    section->pack_start(*Gtk::make_managed<SettingsGroupCard>(translateText("Theo hạng mục"), std::vector<Gtk::Widget*>{text}),
                        false, false);
    return section;
  }
  // As the page's group cards title themselves.
  auto* heading = ui::makeText(translateText("Theo hạng mục hệ thống"), 12.5, 500, "qv-fg-muted");
  heading->set_xalign(0);
  heading->set_margin_start(4);
  section->pack_start(*heading, false, false);
  for (NotificationTypeGroup& group : groupNotificationTypes(*load.types)) {
    // The key is built from the group's name, so a card is found again on the next build even if
    // the groups come in another order. Two groups with one name would ask for the same key.
    auto& card = keyed<CategoryGroupCard>("group:" + group.name, [&] {
      return Gtk::make_managed<CategoryGroupCard>(group.name, group.types, prefs, save);
    });
    // A card kept from an earlier build still holds the types, snapshot and save callback of that
    // time. Without this update its switches would go on changing old preferences. For a card just
    // created the call only repeats the same values.
    card.update(group.types, prefs, save);
    section->pack_start(card, false, false);
  }
  return section;
}

}  // namespace qv::settings
