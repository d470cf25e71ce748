/*
 * Builds the usage-limit cards as GTK widget trees from a snapshot of the tracker's figures, and
 * reads the stored guard setting. The Claude card takes its windows and badge from the limits
 * rules, then adds one row per window, the guard switch and the saving tips; other engines get a
 * smaller card from a single rate-limit entry. Nothing here updates a card once it is built:
 * clicks only call the callbacks in ClaudeLimitsInputs, and the caller has to build a new card to
 * show changed state. Times are in milliseconds.
 */
#include "app/ai/platform/activity/activity_limits_cards.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <algorithm>

#include "app/ai/platform/activity/activity_limits_rules.h"
#include "app/ai/platform/connections/ai_view_pieces.h"
#include "app/ai/platform/worker/ai_worker_holders.h"
#include "app/ai/platform/worker/ai_worker_settings.h"
#include "app/core/core_translate.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_icons_ai_connect.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_width_switch.h"

namespace qv::ai {

using core::translateText;

// The function itself returns none; the value arrives later through emit, once the setting has
// been read. The restart holder is watched only to run the read again when it changes.
const Holder<std::optional<bool>> aiAgentGuardProvider{
    "aiAgentGuardProvider", [](Ref& ref) -> std::optional<bool> {
      ref.watch(aiWorkerRestartProvider);
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      auto emit = ref.emitter<std::optional<bool>>();
      if (!database) return std::nullopt;
      // A setting that was never stored arrives as none, which differs from "0" and so turns the
      // guard on. A failed read emits nothing, so the value stays none instead of passing for on
      // or off.
      readAiSetting(*database, kAgentGuardKey, [emit](bool failed, std::optional<std::string> value) {
        if (!failed) emit(value != std::optional<std::string>("0"));
      });
      return std::nullopt;
    }};

namespace {

constexpr int kWideRowFrom = 560;
constexpr int kTitleColumn = 220;

// The colour for the fine tone comes from the caller, since a badge wants the healthy colour there
// while a usage row wants none of its own.
ui::AppColor toneColour(LimitsTone tone, const ui::AppColor& fine) {
  switch (tone) {
    case LimitsTone::critical:
      return ui::aiColour::failing;
    case LimitsTone::busy:
      return ui::aiColour::waiting;
    case LimitsTone::fine:
      break;
  }
  return fine;
}

// A rounded bar: the track in the hairline colour, the share filled in colour (none: the
// theme's accent).
class UsageBar : public Gtk::DrawingArea {
 public:
  // The share is a fraction, not a percentage. Clamping keeps the fill inside the track and the
  // spoken value within 0 to 100 %: a share of 1.2 draws a full bar and reads "100%".
  UsageBar(double share, std::optional<ui::AppColor> colour) : share_(std::clamp(share, 0.0, 1.0)), colour_(colour) {
    set_size_request(-1, 6);
    set_valign(Gtk::ALIGN_CENTER);
    setAccessible(*this, std::to_string(static_cast<int>(share_ * 100)) + "%", AccessibleRole::progressBar);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width(), h = get_allocated_height();
    ui::paintDecoration(cr, 0, 0, w, h, {ui::hairlineColor(*this), ui::status::clear, 0, h / 2});
    // The accent is looked up at each draw rather than in the constructor, so a bar without its
    // own colour follows the current theme.
    const ui::AppColor fill = colour_.value_or(ui::AppPalette::of(*this).accent);
    // The fill is at least as wide as it is high, so its rounded ends still fit: at 1 % of a 300
    // px bar, 3 px would be narrower than the 6 px height, and a 6 px dot is drawn. A share of 0
    // leaves the bare track.
    if (share_ > 0) ui::paintDecoration(cr, 0, 0, std::max(h, w * share_), h, {fill, ui::status::clear, 0, h / 2});
    return true;
  }

