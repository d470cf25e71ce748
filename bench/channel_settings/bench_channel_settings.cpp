// The channel's staff picker (several choices) over 10,000 staff beside 100: the median of the keys
// that type two words of a name and take them back, each from the key press handed to the dialog
// to the end of the first frame showing its matches. Both staffs begin with the same 100 people and
// the typed words match only among those, so at each key both lists show the same rows and the
// figure is what the other people cost.
// The quick-reply tab over 10,000 templates beside 100: its opening to the first frame showing its
// first row, and the keys of a search typed and taken back, the same way (bench_quick_replies.h).
// Run it under tests/support/with-desktop.
#include <gdk/gdk.h>
#include <gtkmm/main.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/channels/settings/channel_settings_ui_staff_picker.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_person_rows.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/channel_settings/bench_quick_replies.h"
#include "bench/support/bench_frames.h"
#include "bench/support/bench_input.h"
#include "bench/support/bench_people.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_frame_sync.h"

namespace qv::bench {

namespace {

constexpr int kStaff = 10000;
constexpr int kFewStaff = 100;
constexpr int kRounds = 3;
constexpr const char* kTyped = kTypedName;

std::vector<Json> staffOf(int n) {
  std::vector<Json> staff;
  staff.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const std::string mail = "nv" + std::to_string(i) + "@" + benchMailDomain(i, kFewStaff);
    staff.push_back({{"id", 9000 + i},
                     {"name", benchPersonName(i, kFewStaff)},
                     {"email", i % 4 == 0 ? Json() : Json(mail)},
                     {"username", "nv" + std::to_string(i)},
                     {"avatar", ""}});
  }
  return staff;
}

class StaffPickerRun {
 public:
  explicit StaffPickerRun(int people) : staff_(staffOf(people)) {
    installFrameSyncPolicy();
    dialog_ = new channels::ChannelStaffPicker(nullptr, staff_, false, {}, [](channels::ChosenStaff) {});
    pumpUntil([&] { return dialog_->get_mapped(); });
    frames_.attach(GTK_WIDGET(dialog_->gobj()));
    dialog_->present();
    waitWindowFrames(*dialog_, frames_, 5);
  }
  ~StaffPickerRun() { delete dialog_; }
  StaffPickerRun(const StaffPickerRun&) = delete;
  StaffPickerRun& operator=(const StaffPickerRun&) = delete;

  std::vector<double> keys() {
    std::vector<double> times;
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(dialog_->gobj()));
    for (int round = 0; round < kRounds; ++round) {
      for (const char* c = kTyped; *c; ++c) times.push_back(timeKey(window, gdk_unicode_to_keyval(*c)));
      for (const char* c = kTyped; *c; ++c) times.push_back(timeKey(window, GDK_KEY_BackSpace));
    }
    return times;
  }

 private:
  // Whether the list shows the first match of the query now.
  bool showsMatches() {
    ui::PersonPickRows* list = dialog_->list();
    if (dialog_->shown().empty()) return list->rowsWithWidgets().empty();
    Gtk::Widget* first = list->widgetFor(0);
    return first && accessibleName(*first) == staff_[dialog_->shown()[0]].value("name", "");
  }

  double timeKey(GdkWindow* window, guint keyval) {
    const std::string before = dialog_->searchField().get_text();
    return timeInputToFrame(*dialog_, frames_, [&] { sendKey(window, keyval); },
                            [&] { return dialog_->searchField().get_text() != before && showsMatches(); });
  }

  std::vector<Json> staff_;
  channels::ChannelStaffPicker* dialog_ = nullptr;
  AfterPaintHook frames_;
};

}  // namespace

}  // namespace qv::bench

int main(int argc, char** argv) {
  auto kit = Gtk::Main(argc, argv);
  qv::ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  qv::ui::installAppTheme(qv::ui::Brightness::light);
  double few = 0, many = 0;
  {
    qv::bench::StaffPickerRun run(qv::bench::kFewStaff);
    few = qv::bench::median(run.keys());
  }
  {
    qv::bench::StaffPickerRun run(qv::bench::kStaff);
    many = qv::bench::median(run.keys());
  }
  std::printf("staff picker search, 10,000 staff: %.1f ms vs 100 staff: %.1f ms = %.2fx\n", many, few,
              many / std::max(few, 0.001));
  const qv::bench::QuickReplyFigures fewReplies = qv::bench::measureQuickReplies(qv::bench::kFewTemplates);
  const qv::bench::QuickReplyFigures manyReplies = qv::bench::measureQuickReplies(qv::bench::kTemplates);
  std::printf("quick replies open, 10,000 templates: %.1f ms vs 100 templates: %.1f ms = %.2fx\n", manyReplies.open,
              fewReplies.open, manyReplies.open / std::max(fewReplies.open, 0.001));
  std::printf("quick replies search, 10,000 templates: %.1f ms vs 100 templates: %.1f ms = %.2fx\n",
              manyReplies.search, fewReplies.search, manyReplies.search / std::max(fewReplies.search, 0.001));
  return 0;
}
