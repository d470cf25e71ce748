// The people picker half of bench_tasks, in its own dialog window (run it under
// tests/support/with-desktop, which keeps the accessibility bridge on):
// - key to frame: the median of the keys that type two words of a name and take them back, each
//   from the key press handed to the dialog to the end of the first frame showing its matches;
// - tick to frame: the median of the clicks that tick and untick the rows in view, each from the
//   button press to the end of the first frame showing that row's new state (the check square's
//   animation puts that frame on the frame clock's beat, about half a frame later on average);
// each over a staff of 1,000 against one of 50. The staff is handed in through the loader's
// override, so only the dialog is timed.
#include <gdk/gdk.h>
#include <glib.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_ui_people_picker.h"
#include "app/ui_kit/ui_kit_check_square.h"
#include "bench/support/bench_frames.h"
#include "bench/support/bench_input.h"
#include "bench/support/bench_people.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"
#include "bench/tasks/bench_tasks.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_frame_sync.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::bench {

namespace {

constexpr int kStaff = 1000;
constexpr int kFewStaff = 50;
constexpr int kRounds = 3;
constexpr int kTickedRows = 8;
// Words that many, some and few names hold, so each key changes what the list shows.
constexpr const char* kTyped = kTypedName;

// A staff of n with the emails and avatars of a real company's list (avatars that are not web
// addresses, so no picture is fetched). Both staffs begin with the same kFewStaff people, and the
// typed words match only among those: at each key the two lists show the same rows, and the
// figure is what the other people cost.
std::vector<Json> staffOf(int n) {
  std::vector<Json> people;
  for (int i = 0; i < n; ++i) {
    people.push_back({{"id", 5000 + i},
                      {"name", benchPersonName(i, kFewStaff)},
                      {"email", "nv" + std::to_string(i) + "@" + benchMailDomain(i, kFewStaff)},
                      {"avatar", i % 3 == 0 ? Json(nullptr) : Json("/uploads/a" + std::to_string(i) + ".png")}});
  }
  return people;
}

// The input window of a row (an event box without a window of its own draws in the list's).
GdkWindow* inputWindowOf(Gtk::Widget& row) {
  for (GList* it = gdk_window_peek_children(gtk_widget_get_window(row.gobj())); it; it = it->next) {
    gpointer owner = nullptr;
    gdk_window_get_user_data(GDK_WINDOW(it->data), &owner);
    if (owner == row.gobj()) return GDK_WINDOW(it->data);
  }
  return nullptr;
}

void sendClick(Gtk::Widget& row) {
  GdkWindow* window = inputWindowOf(row);
  if (!window) return;
  pressAndRelease(window, gdk_seat_get_pointer(seatOf(window)), GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE,
                  [&](GdkEvent& event) {
                    event.button.time = GDK_CURRENT_TIME;
                    event.button.button = GDK_BUTTON_PRIMARY;
                    event.button.x = row.get_allocated_width() / 2.0;
                    event.button.y = row.get_allocated_height() / 2.0;
                  });
}

ui::CheckSquare* checkOf(Gtk::Widget& widget) {
  if (auto* square = dynamic_cast<ui::CheckSquare*>(&widget)) return square;
  auto* container = dynamic_cast<Gtk::Container*>(&widget);
  if (!container) return nullptr;
  for (Gtk::Widget* child : container->get_children()) {
    if (ui::CheckSquare* square = checkOf(*child)) return square;
  }
  return nullptr;
}

class PickerRun {
 public:
  explicit PickerRun(int people)
      : staff_(staffOf(people)),
        scope_(tasks::answeredScope({override(qv::tasks::staffListProvider, qv::tasks::MapListLoad{staff_, std::nullopt})})) {
    installFrameSyncPolicy();
    dialog_ = new qv::tasks::PeoplePickerDialog(nullptr, *scope_, pick(), [](qv::tasks::PickedPeople) {});
    pumpUntil([&] { return dialog_->get_mapped(); });
    frames_.attach(GTK_WIDGET(dialog_->gobj()));
    dialog_->present();
    wait(5);
  }
  // Gone before the scope it listens to.
  ~PickerRun() { delete dialog_; }
  PickerRun(const PickerRun&) = delete;
  PickerRun& operator=(const PickerRun&) = delete;

  // Each key's milliseconds over kRounds of typing kTyped and erasing it.
  std::vector<double> keys() {
    std::vector<double> times;
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(dialog_->gobj()));
    for (int round = 0; round < kRounds; ++round) {
      for (const char* c = kTyped; *c; ++c) times.push_back(timeKey(window, gdk_unicode_to_keyval(*c)));
      for (const char* c = kTyped; *c; ++c) times.push_back(timeKey(window, GDK_KEY_BackSpace));
    }
    return times;
  }

  // Each click's milliseconds over kRounds of ticking the first rows and unticking them.
  std::vector<double> ticks() {
    std::vector<double> times;
    for (int round = 0; round < kRounds * 2; ++round) {
      for (std::size_t row = 0; row < kTickedRows; ++row) times.push_back(timeTick(row));
    }
    return times;
  }

 private:
  static qv::tasks::PeoplePick pick() {
    qv::tasks::PeoplePick pick;
    pick.title = "Thành viên tham gia";
    return pick;
  }

  void wait(int n) { waitWindowFrames(*dialog_, frames_, n); }

  // Whether the list shows the first match of the query now: the layout after a key is done.
  bool showsMatches() {
    VirtualList* list = dialog_->list();
    if (dialog_->shown().empty()) return list->rowsWithWidgets().empty();
    Gtk::Widget* first = list->widgetFor(0);
    return first && accessibleName(*first) == staff_[dialog_->shown()[0]].value("name", "");
  }

  double timeKey(GdkWindow* window, guint keyval) {
    const std::string before = dialog_->searchField().get_text();
    return timeToFrame([&] { sendKey(window, keyval); },
                       [&] { return dialog_->searchField().get_text() != before && showsMatches(); });
  }

  double timeTick(std::size_t row) {
    Gtk::Widget* widget = dialog_->list()->widgetFor(row);
    ui::CheckSquare* square = widget ? checkOf(*widget) : nullptr;
    if (!square) return 0;
    const bool was = square->checked();
    return timeToFrame([&] { sendClick(*widget); }, [&] {
      ui::CheckSquare* now = checkOf(*widget);
      return now && now->checked() != was;
    });
  }

  double timeToFrame(const std::function<void()>& act, const std::function<bool()>& shown) {
    return timeInputToFrame(*dialog_, frames_, act, shown);
  }

  std::vector<Json> staff_;
  std::unique_ptr<Scope> scope_;
  qv::tasks::PeoplePickerDialog* dialog_ = nullptr;
  AfterPaintHook frames_;
};

void printLine(const char* what, double many, double few) {
  std::printf("people picker, %d people: %s to frame %.1f ms vs %d people: %.1f ms = %.2fx\n", kStaff, what, many,
              kFewStaff, few, many / std::max(few, 0.001));
}

}  // namespace

void runPeoplePickerBench() {
  double keysMany = 0, keysFew = 0, ticksMany = 0, ticksFew = 0;
  {
    PickerRun few(kFewStaff);
    keysFew = median(few.keys());
    ticksFew = median(few.ticks());
  }
  {
    PickerRun many(kStaff);
    keysMany = median(many.keys());
    ticksMany = median(many.ticks());
  }
  printLine("key", keysMany, keysFew);
  printLine("tick", ticksMany, ticksFew);
}

}  // namespace qv::bench