 private:
  double share_;
  std::optional<ui::AppColor> colour_;
};

Gtk::Widget* divider() {
  auto* line = ui::buildDivider();
  line->set_margin_top(4);
  line->set_margin_bottom(4);
  return line;
}

}  // namespace

// The texts are worked out before the layout is chosen, and the builder captures them by value. It
// can therefore run after this call has returned, without relying on window still being alive.
Gtk::Widget* buildUsageWindowRow(const CliUsageWindow& window, std::int64_t now) {
  // The session test comes first, so a session's own label is ignored; an empty label on another
  // window means it covers all models.
  const std::string title = window.kind == "session" ? translateText("Phiên hiện tại")
                            : window.label.empty()   ? translateText("Tất cả model")
                                                     : window.label;
  const std::string reset = windowResetLine(window, now);
  const std::optional<WindowNote> note = windowNote(window, now);
  const int percent = window.percent;
  auto build = [=](bool wide) -> Gtk::Widget* {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    auto* titleBlock = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    titleBlock->pack_start(*ui::makeText(title, 13, 600, {}, true), false, false);
    if (!reset.empty()) titleBlock->pack_start(*ui::makeText(reset, 11.5, 400, "qv-fg-muted", true), false, false);
    auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    const LimitsTone tone = windowTone(percent);
    // None for the fine tone does two things: the bar falls back to the theme's accent, and the
    // percentage below stays muted.
    const std::optional<ui::AppColor> colour =
        tone == LimitsTone::fine ? std::nullopt : std::optional<ui::AppColor>(toneColour(tone, ui::aiColour::neutral));
    bar->pack_start(*Gtk::make_managed<UsageBar>(percent / 100.0, colour), true, true);
    auto* used = ui::makeText(translateText("Đã dùng {percent}%", {{"percent", std::to_string(percent)}}), 12, 600,
                              colour ? "" : "qv-fg-muted");
    if (colour) ui::setTextColour(*used, *colour);
    // A fixed width with right-aligned text makes the bars of stacked rows end at the same place
    // whether the number is 5 or 100.
    used->set_size_request(96, -1);
    used->set_xalign(1);
    bar->pack_start(*used, false, false);
    if (wide) {
      auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
      // The fixed title column makes the bars of wide rows start at the same place however long
      // the titles are.
      titleBlock->set_size_request(kTitleColumn, -1);
      line->pack_start(*titleBlock, false, false);
      line->pack_start(*bar, true, true);
      box->pack_start(*line, false, false);
    } else {
      box->pack_start(*titleBlock, false, false);
      box->pack_start(*bar, false, false);
    }
    if (note) {
      auto* text = ui::makeWrappedText(note->text, 11.5, 400, note->tone == LimitsTone::fine ? "qv-fg-muted" : "", 3);
      if (note->tone != LimitsTone::fine) ui::setTextColour(*text, toneColour(note->tone, ui::aiColour::neutral));
      box->pack_start(*text, false, false);
    }
    return box;
  };
  // The stacked form is the base layout and the wide one replaces it from kWideRowFrom. Each call
  // of build makes new widgets, so the two layouts never share a child.
  auto* layout = Gtk::make_managed<WidthSwitch>([build](WidthSwitch&) { return build(false); });
  layout->from(kWideRowFrom, [build](WidthSwitch&) { return build(true); });
  return layout;
}

// in.tracker must be set, because it is dereferenced at once although its default is null. in
// belongs to the caller, so the click handlers below copy what they need from it.
Gtk::Widget* buildClaudeLimitsCard(const ClaudeLimitsInputs& in) {
  const CliUsageTracker& tracker = *in.tracker;
  const auto rate = tracker.rateLimits().find("claude");
  // An absent entry becomes none rather than an empty map, which lets the rules tell "no report"
  // from a report with missing fields.
  const std::optional<Json> claudeRate =
      rate == tracker.rateLimits().end() ? std::nullopt : std::optional<Json>(rate->second);
  const std::vector<CliUsageWindow> windows = claudeWindows(tracker.usage(), tracker.usageUpdatedAt(), claudeRate);
  const LimitsBadge badge = claudeLimitsBadge(windows, claudeRate);
  const ui::AppColor level = toneColour(badge.tone, ui::aiColour::healthy);

  auto* card = Gtk::make_managed<AiCard>(18);
  auto& box = card->content();
  box.set_spacing(10);
  setAccessible(*card, translateText("Hạn mức Claude"), AccessibleRole::panel);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->pack_start(*ui::makeText(translateText("Hạn mức Claude"), 14, 600), false, false);
  header->pack_start(*ui::buildStatusPill(badge.text, level, true), false, false);
  // A running refresh hides the age of the old figures. Before the first successful read, with no
  // refresh running, the text stays empty and the label shows nothing.
  std::string updated;
  if (tracker.refreshing()) {
    updated = translateText("Đang cập nhật…");
  } else if (tracker.usageUpdatedAt()) {
    updated = "Cập nhật " + ui::relativeTimeText(*tracker.usageUpdatedAt(), in.now);
  }
  Gtk::Widget* refresh = nullptr;
  const std::string tip = translateText("Cập nhật hạn mức (không tốn lượt dùng)");
  if (tracker.refreshing()) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    spinner->set_tooltip_text(tip);
    refresh = spinner;
  } else {
    auto* button = ui::makeIconButton(ui::glyph::aiRefresh, 16, tip);
    // Only the callback is copied, not the whole input. It may be empty, in which case a click
    // does nothing.
    button->signal_clicked().connect([onRefresh = in.onRefresh] {
      if (onRefresh) onRefresh();
    });
    refresh = button;
  }
  // pack_end fills from the right edge inwards, so the button packed first sits at the far right
  // and the update text to its left.
  header->pack_end(*refresh, false, false);
  header->pack_end(*ui::makeText(updated, 11.5, 400, "qv-fg-muted", true), false, false);
  box.pack_start(*header, false, false);
  if (tracker.usage() && !tracker.usage()->plan.empty()) {
    box.pack_start(*ui::makeText(tracker.usage()->plan, 11.5, 400, "qv-fg-muted", true), false, false);
  }
  // This line stands in for missing rows. The tracker's error comes before the loading text, and
  // it is shown only when there is no window to draw; if older windows exist, they are shown
  // instead.
  if (windows.empty()) {
    Gtk::Label* line = nullptr;
    if (tracker.usageError()) {
      line = ui::makeWrappedText(*tracker.usageError(), 12.5, 400, {}, 3);
      ui::setTextColour(*line, ui::aiColour::waiting);
    } else if (tracker.refreshing()) {
      line = ui::makeText(translateText("Đang đọc hạn mức từ Claude Code…"), 12.5, 400, "qv-fg-muted");
    } else {
      line = ui::makeText(translateText("Chưa có số liệu hạn mức."), 12.5, 400, "qv-fg-muted");
    }
    box.pack_start(*line, false, false);
  }
  // The heading goes above the first weekly row only. This relies on claudeWindows putting the
  // session before the weeks; a session placed after them would appear under the weekly heading.
  bool weeklyHeading = false;
  for (const CliUsageWindow& window : windows) {
    if (window.kind == "week" && !weeklyHeading) {
      weeklyHeading = true;
      box.pack_start(*ui::makeText(translateText("GIỚI HẠN HÀNG TUẦN"), 11, 600, "qv-fg-muted"), false, false);
    }
    box.pack_start(*buildUsageWindowRow(window, in.now), false, false);
  }
  if (in.guardShown) {
    box.pack_start(*divider(), false, false);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    auto* text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    text->pack_start(*ui::makeText(translateText("Giữ hạn mức cho bạn"), 13, 600), false, false);
    // The percentage comes from kLimitsRedPercent, the same constant that turns a window critical,
    // so this sentence and the row colours change together.
    text->pack_start(*ui::makeWrappedText(translateText("Phiên hoặc tuần dùng ≥ {guardPercent}% → máy này tạm ngừng nhận "
                                                        "việc AI từ hệ thống (dùng AI dự phòng), tự nhận lại khi đặt lại.",
                                                        {{"guardPercent", std::to_string(kLimitsRedPercent)}}),
                                          11.5, 400, "qv-fg-muted", 3),
                     false, false);
    row->pack_start(*text, true, true);
    auto* toggle = Gtk::make_managed<ui::CompactSwitch>(in.guardOn, in.onGuard, std::nullopt,
                                                        translateText("Giữ hạn mức cho bạn"));
    toggle->set_valign(Gtk::ALIGN_CENTER);
    row->pack_end(*toggle, false, false);
    box.pack_start(*row, false, false);
  }
  if (tracker.usage() && !tracker.usage()->sections.empty()) {
    const auto& sections = tracker.usage()->sections;
    box.pack_start(*divider(), false, false);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->pack_start(*ui::makeIcon(ui::glyph::aiTips, 16, "qv-fg-accent"), false, false);
    row->pack_start(*ui::makeText(translateText("Gợi ý dùng tiết kiệm"), 13, 500), true, true);
    row->pack_end(*ui::makeIcon(in.tips.tipsOpen ? ui::glyph::chevronUp : ui::glyph::chevronDown, 16, "qv-fg-muted"),
                  false, false);
    // The handler copies the whole input, because in is only a reference and the tap comes after
    // this function has returned. It sends a changed copy of the tips state and leaves the card as
    // it is. onTips is called without a check, so it must be set whenever the usage has sections.
    auto* tap = Gtk::make_managed<ui::HoverRegion>(translateText("Gợi ý dùng tiết kiệm"), AccessibleRole::toggleButton,
                                                   [in] {
                                                     CliTipsState next = in.tips;
                                                     next.tipsOpen = !next.tipsOpen;
                                                     in.onTips(next);
                                                   });
    tap->add(*row);
    box.pack_start(*tap, false, false);
    if (in.tips.tipsOpen) {
      // The stored index can outlive the list it was chosen from: index 3 with two sections gives
      // 1. The upper bound cannot fall below 0, since this block is entered only when sections is
      // not empty.
      const int chosen = std::clamp(in.tips.tipsSection, 0, static_cast<int>(sections.size()) - 1);
      auto* chips = Gtk::make_managed<ui::WrapRow>(6, 6);
      for (int i = 0; i < static_cast<int>(sections.size()); ++i) {
        const std::string& whole = sections[static_cast<std::size_t>(i)].title;
        // The chip carries just the part of the title before " · ", so "24 giờ · 12 phiên" becomes
        // "24 giờ"; the full title appears in the line under the chips. Without the separator the
        // whole title is used.
        chips->add(*Gtk::make_managed<ui::FilterToggleChip>(whole.substr(0, whole.find(" · ")), i == in.tips.tipsSection,
                                                            [in, i] {
                                                              CliTipsState next = in.tips;
                                                              next.tipsSection = i;
                                                              in.onTips(next);
                                                            }));
      }
      box.pack_start(*chips, false, false);
      const CliUsageSection& section = sections[static_cast<std::size_t>(chosen)];
      box.pack_start(*ui::makeWrappedText(section.title + " · ước tính, chỉ tính các phiên Claude Code trên máy này (các "
                                                          "mục chồng lên nhau)",
                                          11.5, 400, "qv-fg-muted", 2),
                     false, false);
      for (const CliUsageItem& item : section.items) {
        auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
        // Tips with a percentage show it in the waiting colour, others get a bullet. Both marks
        // take the same width, so the tip texts line up.
        Gtk::Label* mark = item.percent ? ui::makeColouredText(std::to_string(*item.percent) + "%", 12, 600,
                                                              ui::aiColour::waiting, false)
                                        : ui::makeText("•", 12, 400, "qv-fg-muted");
        mark->set_size_request(42, -1);
        mark->set_xalign(0);
        line->pack_start(*mark, false, false);
        line->pack_start(*ui::makeWrappedText(item.text, 12, 400, item.percent ? "" : "qv-fg-muted", 3), true, true);
        box.pack_start(*line, false, false);
      }
    }
  }
  return card;
}

