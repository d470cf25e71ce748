/*
 * Shows the suggestion of one conversation: build watches the notifier's state and the stored
 * height and lays out a header and a scrolling body, or nothing when there is nothing to show. The
 * frame asks the panel for its height limits whenever GTK measures it, so a drag needs just a new
 * dragged_ and a relayout, not a rebuild. The grab bar turns pointer events into startDrag, dragBy
 * and endDrag, which saves the height. Buttons either flip a flag and mark the panel dirty, or go
 * to the notifier, whose new state brings the next build.
 */
#include "app/ai/assist/suggest/suggest_panel.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include <algorithm>

#include "app/ai/assist/suggest/suggest_cards.h"
#include "app/ai/assist/suggest/suggest_notifier.h"
#include "app/ai/assist/suggest/suggest_panel_height.h"
#include "app/ai/platform/pieces/pieces_suggestion.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_delayed_tooltip.h"
#include "app/ui_kit/ui_kit_cursor.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::ai {

using core::translateText;

namespace {

constexpr ui::AppColor kPanelViolet = ui::quickReply::aiViolet;
constexpr std::int64_t kGrabTooltipDelayMs = 700;
// The stored height takes over this long after a drag ends, so the panel does not jump back.
constexpr std::int64_t kHandOverMs = 300;
// The start of a drag when neither a laid-out frame nor a stored height gives one.
constexpr double kDragStartHeight = 240;
constexpr int kFallbackWindowHeight = 800;
constexpr int kProfileLines = 3;

Gtk::Label* heading(const std::string& text) {
  auto* label = suggestionText(text, 12, 600, "qv-fg-muted", 2);
  label->set_margin_top(4);
  label->set_margin_bottom(4);
  return label;
}

// Empty for a number without a snippet, where suggestionSourcesText puts a fallback word.
std::string titleOf(int no, const std::vector<KnowledgeSnippet>& knowledge) {
  const auto found = std::find_if(knowledge.begin(), knowledge.end(), [no](const auto& s) { return s.no == no; });
  return found == knowledge.end() ? "" : found->title;
}

// Context a, b, c, d with label P gives "Hồ sơ khách: a · b · c  —  P": the fourth entry is left
// out. Without context the label stands alone, and with neither the result is empty.
std::string profileLine(const ReplySuggestionState& state) {
  std::vector<std::string> parts;
  if (!state.context.empty()) {
    std::string lines;
    const std::size_t shown = std::min<std::size_t>(state.context.size(), kProfileLines);
    for (std::size_t i = 0; i < shown; ++i) lines += (i ? " · " : "") + state.context[i];
    parts.push_back("Hồ sơ khách: " + lines);
  }
  if (!state.providerLabel.empty()) parts.push_back(state.providerLabel);
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : "  —  ") + part;
  return out;
}

}  // namespace

// Holds the panel to its height rules: fixed when the user chose a height, else its content's
// height up to the automatic limit (the body scrolls beyond it).
class SuggestionPanelFrame : public Gtk::Box {
 public:
  explicit SuggestionPanelFrame(ReplySuggestionPanel& panel) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), panel_(panel) {
    set_app_paintable(true);
  }

 protected:
  // The labels wrap, so the height the panel needs depends on the width it gets.
  Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }
  // GTK may measure through this call or the one for a given width; both go through limit so that
  // they follow the same rules.
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    Gtk::Box::get_preferred_height_vfunc(minimum, natural);
    limit(minimum, natural);
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    Gtk::Box::get_preferred_height_for_width_vfunc(width, minimum, natural);
    limit(minimum, natural);
  }
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& p = ui::AppPalette::of(*this);
    ui::roundedRect(cr, 0.5, 0.5, get_allocated_width() - 1, get_allocated_height() - 1, 12);
    ui::setSource(cr, p.surface.mix(kPanelViolet, p.isDark ? 0.08 : 0.04));
    cr->fill_preserve();
    ui::setSource(cr, kPanelViolet.withOpacity(0.28));
    cr->set_line_width(1);
    cr->stroke();
    return Gtk::Box::on_draw(cr);
  }

 private:
  // The content never gets less than it needs: a fixed height below that is raised to it.
  void limit(int& minimum, int& natural) const {
    // With a minimum of 90, a fixed height of 300 gives 300 for both values, and one of 60 gives
    // 90. Equal values keep a container from squeezing the panel below the chosen height.
    if (const std::optional<int> fixed = panel_.fixedHeight()) {
      natural = std::max(minimum, *fixed);
      minimum = natural;
      return;
    }
    // With a minimum of 90 and a limit of 360, content of 200 stays 200 and content of 500 becomes
    // 360. A minimum above the limit wins.
    natural = std::max(minimum, std::min(natural, panel_.autoMaxHeight()));
  }
  ReplySuggestionPanel& panel_;
};

