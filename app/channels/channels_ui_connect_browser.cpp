/*
 * Runs the connection of a platform through the web browser and notices its result by comparing
 * channel counts. openBrowserConnect takes a baseline count, openLink opens the page and starts a
 * periodic check, and checkForNewChannels ends the wait once the count exceeds the baseline. The
 * fields busy_, waiting_ and doneText_ decide what buildAction shows, so they are altered inside
 * change(). Replies arrive later, so their callbacks test that the pane still exists and is shown
 * before they touch it.
 */
#include "app/channels/channels_ui_connect_browser.h"

#include <gtkmm/button.h>
#include <gtkmm/spinner.h>

#include <utility>

#include "app/channels/channels_connect.h"
#include "app/channels/channels_ui_connect_button.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

namespace {

// Shared by the steps and the note, so both blocks have the same limit and line up.
constexpr int kBrowserStepsMaxWidth = 460;

Gtk::Widget* browserLimited(Gtk::Widget* child, int width) {
  auto* limit = Gtk::make_managed<ui::WidthLimit>();
  limit->setMaxWidth(width);
  limit->setFillToMax(true);
  limit->add(*child);
  return limit;
}

}  // namespace

BrowserConnectView::BrowserConnectView(Json platform, NarrowWindow narrow)
    : ConnectPaneView(std::move(narrow)), platform_(std::move(platform)), check_(*this) {
  set_name("connect-browser-pane");
}

// Builds the whole column from the current fields; nothing that must outlive a rebuild is kept in
// the widgets made here.
Gtk::Widget* BrowserConnectView::build() {
  const bool narrow = watchNarrow();
  const std::string name = platformName(platform_);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*buildConnectHeader(platform_, translateText("Kết nối {name}", {{"name", name}})), false, false);
  auto* steps = Gtk::make_managed<ai::NumberedSteps>(std::vector<std::string>{
      translateText("Bấm nút bên dưới — trình duyệt mở trang kết nối {name} (đã đăng nhập sẵn tài khoản của bạn).",
                    {{"name", name}}),
      translateText("Đăng nhập {name} và cấp quyền cho ứng dụng.", {{"name", name}}),
      translateText("Chọn trang / tài khoản cần kết nối rồi xác nhận.", {{"name", name}}),
      translateText("Quay lại Quorvel — kênh mới tự hiện, bật ở mục \"Chờ kích hoạt\" nếu cần.", {{"name", name}}),
  });
  Gtk::Widget* stepsBox = browserLimited(steps, kBrowserStepsMaxWidth);
  stepsBox->set_margin_top(22);
  column->pack_start(*stepsBox, false, false);

  auto* note = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 8,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.07), ui::status::clear, 0, 10}; },
      ui::Padding{12, 10, 12, 10});
  auto* glyph = ui::makeIcon(ui::glyph::info, 15, "qv-fg-accent");
  glyph->set_valign(Gtk::ALIGN_START);
  note->content().pack_start(*glyph, false, false);
  auto* noteText = ui::makeText(
      translateText("{name} yêu cầu đăng nhập trên trang của họ nên bước cấp quyền diễn ra trong trình duyệt.",
                    {{"name", name}}),
      12, 400, "qv-fg-accent");
  noteText->set_xalign(0);
  noteText->set_line_wrap(true);
  // With a natural width of about one character, the wrapping text doesn't ask for room for its
  // whole sentence on one line; it expands into what the note offers and wraps there.
  noteText->set_max_width_chars(1);
  note->content().pack_start(*noteText, true, true);
  Gtk::Widget* noteBox = browserLimited(note, kBrowserStepsMaxWidth);
  noteBox->set_margin_top(10);
  column->pack_start(*noteBox, false, false);

  Gtk::Widget* action = buildAction(name);
  action->set_margin_top(22);
  column->pack_start(*action, false, false);
  return &scrolling(*column, narrow);
}

