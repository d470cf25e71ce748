// The hub's "activity" section: totals of this machine's command-line AI runs, whether it takes
// jobs from the server, the plan's limits, the run in progress with its streamed answer, and the
// finished runs, each opening to its whole request, error and answer.
#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/textview.h>

#include <map>
#include <set>

#include "app/ai/platform/activity/activity_format.h"
#include "app/ai/platform/activity/activity_limits_cards.h"
#include "app/ai/platform/activity/ai_activity_page.h"
#include "app/ai/platform/connections/ai_view_pieces.h"
#include "app/ai/platform/store/ai_store_catalog.h"
#include "app/ai/platform/store/store_job_types.h"
#include "app/ai/platform/worker/ai_worker_cli_args.h"
#include "app/ai/platform/worker/ai_worker_cli_check.h"
#include "app/ai/platform/worker/ai_worker_holders.h"
#include "app/core/core_clock_text.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_icons_ai_connect.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_view.h"
#include "engine/toolkit/toolkit_width_switch.h"
#include "platform/clock/platform_clock.h"

namespace qv::ai {

using core::translateText;

namespace {

// The card's inner width from which four tiles fit in a row: the longest label, "Chi phí quy đổi
// (theo gói)", needs about 200 px with its icon.
constexpr int kTilesInOneRowFrom = 842;
// Period of RunningCard's timer. A tick marks that card dirty only while a run is current, so an
// idle page is not rebuilt by it.
constexpr int kTickMs = 1000;
// The limits are read again when the page opens unless the last read is younger than this.
constexpr std::int64_t kUsageOnOpenMaxAgeMs = 180'000;

// The finished runs, newest first: what the run list shows, so a streaming run leaves it alone.
struct FinishedRuns {
  // Keeps the tracker's order, since the provider below only filters its list and never sorts it.
  std::vector<CliRunPtr> runs;
  // Counts a run that is still going too. During the very first run `runs` is empty but this is
  // true, so RunsList shows its bare header and not the card saying nothing has run yet.
  bool anyRun = false;
  bool operator==(const FinishedRuns&) const = default;
};
const Holder<FinishedRuns> finishedRunsProvider{"finishedRunsProvider", [](Ref& ref) {
  const CliUsageTrackerView view = ref.watch(cliUsageTrackerProvider);
  FinishedRuns finished;
  finished.anyRun = !view.tracker->runs().empty();
  for (const CliRunPtr& run : view.tracker->runs()) {
    // Every status other than "running" is listed, also one that buildRow has no mark of its own
    // for; such a run gets the waiting mark there.
    if (run->status != "running") finished.runs.push_back(run);
  }
  return finished;
}};

// The totals alone: a streamed delta leaves them as they were, so the tiles stay.
struct TotalsShown {
  RunTotals totals;
  // Written out field by field, so a figure added to RunTotals and shown in a tile must be added
  // here as well. Otherwise a change in that figure alone compares equal.
  bool operator==(const TotalsShown& other) const {
    return totals.runs == other.totals.runs && totals.tokensIn == other.totals.tokensIn &&
           totals.tokensOut == other.totals.tokensOut && totals.costUsd == other.totals.costUsd &&
           totals.averageMs == other.totals.averageMs;
  }
};
const Holder<TotalsShown> runTotalsProvider{"runTotalsProvider", [](Ref& ref) {
  // The totals are worked out from the whole run list at each tracker notice; the comparison above
  // then tells whether any tile has something new to show.
  return TotalsShown{runTotals(ref.watch(cliUsageTrackerProvider).tracker->runs())};
}};

// What the limits cards read of the tracker: a streamed delta changes none of it.
struct LimitsShown {
  // Held by value, because the tracker changes in place: a stored pointer to it would compare
  // equal before and after a change.
  std::optional<CliUsageSnapshot> usage;
  std::optional<std::int64_t> updatedAt;
  std::optional<std::string> error;
  bool refreshing = false;
  // Keyed by engine name. The "claude" entry goes into claude's own card, and the other engines
  // get a card each in LimitsCards.
  std::map<std::string, Json> rates;
  bool operator==(const LimitsShown&) const = default;
};
const Holder<LimitsShown> limitsShownProvider{"limitsShownProvider", [](Ref& ref) {
  const CliUsageTracker& tracker = *ref.watch(cliUsageTrackerProvider).tracker;
  // The values are matched to the members by position, so this list must keep the order in which
  // LimitsShown declares them.
  return LimitsShown{tracker.usage(), tracker.usageUpdatedAt(), tracker.usageError(), tracker.refreshing(),
                     tracker.rateLimits()};
}};

// One figure of the totals. Its widgets stay while the figure changes (a run ends every few
// seconds while the worker takes jobs): only the value's text is set anew.
class StatTile : public View {
 public:
  using Figure = std::function<std::string(const RunTotals&)>;
  // No colour: the theme's accent.
  StatTile(char32_t glyph, std::optional<ui::AppColor> colour, std::string label, Figure figure)
      : glyph_(glyph), colour_(colour), label_(std::move(label)), figure_(std::move(figure)) {}