// The short bar at the panel's top edge: drag to resize, double-click to fit the content.
class SuggestionGrabBar : public Gtk::EventBox {
 public:
  explicit SuggestionGrabBar(ReplySuggestionPanel& panel) : panel_(panel) {
    set_visible_window(false);
    // Over the painted bar, so a press on the bar itself is the grab bar's.
    set_above_child(true);
    set_size_request(-1, 12);
    add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON1_MOTION_MASK);
    ui::useNamedCursor(*this, "row-resize");
    ui::setDelayedTooltip(
        *this, translateText("Kéo để khung gợi ý cao / thấp · nhấp đúp để tự co theo nội dung"), kGrabTooltipDelayMs);
    setAccessible(*this, translateText("Kéo để khung gợi ý cao / thấp · nhấp đúp để tự co theo nội dung"),
                  AccessibleRole::separator);
    auto* bar = Gtk::make_managed<Gtk::DrawingArea>();
    bar->set_size_request(36, 4);
    bar->set_halign(Gtk::ALIGN_CENTER);
    bar->set_valign(Gtk::ALIGN_CENTER);
    bar->signal_draw().connect([bar](const Cairo::RefPtr<Cairo::Context>& cr) {
      ui::roundedRect(cr, 0, 0, bar->get_allocated_width(), bar->get_allocated_height(), 2);
      ui::setSource(cr, ui::AppPalette::of(*bar).muted.withOpacity(0.45));
      cr->fill();
      return true;
    });
    add(*bar);
  }

 protected:
  bool on_button_press_event(GdkEventButton* event) override {
    if (event->button != GDK_BUTTON_PRIMARY) return false;
    // GDK sends the plain presses of a double-click before this event. Clearing dragging_ ends a
    // drag begun between them without saving its height.
    if (event->type == GDK_2BUTTON_PRESS) {
      dragging_ = false;
      panel_.fitContent();
      return true;
    }
    // A triple press ends up here too and leaves pressed_ false, so moving after it does not drag.
    pressed_ = event->type == GDK_BUTTON_PRESS;
    // Measured on the screen, not in the bar: the bar moves with the panel's edge during a drag,
    // so a position inside it would shift under the pointer.
    lastY_ = event->y_root;
    return true;
  }
  bool on_motion_notify_event(GdkEventMotion* event) override {
    if (!pressed_) return false;
    // A drag begins with the first movement: a plain click or a double-click changes nothing.
    if (!dragging_) {
      dragging_ = true;
      panel_.startDrag();
    }
    // Hands over just the step since the last event: from 500 to 490 is -10.
    panel_.dragBy(event->y_root - lastY_);
    lastY_ = event->y_root;
    return true;
  }
  bool on_button_release_event(GdkEventButton* event) override {
    if (event->button != GDK_BUTTON_PRIMARY) return false;
    pressed_ = false;
    // A press released without movement began no drag, so it saves no height.
    if (dragging_) {
      dragging_ = false;
      panel_.endDrag();
    }
    return true;
  }

 private:
  ReplySuggestionPanel& panel_;
  bool pressed_ = false;
  bool dragging_ = false;
  double lastY_ = 0;
};

ReplySuggestionPanel::ReplySuggestionPanel(std::string conversationId, TextAction onUse, TextAction onSendNow,
                                           TextAction onAppend)
    : id_(std::move(conversationId)),
      onUse_(std::move(onUse)),
      onSendNow_(std::move(onSendNow)),
      onAppend_(std::move(onAppend)),
      handOver_(*this) {
  setAccessible(*this, translateText("Gợi ý trả lời"), AccessibleRole::panel);
  // The window's height bounds the panel's: a new height lays it out again.
  signal_hierarchy_changed().connect([this](Gtk::Widget*) {
    // The handler on the former window goes first, or the panel would answer to two windows after
    // a move.
    windowResized_.disconnect();
    // Outside a window get_toplevel gives some other topmost widget; the cast then fails and
    // nothing is connected.
    auto* top = dynamic_cast<Gtk::Window*>(get_toplevel());
    if (!top) return;
    windowResized_ = top->signal_configure_event().connect(
        [this, lastHeight = -1](GdkEventConfigure* event) mutable {
          // Configure events also come when the window is moved, which needs no new layout. The -1
          // makes the first event count as a change.
          if (event->height != lastHeight) {
            lastHeight = event->height;
            relayout();
          }
          // False lets the window go on handling its event.
          return false;
        },
        false);
  });
}