// Utilization is a fraction here: 0.425 is written as "43%". The number is not clamped though the
// bar is, so 1.2 reads "120%" beside a full bar.
Gtk::Widget* buildEngineRateLimitCard(const std::string& engine, const Json& entry, std::int64_t now) {
  const EngineLimitView view = engineLimitView(engine, entry, now);
  const ui::AppColor colour = toneColour(view.tone, ui::aiColour::healthy);
  auto* card = Gtk::make_managed<AiCard>(18);
  auto& box = card->content();
  box.set_spacing(10);
  setAccessible(*card, view.title, AccessibleRole::panel);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->pack_start(*ui::makeText(view.title, 14, 600), false, false);
  header->pack_start(*ui::buildStatusPill(view.badge, colour, true), false, false);
  if (view.utilization) {
    header->pack_end(*ui::makeColouredText(std::to_string(std::llround(*view.utilization * 100)) + "%", 13, 600, colour),
                     false, false);
  }
  box.pack_start(*header, false, false);
  // Without a utilization both the number and the bar are left out, and only the detail line shows
  // the use, as "?".
  if (view.utilization) box.pack_start(*Gtk::make_managed<UsageBar>(*view.utilization, colour), false, false);
  box.pack_start(*ui::makeText(view.detail, 12, 400, "qv-fg-muted", true), false, false);
  return card;
}

}  // namespace qv::ai