 protected:
  Gtk::Widget* build() override {
    const std::string value = figure_(watch(runTotalsProvider).totals);
    // makeTile runs only when no tile is kept yet; later builds get the same box back.
    auto& tile = keyedRoot<Gtk::Box>("tile", [this] { return makeTile(); });
    // Must come after keyedRoot: on the first build value_ is still null until makeTile has set
    // it.
    value_->set_text(value);
    // The spoken name holds the figure, so it is renewed together with the text; otherwise a
    // screen reader would go on reading the first value.
    setAccessible(tile, label_ + ": " + value, AccessibleRole::panel);
    return &tile;
  }

 private:
  Gtk::Box* makeTile() {
    // Of the four specs only the tokens tile has no colour, so it is the one that takes the
    // accent.
    const ui::AppColor colour = colour_.value_or(ui::AppPalette::of(*this).accent);
    auto* tile = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    auto* square = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, ui::tintedLook(colour, 0.13, 10),
                                                     ui::Padding{9, 9, 9, 9});
    auto* icon = ui::makeIcon(glyph_, 18);
    ui::setTextColour(*icon, colour);
    square->content().pack_start(*icon, false, false);
    square->set_valign(Gtk::ALIGN_CENTER);
    tile->pack_start(*square, false, false);
    auto* text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    value_ = ui::makeText({}, 18, 600, {}, true);
    text->pack_start(*value_, false, false);
    text->pack_start(*ui::makeText(label_, 11.5, 400, "qv-fg-muted", true), false, false);
    tile->pack_start(*text, true, true);
    return tile;
  }

  char32_t glyph_;
  std::optional<ui::AppColor> colour_;
  std::string label_;
  Figure figure_;
  Gtk::Label* value_ = nullptr;  // inside the kept tile
};

// The four tiles, two rows of two in a narrow column; the same tiles move when the width crosses.
class StatsCard : public AiCard {
 public:
  StatsCard() : AiCard(18) {
    auto* layout = Gtk::make_managed<WidthSwitch>([](WidthSwitch& at) { return tiles(at, 2); });
    // The threshold is four tiles of about 200 px plus the three 14 px gaps between them: 800 + 42
    // = 842. Changing the row spacing in tiles() shifts this sum.
    layout->from(kTilesInOneRowFrom, [](WidthSwitch& at) { return tiles(at, 4); });
    content().pack_start(*layout, true, true);
  }