// The window outlives a panel of a conversation that was left.
ReplySuggestionPanel::~ReplySuggestionPanel() { windowResized_.disconnect(); }

Gtk::Widget* ReplySuggestionPanel::grabBar() const { return grab_; }

int ReplySuggestionPanel::windowHeight() const {
  const Gtk::Widget* top = get_toplevel();
  // Without a real toplevel, or before the window has been laid out (GTK then reports a height of
  // 1), there is no usable height and the fallback stands in.
  if (!top || !top->get_is_toplevel() || top->get_allocated_height() <= 1) return kFallbackWindowHeight;
  return top->get_allocated_height();
}

std::optional<int> ReplySuggestionPanel::fixedHeight() const {
  // The height being dragged outranks the stored one, so a stored value that changes meanwhile
  // does not disturb the drag.
  const std::optional<double> h = dragged_ ? dragged_ : (stored_ ? std::optional<double>(*stored_) : std::nullopt);
  // While loading there is just the header, which keeps its natural height whatever the user
  // chose.
  if (!content_ || !h) return std::nullopt;
  // Bounded at each call and not in storage: a height chosen in a tall window is kept and merely
  // limited while the window is small.
  return suggestionPanelHeightBound(*h, windowHeight());
}

int ReplySuggestionPanel::autoMaxHeight() const { return suggestionPanelAutoMaxHeight(windowHeight()); }

void ReplySuggestionPanel::relayout() {
  // There is no frame while the panel has nothing to show.
  if (frame_) frame_->queue_resize();
}

void ReplySuggestionPanel::resuggest(const std::string& extra) {
  Scope* own = findScope();
  if (!own) return;
  const auto notifier = own->read(replySuggestionProvider(id_));
  // Stays with the message the present suggestion answers, so asking again does not switch to
  // another one.
  notifier->fetch({.force = true, .extra = extra, .messageId = notifier->value().forMessageId});
}

void ReplySuggestionPanel::saveHeight(std::optional<double> height) {
  if (Scope* own = findScope()) saveSuggestionHeight(*own, height);
}

void ReplySuggestionPanel::startDrag() {
  // The timer of a drag just ended would otherwise reset dragged_ in the middle of the new one.
  handOver_.cancel();
  const int shown = frame_ ? frame_->get_allocated_height() : 0;
  // Starts from what is on screen, so the edge does not jump: a panel shown at 320 with 400 stored
  // starts at 320. Not yet laid out, it starts at 400, or at 240 with nothing stored.
  const double from = shown > 1 ? shown : stored_ ? *stored_ : kDragStartHeight;
  dragged_ = suggestionPanelHeightBound(from, windowHeight());
  relayout();
}

// A dy of -10 takes 300 to 310. The bound applies at each step, so movement beyond a limit is not
// saved up and the panel follows at once when the pointer turns back.
void ReplySuggestionPanel::dragBy(double dy) {
  // Up makes the panel taller.
  dragged_ = suggestionPanelHeightBound(dragged_.value_or(kDragStartHeight) - dy, windowHeight());
  relayout();
}

void ReplySuggestionPanel::endDrag() {
  if (!dragged_) return;
  saveHeight(*dragged_);
  handOver_.start(kHandOverMs, [this] {
    dragged_.reset();
    relayout();
  });
}

void ReplySuggestionPanel::fitContent() {
  handOver_.cancel();
  // Both sources of a fixed height have to go, the dragged one here and the stored one by saving
  // none; otherwise fixedHeight would still answer and the automatic limit would not apply.
  dragged_.reset();
  saveHeight(std::nullopt);
  relayout();
}

