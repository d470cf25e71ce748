// The manual sync dialog in a real window over a real account, on the manual clock: its height
// runs between the options and the progress over 180 ms, the choices are radio cards whose
// marker turns into a thick accent ring, and the bar without a fraction sweeps while it is shown
// and leaves no timer behind once the dialog is gone.
#include <gtkmm/label.h>

#include <atk/atk.h>

#include "app/chat/conversations/conversations_sync_dialog.h"
#include "app/chat/conversations/conversations_sync_progress.h"
#include "app/ui_kit/ui_kit_animated_height.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_opened_windows.h"
#include "tests/app/chat/conversations/conversations_test_support.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::chat {
namespace {

using qv::test::findByName;
using test::findWidget;

constexpr std::int64_t kFrameMs = 16;

// Something inside the account's scope to open the dialog from.
class Anchor : public View {
 protected:
  Gtk::Widget* build() override { return Gtk::make_managed<Gtk::Label>("Hội thoại"); }
};

bool checkedForAssistiveTech(Gtk::Widget& widget) {
  AtkStateSet* states = atk_object_ref_state_set(gtk_widget_get_accessible(widget.gobj()));
  const bool checked = atk_state_set_contains_state(states, ATK_STATE_CHECKED);
  g_object_unref(states);
  return checked;
}

bool near(const std::array<int, 3>& rgb, const ui::AppColor& colour) {
  return std::abs(rgb[0] - std::lround(colour.r * 255)) <= 2 && std::abs(rgb[1] - std::lround(colour.g * 255)) <= 2 &&
         std::abs(rgb[2] - std::lround(colour.b * 255)) <= 2;
}

class SyncDialogTest : public shell::test::ShellWindowTest {
 protected:
  SyncDialogTest() : shell::test::ShellWindowTest(360, 640) {}

  void TearDown() override {
    if (scoped_) closeWindowsOver(window());
    qv::test::waitForIdle();
    shell::test::ShellWindowTest::TearDown();
  }

  // Opens the account and the dialog over the test's window.
  Gtk::Window& openDialog() {
    open();
    Anchor& anchor = showView(Gtk::make_managed<Anchor>());
    showMessageSyncDialog(anchor);
    Gtk::Window* dialog = nullptr;
    EXPECT_TRUE(waitFor([&] { return (dialog = shownDialog()) != nullptr; }));
    settle();
    return *dialog;
  }
  Gtk::Window* shownDialog() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (w != &window() && w->get_visible() && qv::test::accessibleName(*w) == "Đồng bộ tin nhắn") return w;
    }
    return nullptr;
  }
  std::shared_ptr<SyncProgressNotifier> sync() { return fixture().scope->read(syncProgressProvider); }
  SyncOptionTile* tile(Gtk::Window& dialog, const std::string& title) {
    return dynamic_cast<SyncOptionTile*>(findByName(&dialog, title));
  }
  // Moves the clock on and lets the steps it posted run and paint.
  void advance(std::int64_t ms) {
    clock_->advance(ms);
    settle();
  }
};

TEST_F(SyncDialogTest, TheHeightRunsFromTheOptionsToTheProgressOver180Ms) {
  Gtk::Window& dialog = openDialog();
  auto* frame = findWidget<ui::AnimatedHeight>(&dialog);
  ASSERT_NE(frame, nullptr);
  const int options = frame->shownHeight();
  EXPECT_EQ(options, frame->targetHeight());
  EXPECT_EQ(dialog.get_allocated_height(), options);
  EXPECT_LE(dialog.get_allocated_width(), 460);

  sync()->state().set(SyncProgress{});
  ASSERT_TRUE(waitFor([&] { return findByName(&dialog, "Dừng") != nullptr; }));
  settle();
  const int progress = frame->targetHeight();
  ASSERT_LT(progress, options) << "the progress view is the shorter one";
  EXPECT_EQ(frame->shownHeight(), options) << "the new view starts at the old height";
  EXPECT_TRUE(frame->running());

  advance(MessageSyncDialog::kResizeMs / 2);
  const double halfway = options + (progress - options) * ui::Curve::easeOut().at(0.5);
  EXPECT_NEAR(frame->shownHeight(), halfway, 1);
  EXPECT_LT(frame->shownHeight(), options);
  EXPECT_GT(frame->shownHeight(), progress);
  EXPECT_TRUE(waitFor([&] { return std::abs(dialog.get_allocated_height() - frame->shownHeight()) <= 1; }))
      << "the window follows the frame";

  advance(MessageSyncDialog::kResizeMs / 2 + kFrameMs);
  EXPECT_EQ(frame->shownHeight(), progress);
  EXPECT_FALSE(frame->running());
  EXPECT_TRUE(waitFor([&] { return dialog.get_allocated_height() == progress; })) << "the window shrinks with it";
  qv::test::saveScreenshot(dialog, qv::test::screenshotPath("sync-dialog-progress-light"));

  // Back to the options after a stop: the height grows the same way.
  sync()->state().set(SyncProgress{SyncStage::cancelled, 0, 0, 0, 0, 0, std::nullopt});
  ASSERT_TRUE(waitFor([&] { return findByName(&dialog, "Đồng bộ lại") != nullptr; }));
  ASSERT_TRUE(qv::test::click(*findByName(&dialog, "Đồng bộ lại")));
  ASSERT_TRUE(waitFor([&] { return findByName(&dialog, "Hội thoại gần đây") != nullptr; }));
  settle();
  EXPECT_EQ(frame->targetHeight(), options);
  advance(MessageSyncDialog::kResizeMs / 2);
  EXPECT_GT(frame->shownHeight(), frame->targetHeight() - (options - progress));
  EXPECT_LT(frame->shownHeight(), options);
  advance(MessageSyncDialog::kResizeMs / 2 + kFrameMs);
  EXPECT_EQ(frame->shownHeight(), options);
  EXPECT_TRUE(waitFor([&] { return dialog.get_allocated_height() == options; }));
  EXPECT_LE(dialog.get_allocated_width(), 460);
}