 private:
  struct TileSpec {
    // The name under which tiles() keeps the widget when the layout switches, so each spec needs a
    // different one.
    const char* key;
    char32_t glyph;
    std::optional<ui::AppColor> colour;
    const char* label;
    StatTile::Figure figure;
  };
  static const std::vector<TileSpec>& tileSpecs() {
    // Built once and alive until the program ends, so references to its entries stay valid. The
    // labels stay untranslated here and are translated when a tile is made. A cost of exactly 0
    // and a missing average both show a dash instead of a number.
    static const std::vector<TileSpec> specs = {
        {"runs", ui::glyph::aiTerminal, ui::aiColour::produced, "Lượt chạy CLI",
         [](const RunTotals& t) { return std::to_string(t.runs); }},
        {"tokens", ui::glyph::aiTokens, std::nullopt, "Token vào / ra",
         [](const RunTotals& t) { return formatCompactCount(t.tokensIn) + " / " + formatCompactCount(t.tokensOut); }},
        {"cost", ui::glyph::aiCost, ui::aiColour::healthy, "Chi phí quy đổi (theo gói)",
         [](const RunTotals& t) { return t.costUsd == 0 ? std::string("—") : dollarText(t.costUsd, 3); }},
        {"time", ui::glyph::aiTimer, ui::aiColour::waiting, "Thời gian TB / lượt",
         [](const RunTotals& t) { return t.averageMs ? formatRunDuration(*t.averageMs) : std::string("—"); }},
    };
    return specs;
  }

  static Gtk::Widget* tiles(WidthSwitch& at, int perRow) {
    std::vector<Gtk::Widget*> made;
    for (const TileSpec& spec : tileSpecs()) {
      // Both layouts ask for the same keys, so crossing the width moves the existing tiles into
      // new rows instead of making others.
      made.push_back(&at.keep<StatTile>(spec.key, [&spec] {
        return Gtk::make_managed<StatTile>(spec.glyph, spec.colour, translateText(spec.label), spec.figure);
      }));
    }
    auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
    // With perRow 2 the rows start at tiles 0 and 2; with perRow 4 there is one row, starting at
    // 0. The min below stops a last row that is not full from reading past the end.
    for (std::size_t start = 0; start < made.size(); start += static_cast<std::size_t>(perRow)) {
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 14);
      // Equal widths, so that a tile with a long label does not squeeze its neighbours.
      row->set_homogeneous(true);
      for (std::size_t i = start; i < std::min(made.size(), start + perRow); ++i) row->pack_start(*made[i], true, true);
      rows->pack_start(*row, false, false);
    }
    return rows;
  }
};

// The worker card's dot and lines: what follows each job the worker takes or finishes.
class WorkerState : public View {
 protected:
  Gtk::Widget* build() override {
    const AiWorkerStatus status = watch(aiWorkerProvider);
    // A setting that has no value yet counts as off, so the card does not claim to take jobs
    // before that is known.
    const bool on = watch(aiWorkerEnabledProvider).value_or(false);
    std::string line;
    // Tested first: with no CLI registered, the hint to connect one matters more than whether the
    // switch is on or the worker is paused.
    if (status.agents == 0) {
      line = translateText("Chưa đăng ký CLI nào cho máy này — kết nối ở trang Claude / ChatGPT.");
    } else if (!on || status.paused) {
      // The worker's own message, when it has a non-empty one, goes before the general "off" line,
      // since it can tell more.
      line = status.message && !status.message->empty() ? *status.message
                                                         : translateText("Đang tắt nhận việc — hệ thống dùng AI dự phòng");
    } else {
      // With 2 agents, 5 jobs done and 1 failed this ends in "(2 CLI) · đã xử lý 5 · 1 lỗi"; with
      // no failure the last part is left out.
      line = "Đang nhận việc AI từ hệ thống (" + std::to_string(status.agents) + " CLI) · đã xử lý " +
             std::to_string(status.done) + (status.failed >= 1 ? " · " + std::to_string(status.failed) + " lỗi" : "");
    }
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    // The same conditions that lead to the last text above, so the dot turns to the healthy colour
    // together with the line that says jobs are being taken. A change to one needs the same change
    // in the other.
    const bool taking = on && status.agents >= 1 && !status.paused;
    auto* dot = Gtk::make_managed<StatusDot>(taking ? ui::aiColour::healthy : ui::mutedTextColor(*this), 9);
    dot->set_valign(Gtk::ALIGN_CENTER);
    box->pack_start(*dot, false, false);
    auto* text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    text->pack_start(*ui::makeText(translateText("Máy nhận việc · {p}", {{"p", machineName()}}), 14, 600, {}, true), false,
                     false);
    text->pack_start(*ui::makeWrappedText(line, 12, 400, "qv-fg-muted", 3), false, false);
    box->pack_start(*text, true, true);
    return box;
  }
};