Gtk::Widget* ReplySuggestionPanel::build() {
  // read only fetches the notifier; watching its value and the stored height is what makes a
  // change of either build the panel again.
  const auto notifier = scope().read(replySuggestionProvider(id_));
  const ReplySuggestionState state = watch(*notifier);
  stored_ = watch(suggestionPanelHeightProvider);
  // The pointers of the last build are dropped first, so that relayout and grabBar do not reach
  // widgets that were replaced.
  frame_ = nullptr;
  grab_ = nullptr;
  // No request, no options and no error: the panel disappears, as after clear.
  if (!state.loading && state.options.empty() && !state.error) {
    content_ = false;
    extra_ = nullptr;
    return nullptr;
  }
  // An error counts as content, so it gets the body and the grab bar as well. Must be set before
  // buildHeader, which takes its margins from it.
  content_ = !state.loading && (!state.options.empty() || state.error);
  frame_ = Gtk::make_managed<SuggestionPanelFrame>(*this);
  if (content_) {
    grab_ = Gtk::make_managed<SuggestionGrabBar>(*this);
    frame_->pack_start(*grab_, false, false);
  }
  frame_->pack_start(*buildHeader(state), false, false);
  // While the AI works the header's note is all there is.
  if (!content_) return frame_;
  auto& scroller = keyed<Gtk::ScrolledWindow>("body", [] {
    auto* made = Gtk::make_managed<Gtk::ScrolledWindow>();
    made->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    // A bar that stays while the options overflow: a card cut at the bottom shows there is more.
    made->set_overlay_scrolling(false);
    // Passes the body's height on to the frame; without it the automatic height would not grow
    // with the options.
    made->set_propagate_natural_height(true);
    return made;
  });
  // The keyed scroller can come back with the body of an earlier build, and it holds one child at
  // a time.
  if (scroller.get_child()) scroller.remove();
  scroller.add(*buildBody(state));
  // Expands, so the body and not the header takes the extra room of a fixed height.
  frame_->pack_start(scroller, true, true);
  return frame_;
}

Gtk::Widget* ReplySuggestionPanel::buildHeader(const ReplySuggestionState& state) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_margin_start(12);
  row->set_margin_end(8);
  // With content the grab bar above already gives the space; alone, the header needs its own
  // margin.
  row->set_margin_top(content_ ? 0 : 8);
  row->set_margin_bottom(content_ ? 6 : 8);
  if (state.loading) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(16, 16);
    spinner->start();
    spinner->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*spinner, false, false);
  } else {
    auto* mark = ui::makeColouredIcon(ui::glyph::star, 16, kPanelViolet);
    mark->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*mark, false, false);
  }
  const std::string text =
      state.loading ? translateText("AI đang tra kho tri thức, đọc hồ sơ khách và lịch sử chat…")
      : !state.summary.empty() ? state.summary
                               : translateText("Phương án trả lời — bấm để sửa, hoặc gửi ngay");
  auto* note = suggestionText(text, 12.5, state.loading ? 400 : 500, state.loading ? "qv-fg-muted" : "qv-fg-text", 4);
  note->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*note, true, true);
  if (!state.loading) {
    row->pack_start(*Gtk::make_managed<SuggestionIconButton>(ui::glyph::edit, translateText("Thêm yêu cầu cho AI"),
                                                             [this] {
                                                               // Focus is asked for just when the line opens, so
                                                               // that a later rebuild does not pull the cursor back
                                                               // into it.
                                                               extraShown_ = !extraShown_;
                                                               focusExtra_ = extraShown_;
                                                               markDirty();
                                                             },
                                                             extraShown_),
                    false, false);
    // The plain repeat sends no added wish, even when extraText_ still holds one.
    row->pack_start(*Gtk::make_managed<SuggestionIconButton>(ui::glyph::resend, translateText("Gợi ý lại"),
                                                             [this] { resuggest(""); }),
                    false, false);
  }
  row->pack_start(*Gtk::make_managed<SuggestionIconButton>(ui::glyph::close, translateText("Đóng"), [this] {
                    // Emptying the state makes build return nothing. During loading it also drops
                    // the answer on its way.
                    if (Scope* own = findScope()) own->read(replySuggestionProvider(id_))->clear();
                  }),
                  false, false);
  return row;
}