TEST_F(SyncDialogTest, TheChoicesAreRadioCardsAndTheChosenOneHasTheThickAccentRing) {
  Gtk::Window& dialog = openDialog();
  SyncOptionTile* recent = tile(dialog, "Hội thoại gần đây");
  SyncOptionTile* all = tile(dialog, "Tất cả hội thoại");
  ASSERT_NE(recent, nullptr);
  ASSERT_NE(all, nullptr);
  for (SyncOptionTile* choice : {recent, all}) EXPECT_EQ(qv::test::accessibleRole(*choice), ATK_ROLE_RADIO_BUTTON);
  EXPECT_TRUE(checkedForAssistiveTech(*recent));
  EXPECT_FALSE(checkedForAssistiveTech(*all));
  EXPECT_EQ(recent->look(), 1);
  EXPECT_EQ(all->look(), 0);

  const ui::AppColor accent = ui::AppPalette::of(dialog).accent;
  const int middle = SyncOptionTile::kMarker / 2;
  // The thick ring of the chosen card 6 px out from the middle; its hole and the thin ring of the
  // other card's marker leave the same place in the card's own colour.
  EXPECT_TRUE(showsColour(recent->marker(), middle + 6, middle, accent));
  EXPECT_FALSE(near(qv::test::pixelAt(recent->marker(), middle, middle), accent)) << "the ring has a hole";
  EXPECT_FALSE(near(qv::test::pixelAt(all->marker(), middle + 6, middle), accent));

  ASSERT_TRUE(qv::test::click(*all));
  settle();
  EXPECT_EQ(tile(dialog, "Tất cả hội thoại"), all) << "the same card after the rebuild";
  EXPECT_TRUE(checkedForAssistiveTech(*all));
  EXPECT_FALSE(checkedForAssistiveTech(*recent));
  advance(SyncOptionTile::kLookMs / 2);
  EXPECT_GT(all->look(), 0);
  EXPECT_LT(all->look(), 1);
  EXPECT_NEAR(recent->look(), 1 - all->look(), 1e-9);
  advance(SyncOptionTile::kLookMs / 2 + kFrameMs);
  EXPECT_EQ(all->look(), 1);
  EXPECT_EQ(recent->look(), 0);
  EXPECT_TRUE(showsColour(all->marker(), middle + 6, middle, accent));
  EXPECT_FALSE(near(qv::test::pixelAt(recent->marker(), middle + 6, middle), accent));
  qv::test::saveScreenshot(dialog, qv::test::screenshotPath("sync-dialog-options-light"));

  // A click on the chosen card keeps it chosen.
  ASSERT_TRUE(qv::test::click(*all));
  settle();
  EXPECT_TRUE(all->selected());
  EXPECT_TRUE(checkedForAssistiveTech(*all));
  ASSERT_TRUE(qv::test::click(*findByName(&dialog, "Huỷ")));
  EXPECT_TRUE(waitFor([&] { return shownDialog() == nullptr; }));
}