// The switch stays the same widget while jobs come and go, so a click on it is never lost to a
// rebuild.
class WorkerCard : public View {
 protected:
  Gtk::Widget* build() override {
    // Only the agent count and the setting are watched here. The done and failed counts are left
    // to WorkerState, so a finished job does not have to rebuild the card around the switch.
    const int agents = watch(aiWorkerAgentsProvider);
    const bool on = watch(aiWorkerEnabledProvider).value_or(false);
    auto* card = Gtk::make_managed<AiCard>(ui::Padding{18, 16, 18, 16}, Gtk::ORIENTATION_HORIZONTAL, 12);
    card->content().pack_start(keyed<WorkerState>("state"), true, true);
    // With no CLI registered there is nothing to switch, and WorkerState's line tells the user
    // where to connect one.
    if (agents >= 1) {
      auto& toggle = keyed<ui::CompactSwitch>("toggle", [this, on] {
        return Gtk::make_managed<ui::CompactSwitch>(
            on, [this](bool value) { setAiWorkerEnabled(scope(), value); }, std::nullopt,
            translateText("Máy nhận việc · {p}", {{"p", machineName()}}));
      });
      // The maker above runs only for a new switch, so its `on` is just the starting value. A
      // change made elsewhere reaches the kept switch through this line.
      toggle.setValue(on);
      toggle.set_valign(Gtk::ALIGN_CENTER);
      card->content().pack_end(toggle, false, false);
    }
    return card;
  }
};

// Claude's card comes first, then one card for each other engine that has reported a rate limit.
// The cards are made anew at every build, so whatever must outlast a build is kept in this view.
class LimitsCards : public View {
 protected:
  Gtk::Widget* build() override {
    // The result is not used: the watch is there to rebuild the cards when one of those values
    // changes. The values themselves are then read from the tracker.
    watch(limitsShownProvider);
    const CliUsageTracker& tracker = CliUsageTracker::instance();
    const int agents = watch(aiWorkerAgentsProvider);
    // Unlike the worker's switch, the guard counts as on while its setting has no value.
    const bool guard = watch(aiAgentGuardProvider).value_or(true);
    const std::int64_t now = nowMillis();
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
    // Any one of the three is enough. A failed read with no earlier snapshot still brings up the
    // card, so its error can be seen.
    if (tracker.usage() || tracker.usageError() || tracker.rateLimits().contains("claude")) {
      ClaudeLimitsInputs in;
      in.tracker = &tracker;
      in.now = now;
      in.guardShown = agents >= 1;
      in.guardOn = guard;
      in.tips = tips_;
      // The new state is stored before the view is marked dirty, as the next build hands tips_ to
      // a fresh card.
      in.onTips = [this](CliTipsState next) {
        tips_ = next;
        markDirty();
      };
      in.onGuard = [this](bool value) { setAiAgentGuard(scope(), value); };
      // A maximum age of 0 makes the button ask for a new read however recent the last one is,
      // while opening the page accepts one up to three minutes old.
      in.onRefresh = [] { CliUsageTracker::instance().refreshUsage(0); };
      box->pack_start(*buildClaudeLimitsCard(in), false, false);
    }
    for (const std::string& engine : tracker.rateLimitEngines()) {
      if (engine == "claude") continue;
      // at() throws for a missing key, so every name in rateLimitEngines() must also be in
      // rateLimits().
      box->pack_start(*buildEngineRateLimitCard(engine, tracker.rateLimits().at(engine), now), false, false);
    }
    // With no card to show, the box is left out of show_all() and stays hidden instead of being
    // shown empty.
    box->set_no_show_all(box->get_children().empty());
    return box;
  }