Gtk::Widget* ReplySuggestionPanel::buildBody(const ReplySuggestionState& state) {
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  body->set_margin_start(12);
  body->set_margin_end(12);
  body->set_margin_bottom(10);
  extra_ = nullptr;
  if (extraShown_ && !state.loading) {
    // Keyed, so a rebuild while the user types does not replace the entry under the cursor.
    auto& field = keyed<Gtk::Entry>("extra", [this] {
      auto* made = Gtk::make_managed<Gtk::Entry>();
      made->set_placeholder_text(
          translateText("VD: báo giá 250k, hẹn giao thứ 5, giọng thân mật hơn… (Enter để gợi ý lại)"));
      setAccessible(*made, translateText("Thêm yêu cầu cho AI"), AccessibleRole::textEntry);
      // extraText_ belongs to the panel and outlives the entry: one made anew starts with the text
      // typed before.
      made->set_text(extraText_);
      made->signal_changed().connect([this, made] { extraText_ = made->get_text(); });
      made->signal_activate().connect([this, made] {
        // Enter folds the line away but leaves extraText_, so the last wish is there again when it
        // is reopened.
        extraShown_ = false;
        markDirty();
        resuggest(made->get_text());
      });
      return made;
    });
    extra_ = &field;
    body->pack_start(field, false, false);
    if (focusExtra_) {
      focusExtra_ = false;
      // The entry is not in the window until build has returned, so focus waits for the idle loop.
      // By then the panel may be gone, which whileAlive covers, or another build may have dropped
      // the entry, hence the check of extra_.
      Glib::signal_idle().connect_once(whileAlive(*this, [this] {
        if (!extra_) return;
        // The kept text is there to be changed a little, not typed over.
        extra_->grab_focus_without_selecting();
        extra_->set_position(-1);
      }));
    }
  }
  if (state.error && !state.loading) {
    body->pack_start(*suggestionText(*state.error, 12.5, 500, "qv-fg-danger", 0), false, false);
  }
  // After a failed request without options the body ends with the error, and the entry if it is
  // open.
  if (!state.options.empty() && !state.loading) {
    if (!state.facts.empty()) {
      body->pack_start(*heading(translateText("Dữ liệu từ kho tri thức nên dùng")), false, false);
      auto* facts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
      for (const KnowledgeFact& fact : state.facts) {
        // The callback gets its own copy of the text, since state belongs to the running build and
        // is gone by the time of a click.
        facts->pack_start(*Gtk::make_managed<KnowledgeFactChip>(fact.text, fact.source, titleOf(fact.source, state.knowledge),
                                                                [this, text = fact.text] { onAppend_(text); }),
                          false, false);
      }
      body->pack_start(*facts, false, false);
      // The options need a heading just when facts stand above them; otherwise the header's note
      // introduces them.
      body->pack_start(*heading(translateText("Phương án trả lời")), false, false);
    } else if (state.knowledgeSearched && state.knowledge.empty()) {
      // Shown when a search was made and found nothing. If no search was made, the missing
      // documents are not mentioned.
      auto* notice = Gtk::make_managed<ui::PaintedBox>(
          Gtk::ORIENTATION_HORIZONTAL, 8,
          [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.08), p.accent.withOpacity(0.2), 1, 8}; },
          ui::Padding{10, 8, 10, 8});
      auto* mark = ui::makeIcon(ui::glyph::info, 15, "qv-fg-accent");
      mark->set_valign(Gtk::ALIGN_START);
      notice->content().pack_start(*mark, false, false);
      notice->content().pack_start(
          *suggestionText(translateText("Kho tri thức chưa có dữ liệu cho câu này — phương án dựa trên hồ sơ khách và "
                                     "lịch sử chat, chỗ thiếu để dạng [..]."),
                       12, 400, "qv-fg-text", 0),
          true, true);
      body->pack_start(*notice, false, false);
    }
    int number = 1;
    for (const ReplyOption& option : state.options) {
      // Cards count from 1 in the order of the answer. This number is the option's own and has
      // nothing to do with the snippet numbers in its sources.
      body->pack_start(*Gtk::make_managed<ReplyOptionCard>(
                           number++, option, suggestionSourcesText(option.sources, state.knowledge),
                           [this, text = option.text] { onUse_(text); }, [this, text = option.text] { onSendNow_(text); }),
                       false, false);
    }
    if (!state.knowledge.empty()) {
      auto* fold = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
      fold->pack_start(*ui::makeIcon(sourcesExpanded_ ? ui::glyph::chevronDown : ui::glyph::chevronRight, 16,
                                     "qv-fg-muted"),
                       false, false);
      const std::string label = translateText("Tài liệu kho tri thức đã dùng ({length})",
                                              {{"length", std::to_string(state.knowledge.size())}});
      fold->pack_start(*suggestionText(label, 12, 500, "qv-fg-muted", 2), true, true);
      auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::toggleButton, [this] {
        // The flag lives in the panel, so the list stays open or folded through rebuilds.
        sourcesExpanded_ = !sourcesExpanded_;
        markDirty();
      });
      region->add(*fold);
      region->set_margin_top(2);
      body->pack_start(*region, false, false);
      if (sourcesExpanded_) {
        // The rows are new in each build, so a passage that was unfolded is cut again after the
        // next one.
        for (const KnowledgeSnippet& snippet : state.knowledge) {
          body->pack_start(*Gtk::make_managed<KnowledgeSnippetRow>(snippet, onAppend_), false, false);
        }
      }
    }
    // Without context and provider label no empty line is added at the end.
    if (const std::string profile = profileLine(state); !profile.empty()) {
      body->pack_start(*suggestionText(profile, 11, 400, "qv-fg-muted", 2), false, false);
    }
  }
  return body;
}

}  // namespace qv::ai