TEST_F(SyncDialogTest, TheBarWithoutAFractionSweepsWhileShownAndLeavesNoTimerBehind) {
  open();
  const std::size_t timersBefore = clock_->pendingTimers(g_main_context_default());
  Anchor& anchor = showView(Gtk::make_managed<Anchor>());
  sync()->state().set(SyncProgress{});
  showMessageSyncDialog(anchor);
  Gtk::Window* dialog = nullptr;
  ASSERT_TRUE(waitFor([&] { return (dialog = shownDialog()) != nullptr; }));
  settle();
  auto* bar = findWidget<SyncProgressBar>(dialog);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->fraction(), std::nullopt);
  EXPECT_TRUE(bar->sweeping());

  // To the middle of a sweep: the segment covers 0.3 to 0.7 of the bar.
  const std::int64_t periodUs = SyncProgressBar::kSweepMs * 1000;
  const std::int64_t intoPeriod = clock_->monotonicMicros() % periodUs;
  advance(((periodUs / 2 - intoPeriod + periodUs) % periodUs) / 1000 + 1);
  const auto [from, to] = bar->filled();
  EXPECT_NEAR(from, 0.3, 0.01);
  EXPECT_NEAR(to, 0.7, 0.01);
  const ui::AppColor accent = ui::AppPalette::of(*dialog).accent;
  const int width = bar->get_allocated_width();
  const int y = bar->get_allocated_height() / 2;
  EXPECT_TRUE(showsColour(*bar, width / 2, y, accent));
  EXPECT_FALSE(near(qv::test::pixelAt(*bar, width * 9 / 10, y), accent));

  // A third of a period on, the segment has moved right, off the middle.
  advance(SyncProgressBar::kSweepMs / 3);
  const auto [later, end] = bar->filled();
  EXPECT_NEAR(later, 0.3 + 1.4 / 3, 0.01);
  EXPECT_EQ(end, 1);
  EXPECT_TRUE(showsColour(*bar, width * 9 / 10, y, accent));
  EXPECT_FALSE(near(qv::test::pixelAt(*bar, width / 2, y), accent));
  EXPECT_TRUE(bar->sweeping());

  // A run with a fraction shows it without sweeping.
  sync()->state().set(SyncProgress{SyncStage::messages, 25, 100, 40, 0, 0, std::nullopt});
  ASSERT_TRUE(waitFor([&] {
    bar = findWidget<SyncProgressBar>(dialog);
    return bar && bar->fraction() == 0.25;
  }));
  settle();
  EXPECT_FALSE(bar->sweeping());
  EXPECT_TRUE(showsColour(*bar, bar->get_allocated_width() / 8, y, accent));
  EXPECT_FALSE(near(qv::test::pixelAt(*bar, bar->get_allocated_width() / 2, y), accent));

  // Back to the sweep, then the dialog goes to the background: nothing keeps ticking.
  sync()->state().set(SyncProgress{});
  ASSERT_TRUE(waitFor([&] {
    bar = findWidget<SyncProgressBar>(dialog);
    return bar && bar->sweeping();
  }));
  ASSERT_TRUE(qv::test::click(*findByName(dialog, "Chạy nền")));
  EXPECT_TRUE(waitFor([&] { return shownDialog() == nullptr; }));
  EXPECT_TRUE(sync()->isRunning()) << "the run goes on";
  EXPECT_TRUE(waitFor([&] { return clock_->pendingTimers(g_main_context_default()) <= timersBefore; }));
}

TEST_F(SyncDialogTest, TheDarkDialogScreenshots) {
  ui::installAppTheme(ui::Brightness::dark);
  Gtk::Window& dialog = openDialog();
  ASSERT_TRUE(qv::test::click(*tile(dialog, "Tất cả hội thoại")));
  advance(SyncOptionTile::kLookMs + kFrameMs);
  EXPECT_TRUE(showsColour(tile(dialog, "Tất cả hội thoại")->marker(), SyncOptionTile::kMarker / 2 + 6,
                          SyncOptionTile::kMarker / 2, ui::AppPalette::of(dialog).accent));
  qv::test::saveScreenshot(dialog, qv::test::screenshotPath("sync-dialog-options-dark"));
  sync()->state().set(SyncProgress{SyncStage::messages, 40, 100, 310, 2, 3, std::nullopt});
  ASSERT_TRUE(waitFor([&] { return findByName(&dialog, "Dừng") != nullptr; }));
  auto* frame = findWidget<ui::AnimatedHeight>(&dialog);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(waitFor([&] { return frame->running(); }));
  advance(MessageSyncDialog::kResizeMs + kFrameMs);
  EXPECT_TRUE(waitFor([&] { return dialog.get_allocated_height() == frame->targetHeight(); }));
  settle();
  qv::test::saveScreenshot(dialog, qv::test::screenshotPath("sync-dialog-progress-dark"));
  ui::installAppTheme(ui::Brightness::light);
}

}  // namespace
}  // namespace qv::chat