 private:
  // Kept here because the claude card it belongs to is replaced at each build.
  CliTipsState tips_;
};

// The card of the run in progress, made once per run: a tracker notice updates its times and
// counts and appends only the newly streamed text, so a delta costs what it adds.
class RunningRunCard : public AiCard {
 public:
  // Builds the parts that stay fixed for the run, its source and request preview among them, and
  // leaves the changing ones empty for update().
  explicit RunningRunCard(const CliRun& run) : AiCard(18) {
    auto& box = content();
    box.set_spacing(8);
    setAccessible(*this, translateText("Đang chạy · {source}", {{"source", run.source}}), AccessibleRole::panel);
    auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    head->pack_start(*spinner, false, false);
    head->pack_start(*ui::makeText(translateText("Đang chạy · {source}", {{"source", run.source}}), 13.5, 600, {}, true),
                     true, true);
    elapsed_ = ui::makeText(std::string(), 12.5, 400, "qv-fg-muted");
    head->pack_end(*elapsed_, false, false);
    box.pack_start(*head, false, false);
    counts_ = ui::makeText(std::string(), 12, 400, "qv-fg-muted", true);
    box.pack_start(*counts_, false, false);
    if (!run.preview.empty()) {
      box.pack_start(*ui::makeWrappedText(translateText("Yêu cầu: {preview}", {{"preview", run.preview}}), 12, 400,
                                          "qv-fg-muted", 2),
                     false, false);
    }
    auto* output = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 0, [this](const ui::AppPalette&) { return ui::panelDecoration(*this, 8); },
        ui::Padding{10, 10, 10, 10});
    waiting_ = ui::makeText(translateText("Đang chờ AI trả lời…"), 12.5, 400, "qv-fg-muted");
    waiting_->set_valign(Gtk::ALIGN_START);
    waiting_->set_size_request(-1, 40);
    // A show_all() on a parent would reveal both this label and the scroller. Leaving them out of
    // it lets update() alone decide which of the two is visible.
    waiting_->set_no_show_all(true);
    output->content().pack_start(*waiting_, false, false);
    scroller_ = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller_->set_min_content_height(40);
    scroller_->set_max_content_height(160);
    // Lets the box grow with the answer from 40 px up to the 160 px limit, after which it scrolls.
    // Without it the box would not ask for more than its minimum.
    scroller_->set_propagate_natural_height(true);
    scroller_->set_no_show_all(true);
    text_ = Gtk::make_managed<Gtk::TextView>();
    text_->set_editable(false);
    text_->set_cursor_visible(false);
    text_->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
    text_->get_style_context()->add_class("qv-bare-field");
    Pango::FontDescription font;
    font.set_family(ui::kTextFontFamily);
    // Pango takes absolute sizes in units of 1/1024 of a pixel: 12.5 px becomes 12800.
    font.set_absolute_size(12.5 * PANGO_SCALE);
    textTag_ = text_->get_buffer()->create_tag();
    textTag_->property_font_desc() = font;
    // Needed because show_all() stops at the scroller, which is marked no-show-all, and so never
    // reaches the text view inside it.
    text_->show();
    scroller_->add(*text_);
    // The newest output stays in view: the box follows its end as it grows.
    auto adjustment = scroller_->get_vadjustment();
    // set_value clamps to the upper bound less the page size, so asking for the upper end lands on
    // the last page: with 400 px of text in a 160 px box the offset becomes 240.
    adjustment->signal_changed().connect([adjustment] { adjustment->set_value(adjustment->get_upper()); });
    output->content().pack_start(*scroller_, true, true);
    box.pack_start(*output, false, false);
    // Comes last, since update() uses the labels, the buffer and the tag created above.
    update(run);
  }

  void update(const CliRun& run) {
    const std::string elapsed = formatRunDuration(run.elapsedMs());
    // Several notices can arrive within one displayed time, so the label and its spoken name are
    // touched only when the text differs.
    if (elapsed_->get_text() != elapsed) {
      elapsed_->set_text(elapsed);
      setAccessible(*elapsed_, elapsed, AccessibleRole::label);
    }
    // Counts characters, not bytes, for the reader: "đã" is 2 characters but 4 bytes. shown_ below
    // counts bytes, so the two numbers must not be mixed.
    const long chars = g_utf8_strlen(run.text.c_str(), static_cast<gssize>(run.text.size()));
    std::vector<std::string> parts{cliEngineDisplayName(run.engine)};
    if (!run.model.empty()) parts.push_back(formatModelName(run.model));
    parts.push_back(translateText("{length} ký tự", {{"length", std::to_string(chars)}}));
    counts_->set_text(joinShownParts(parts));
    const Glib::RefPtr<Gtk::TextBuffer> buffer = text_->get_buffer();
    // The streamed text only grows; a shorter one is a new answer and replaces what is shown.
    if (run.text.size() < shown_) {
      buffer->set_text(Glib::ustring());
      // Back to zero so that the next block inserts the new answer whole. With 500 bytes shown and
      // a new text of 120, the buffer is emptied and all 120 are inserted.
      shown_ = 0;
    }
    if (run.text.size() > shown_) {
      // Adds only the tail: with 100 bytes shown and 130 received, the last 30 go in. The cut is a
      // byte offset, so the run's text has to grow by whole UTF-8 characters.
      buffer->insert_with_tag(buffer->end(), run.text.substr(shown_), textTag_);
      shown_ = run.text.size();
      // While the view is off screen nothing is drawn, so the layout is not forced then.
      if (text_->get_mapped()) layOutEnd();
    }
    // Exactly one of the two is visible: the waiting line until the first byte arrives, the
    // scroller from then on.
    waiting_->set_visible(run.text.empty());
    scroller_->set_visible(!run.text.empty());
  }

 private:
  // A streamed answer is often one paragraph that keeps growing, and each change lays it out
  // whole. Asking for the end's place now lays it out once, in full, and the view keeps that
  // layout: its sizing, its cursor spot and its drawing then reuse it instead of making their own.
  void layOutEnd() {
    // Filled in but not read; the call matters for the layout it forces.
    Gdk::Rectangle place;
    text_->get_iter_location(text_->get_buffer()->end(), place);
  }

  Gtk::Label* elapsed_ = nullptr;
  Gtk::Label* counts_ = nullptr;
  Gtk::Label* waiting_ = nullptr;
  Gtk::ScrolledWindow* scroller_ = nullptr;
  Gtk::TextView* text_ = nullptr;
  Glib::RefPtr<Gtk::TextTag> textTag_;
  std::size_t shown_ = 0;  // bytes of the run's text already in the view
};