// The order of the tests sets the priority: a finished result hides the buttons, then comes the
// first connect button, and last the waiting view with its spinner.
Gtk::Widget* BrowserConnectView::buildAction(const std::string& name) {
  const std::string id = jsonText(platform_, "id");
  if (doneText_) return buildConnectDone(*doneText_, 30, 13);
  if (!waiting_) {
    // No glyph is passed, so the button shows the platform's logo; busy_ makes it show the ring
    // while the count and the link request run.
    auto* button = Gtk::make_managed<PlatformConnectButton>(
        id, translateText("Kết nối với {name}", {{"name", name}}), [this] { openBrowserConnect(); }, std::nullopt,
        busy_, 300);
    button->set_name("connect-browser-open");
    button->set_halign(Gtk::ALIGN_CENTER);
    return button;
  }
  auto* waiting = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  line->set_halign(Gtk::ALIGN_CENTER);
  auto* ring = Gtk::make_managed<Gtk::Spinner>();
  ring->set_size_request(14, 14);
  ring->start();
  line->pack_start(*ring, false, false);
  line->pack_start(*ui::makeText(translateText("Đang chờ bạn hoàn tất trên trình duyệt…"), 13, 400, "qv-fg-muted"),
                   false, false);
  waiting->pack_start(*line, false, false);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  buttons->set_halign(Gtk::ALIGN_CENTER);
  // Reopening goes through openBrowserConnect again but keeps the first baseline, so a channel
  // added since the first opening still counts as new.
  Gtk::Button* reopen = ui::buildCompactActionButton(translateText("Mở lại trình duyệt"),
                                                     [this] { openBrowserConnect(); }, false, ui::glyph::richExternal);
  reopen->set_name("connect-browser-reopen");
  reopen->set_size_request(-1, 44);
  reopen->set_valign(Gtk::ALIGN_CENTER);
  buttons->pack_start(*reopen, false, false);
  // Passes false for silent, so a press that finds nothing new gets a message, unlike the timer's
  // checks.
  auto* finished = Gtk::make_managed<PlatformConnectButton>(
      id, translateText("Tôi đã kết nối xong"), [this] { checkForNewChannels(false); }, ui::glyph::check, false, 220);
  finished->set_name("connect-browser-done");
  buttons->pack_start(*finished, false, false);
  waiting->pack_start(*buttons, false, false);
  return waiting;
}

// The count has to be taken before the page opens: a channel connected before the baseline was
// read would be part of it and never look new. A second press while busy_ is set does nothing.
void BrowserConnectView::openBrowserConnect() {
  Scope* scope = findScope();
  if (!scope || busy_ || !shown()) return;
  change([&] { busy_ = true; });
  if (baseline_) {
    openLink();
    return;
  }
  countChannels(*scope, whileAlive(*this, [this](std::optional<int> count) {
                  if (!shown()) return;
                  // A failed count leaves the baseline unset and the link opens all the same; the
                  // next opening then tries to count again.
                  if (count && !baseline_) baseline_ = count;
                  openLink();
                }));
}

// Ends the busy state with either result. Success moves to waiting and starts the checks; a
// failure returns to the connect button and shows the reason.
void BrowserConnectView::openLink() {
  Scope* scope = findScope();
  if (!scope) return;
  openChannelWebLink(*scope, jsonText(platform_, "id"), std::nullopt,
                     whileAlive(*this, [this](std::optional<std::string> failure) {
                       if (!shown()) return;
                       change([&] {
                         busy_ = false;
                         waiting_ = !failure;
                       });
                       if (failure) {
                         ui::showSnack(*this, *failure);
                         return;
                       }
                       // Cancelling first makes a reopened page start a fresh 4 s period.
                       check_.cancel();
                       check_.startPeriodic(kBrowserCheckMs, [this] { checkForNewChannels(true); });
                     }));
}

void BrowserConnectView::checkForNewChannels(bool silent) {
  Scope* scope = findScope();
  if (!scope || !shown()) return;
  countChannels(*scope, [this, silent, scope, guard = WidgetGuard(*this)](std::optional<int> count) {
    if (!count) return;  // a failed count changes nothing; the checks go on
    // The guard is asked before shown(), because shown() reads this object, which may be gone when
    // the count arrives.
    if (!guard.alive() || !shown()) return;
    // With a baseline of 3 and a count of 5, the checks stop and the text reports 2 new channels.
    // An equal or lower count leaves the wait as it is.
    if (baseline_ && *count > *baseline_) {
      check_.cancel();
      const int added = *count - *baseline_;
      change([&] {
        waiting_ = false;
        doneText_ = translateText("Đã thêm {p} kênh mới. Kênh mới nằm ở mục \"Chờ kích hoạt\" nếu cần bật.",
                                  {{"p", std::to_string(added)}});
      });
      // Makes the channel lists load again, so that the added channels appear there too.
      invalidateChannelLoaders(*scope);
      return;
    }
    if (silent) return;
    ui::showSnack(*this, translateText("Chưa thấy kênh mới — hoàn tất bước trên trình duyệt rồi thử lại."));
    // A manual check refreshes the lists even when the count hasn't grown.
    invalidateChannelLoaders(*scope);
  });
}

}  // namespace qv::channels