// Shows the current run, if there is one. Tracker notices and the timer both lead to build(),
// which hands the run to the kept card.
class RunningCard : public View {
 public:
  RunningCard() : ticker_(*this) {
    // Between tracker notices the elapsed time still moves on, once a second while a run goes.
    ticker_.startPeriodic(kTickMs, [this] {
      if (CliUsageTracker::instance().currentRun()) markDirty();
    });
  }

 protected:
  Gtk::Widget* build() override {
    watch(cliUsageTrackerProvider);
    const CliRunPtr run = CliUsageTracker::instance().currentRun();
    // A build has to return a widget, so an empty box stands in while nothing runs.
    if (!run) return Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    // The id in the key ties a card to its run: the same run gets its card back with the text
    // already shown, and the next run starts with a new one.
    auto& card = keyedRoot<RunningRunCard>("run-" + std::to_string(run->id),
                                           [&run] { return Gtk::make_managed<RunningRunCard>(*run); });
    // On a new card this repeats the update made in its constructor, which does no harm: shown_
    // already equals the text's length, so nothing is inserted twice.
    card.update(*run);
    return &card;
  }

 private:
  Timer ticker_;
};

class RunsList : public View {
 protected:
  Gtk::Widget* build() override {
    const FinishedRuns finished = watch(finishedRunsProvider);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    header->pack_start(*ui::makeText(translateText("Lượt chạy gần đây"), 15, 600), false, false);
    header->pack_end(*ui::makeText(translateText("Trong phiên mở app này"), 12, 400, "qv-fg-muted", true), false, false);
    box->pack_start(*header, false, false);
    if (!finished.anyRun) {
      auto* card = Gtk::make_managed<AiCard>(18);
      card->content().pack_start(*ui::makeWrappedText(translateText("Chưa có lượt chạy nào. Viết bằng AI với Claude Code / "
                                                                    "Codex hoặc để máy nhận việc từ hệ thống — mọi lượt sẽ "
                                                                    "hiện ở đây."),
                                                      13, 400, "qv-fg-muted", 3),
                                 false, false);
      box->pack_start(*card, false, false);
    }
    for (const CliRunPtr& run : finished.runs) box->pack_start(*buildRow(*run), false, false);
    return box;
  }

 private:
  Gtk::Widget* buildRow(const CliRun& run) {
    // Looked up by id at every build, so an open row stays open when another run finishes and the
    // list is made again.
    const bool open = expanded_.contains(run.id);
    auto* row = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 6, [this](const ui::AppPalette&) { return ui::panelDecoration(*this, 10); },
        ui::Padding{12, 10, 12, 10});
    auto* first = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    const CatalogApp* app = nullptr;
    for (const CatalogApp& entry : appCatalog()) {
      // There is no break, so the last catalogue entry with this engine wins. With none, the row
      // falls back to the spark icon.
      if (entry.cliEngine == run.engine) app = &entry;
    }
    // The casts give both branches one type, which the conditional operator needs here.
    Gtk::Widget* logo = app ? static_cast<Gtk::Widget*>(Gtk::make_managed<AppLogoTile>(*app, 26))
                            : static_cast<Gtk::Widget*>(ui::makeIcon(ui::glyph::aiSpark, 20, "qv-fg-muted"));
    logo->set_valign(Gtk::ALIGN_START);
    first->pack_start(*logo, false, false);
    auto* text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto* titleLine = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    titleLine->pack_start(*ui::makeText(run.source, 13, 600, {}, true), false, true);
    titleLine->pack_start(*ui::makeText(core::clockText(run.startedAt), 12, 400, "qv-fg-muted"), false, false);
    text->pack_start(*titleLine, false, false);
    if (!run.preview.empty()) {
      text->pack_start(open ? *static_cast<Gtk::Widget*>(ui::makeWrappedText(run.preview, 12, 400, "qv-fg-muted", 4))
                            : *static_cast<Gtk::Widget*>(ui::makeText(run.preview, 12, 400, "qv-fg-muted", true)),
                       false, false);
    }
    first->pack_start(*text, true, true);
    Gtk::Label* mark = nullptr;
    if (run.status == "done") {
      mark = ui::makeIcon(ui::glyph::aiRunDone, 18);
      ui::setTextColour(*mark, ui::aiColour::healthy);
    } else if (run.status == "error") {
      mark = ui::makeIcon(ui::glyph::aiRunFailed, 18);
      ui::setTextColour(*mark, ui::aiColour::failing);
    } else {
      mark = ui::makeIcon(ui::glyph::aiRunWaiting, 18, "qv-fg-accent");
    }
    first->pack_end(*mark, false, false);
    row->content().pack_start(*first, false, false);
    std::vector<std::string> details;
    if (!run.model.empty()) details.push_back(formatModelName(run.model));
    details.push_back(formatRunDuration(run.elapsedMs()));
    if (run.inputTokens + run.outputTokens > 0) {
      // Tokens read from the cache count as input: 200 fresh and 1800 cached give 2000 in. The
      // test above looks only at fresh input and output, so cached tokens alone do not bring up
      // this part.
      details.push_back(formatCompactCount(run.inputTokens + run.cacheReadTokens) + " vào · " +
                        formatCompactCount(run.outputTokens) + " ra");
    }
    // Tests whether a cost was reported, not its size, so a reported cost of 0 is shown as an
    // amount.
    if (run.costUsd) details.push_back(dollarText(*run.costUsd, 4));
    row->content().pack_start(*ui::makeWrappedText(joinShownParts(details), 12, 400, "qv-fg-muted", 2), false, false);
    // Shown in a closed row too, so a failure can be seen without opening it; opening gives the
    // message more room.
    if (run.error) row->content().pack_start(*ui::makeWrappedText(*run.error, 12, 400, "qv-fg-alert", open ? 6 : 1), false, false);
    if (open && !run.text.empty()) {
      auto* answer = Gtk::make_managed<ui::PaintedBox>(
          Gtk::ORIENTATION_VERTICAL, 0, [this](const ui::AppPalette& palette) {
            return ui::BoxDecoration{palette.accent.withOpacity(0.06), ui::status::clear, 0, 8};
          },
          ui::Padding{10, 8, 10, 8});
      auto* label = ui::makeWrappedText(run.text, 12.5, 400, {}, 0);
      label->set_selectable(true);
      label->set_xalign(0);
      answer->content().pack_start(*label, false, false);
      row->content().pack_start(*answer, false, false);
    }
    // Copied because the tap handler runs long after this call, when the reference to the run may
    // no longer hold.
    const int id = run.id;
    auto* tap = Gtk::make_managed<ui::HoverRegion>(run.source, AccessibleRole::listItem, [this, id] {
      // erase returns how many ids it removed: 1 means the row was open and is now closed, 0 means
      // it was closed and is opened by the insert.
      if (!expanded_.erase(id)) expanded_.insert(id);
      markDirty();
    });
    tap->add(*row);
    return tap;
  }

  std::set<int> expanded_;
};

class CliLimitsPage : public View {
 public:
  CliLimitsPage() {
    setAccessible(*this, translateText("Hoạt động AI"), AccessibleRole::panel);
    // Asked for in the constructor, so once per opened page and not at each build. The result
    // reaches LimitsCards through the tracker's provider.
    CliUsageTracker::instance().refreshUsage(kUsageOnOpenMaxAgeMs);
  }

 protected:
  // No provider is watched here: each card watches what it needs, so a tracker notice rebuilds
  // single cards and not the scroller around them, whose position would be lost.
  Gtk::Widget* build() override {
    const int margin = ui::isPhoneLayout(*this) ? 14 : 28;
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
    column->set_margin_start(margin);
    column->set_margin_end(margin);
    column->set_margin_top(18);
    column->set_margin_bottom(24);
    column->pack_start(*Gtk::make_managed<StatsCard>(), false, false);
    column->pack_start(*Gtk::make_managed<WorkerCard>(), false, false);
    column->pack_start(*Gtk::make_managed<LimitsCards>(), false, false);
    column->pack_start(*Gtk::make_managed<RunningCard>(), false, false);
    column->pack_start(*Gtk::make_managed<RunsList>(), false, false);
    scroller->add(*column);
    return scroller;
  }
};

}  // namespace

// The widget is managed, so the container it is added to takes over its lifetime.
Gtk::Widget* buildCliLimitsPage() { return Gtk::make_managed<CliLimitsPage>(); }

}  // namespace qv::ai
