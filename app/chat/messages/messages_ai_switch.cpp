/*
 * Keeps the reply-suggestion switch in the stored settings and draws it as a chip with a settings
 * panel. A click only writes "1" or "0" under a key; the holders watch those keys, so the new
 * value comes back through them and rebuilds the views that watch it. Neither view keeps a copy of
 * the switch. A conversation's own value goes before the default. The chip creates its popover at
 * the first opening, passes its own scope to the panel inside, and wraps suggestNow so that the
 * menu closes before a suggestion is asked for.
 */
#include "app/chat/messages/messages_ai_switch.h"

#include <algorithm>

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>

#include "app/ai/assist/suggest/suggest_notifier.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_holder_keep.h"

namespace qv::chat {

using ui::translateText;

namespace {

constexpr ui::AppColor kViolet = ui::quickReply::aiViolet;
constexpr char32_t kAiGlyph = ui::glyph::star;

// The stored text of a setting, followed; a failed read keeps the last value.
Holder<std::optional<std::string>>::Factory followSetting(std::string key) {
  return [key](Ref& ref) {
    // Watched, so another database makes the holder compute again and follow the key there.
    store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
    auto emit = ref.emitter<std::optional<std::string>>();
    keepWhileComputed(ref, database->settingsDao().watchValue(key, [emit](db::DbOutcome<store::OptText> value) {
      if (value.ok()) emit(value.take());
    }));
    // Stands until the watch first emits: the value from before a recompute, or nothing the first
    // time. A switch that is on therefore does not flick off in between.
    return ref.previous<std::optional<std::string>>().value_or(std::nullopt);
  };
}

const Holder<std::optional<std::string>> aiSuggestDefaultValue{"aiSuggestDefaultValue",
                                                               followSetting(kAiSuggestDefaultKey)};
const HolderFamily<std::optional<std::string>> aiSuggestOwnValue{
    "aiSuggestOwnValue", [](Ref& ref, const std::string& id) { return followSetting(aiSuggestKey(id))(ref); }};

// Leaves the holders alone: they learn of the new text through their own watch. The outcome is not
// passed on, so done cannot tell whether the value was stored.
void writeSwitch(Scope& scope, const std::string& key, bool on, std::function<void()> done) {
  scope.read(session::chatDatabaseProvider)
      ->settingsDao()
      .write(key, on ? "1" : "0", [done = std::move(done)](db::DbOutcome<store::Count>) {
        if (done) done();
      });
}

// A row of the panel: glyph on a light violet square, title over a smaller explanation, the
// control at its end; the whole row reacts to a click.
Gtk::Widget* panelRow(char32_t glyph, const std::string& title, const std::string& explanation, Gtk::Widget* control,
                      std::function<void()> onClick) {
  auto* square = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [](const ui::AppPalette&) {
    return ui::BoxDecoration{kViolet.withOpacity(0.12), kViolet.withOpacity(0), 0, 8};
  });
  square->set_size_request(30, 30);
  square->set_valign(Gtk::ALIGN_START);
  square->content().pack_start(*ui::makeColouredIcon(glyph, 16, kViolet), true, true);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* heading = ui::makeText(title, 13.5, 600, "qv-fg-text");
  heading->set_xalign(0);
  heading->set_line_wrap(true);
  auto* body = ui::makeText(explanation, 12, 400, "qv-fg-muted");
  body->set_xalign(0);
  body->set_line_wrap(true);
  body->set_max_width_chars(36);
  texts->pack_start(*heading, false, false);
  texts->pack_start(*body, false, false);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_margin_start(12);
  row->set_margin_end(12);
  row->set_margin_top(8);
  row->set_margin_bottom(8);
  row->pack_start(*square, false, false);
  row->pack_start(*texts, true, true);
  control->set_valign(Gtk::ALIGN_CENTER);
  row->pack_end(*control, false, false);
  auto* region = Gtk::make_managed<ui::HoverRegion>(title, AccessibleRole::pushButton, std::move(onClick));
  region->add(*row);
  return region;
}

// The menu's content, clipped to the menu's rounded inside: a row's hover fill never paints over
// the rounded corners and their border.
class CornerClip : public Gtk::Box {
 public:
  explicit CornerClip(double radius) : radius_(radius) {}

 protected:
  // The clip has to be in place before Gtk::Box draws, since that call paints the rows as well.
  // save and restore keep it from cutting whatever is drawn on the same context afterwards.
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    cr->save();
    ui::roundedRect(cr, 0, 0, get_allocated_width(), get_allocated_height(), radius_);
    cr->clip();
    const bool handled = Gtk::Box::on_draw(cr);
    cr->restore();
    return handled;
  }

 private:
  double radius_;
};

// Inside the menu's 1 px border its 12 px corners round by 11 px.
constexpr double kMenuInnerRadius = 11;
// The menu stands 8 px above the chip. GTK puts a menu's body 12 px from where its tail points
// (the tail and 4 px beyond it), so the tail points 4 px into the chip.
constexpr int kMenuTailInset = 4;

}  // namespace

std::string aiSuggestKey(const std::string& conversationId) { return "ai.suggest." + conversationId; }

const Holder<bool> aiSuggestDefaultProvider{"aiSuggestDefaultProvider",
                                            [](Ref& ref) { return ref.watch(aiSuggestDefaultValue) == "1"; }};

const HolderFamily<bool> aiSuggestEnabledProvider{
    "aiSuggestEnabledProvider", [](Ref& ref, const std::string& id) {
      // Watched even when the own value decides, so the holder depends on the same two settings on
      // each run.
      const bool fallback = ref.watch(aiSuggestDefaultProvider);
      const std::optional<std::string> own = ref.watch(aiSuggestOwnValue(id));
      // With the default on, own "0" gives false, while own "" or none gives true. A non-empty own
      // text other than "1" counts as off, whatever the default.
      if (own && !own->empty()) return *own == "1";
      return fallback;
    }};

void setAiSuggestForConversation(Scope& scope, const std::string& conversationId, bool on, std::function<void()> done) {
  writeSwitch(scope, aiSuggestKey(conversationId), on, std::move(done));
}

void setAiSuggestDefault(Scope& scope, bool on) { writeSwitch(scope, kAiSuggestDefaultKey, on, {}); }

AiSuggestToggle::AiSuggestToggle(std::string conversationId, std::function<void()> suggestNow)
    : id_(std::move(conversationId)), suggestNow_(std::move(suggestNow)) {
  set_valign(Gtk::ALIGN_CENTER);
}

// Members go in reverse order of declaration, so the loading subscription ends before the notifier
// it listens to is let go.
AiSuggestToggle::~AiSuggestToggle() = default;

// Goes by what is on screen: a visible menu is closed and nothing else happens. Without a scope
// around the chip no menu opens, as the panel could not read its holders.
void AiSuggestToggle::togglePanel() {
  if (Gtk::Popover* shown = menu_.get(); shown && shown->get_visible()) {
    shown->popdown();
    return;
  }
  Scope* own = findScope();
  if (!own) return;
  // Asked before ensure(), after which get() would no longer tell a new menu from a kept one. The
  // contents are added only once, because a popover takes a single child.
  const bool fresh = menu_.get() == nullptr;
  Gtk::Popover& menu = menu_.ensure(*this);
  if (fresh) {
    menu.set_position(Gtk::POS_TOP);
    menu.get_style_context()->add_class("qv-suggest-menu");
    // The menu goes down before suggestNow_ runs; with an empty suggestNow_ the row just closes
    // it.
    auto* panel = Gtk::make_managed<AiSuggestSettingsPanel>(id_, [this] {
      if (Gtk::Popover* shown = menu_.get()) shown->popdown();
      if (suggestNow_) suggestNow_();
    });
    // Set before anything builds the panel, whose build() reads holders through this scope.
    panel->setScope(own);
    auto* clip = Gtk::make_managed<CornerClip>(kMenuInnerRadius);
    clip->pack_start(*panel, true, true);
    menu.add(*clip);
  }
  // Lets the panel build its rows now rather than later, so the menu is sized and placed with its
  // real contents.
  View::rebuildDirtyViews();
  // Relative to the chip: at 200 x 30 the rectangle starts at y 4 and is 26 high. The lower bounds
  // of 1 keep it from being empty or negative before the chip has a size.
  menu.set_pointing_to(Gdk::Rectangle(0, kMenuTailInset, std::max(1, get_allocated_width()),
                                      std::max(1, get_allocated_height() - kMenuTailInset)));
  menu.show_all();
  menu.popup();
}

Gtk::Widget* AiSuggestToggle::build() {
  const bool on = watch(aiSuggestEnabledProvider(id_));
  // A new suggestion or provider changes nothing here: only a change of loading rebuilds the chip.
  suggestion_ = scope().read(ai::replySuggestionProvider(id_));
  const bool loading = suggestion_->value().loading;
  // loading is the value this build draws, so the listener marks the chip dirty only on a real
  // difference. The rebuild then assigns a new listener that compares with the new value.
  loadingChange_ = suggestion_->listen([this, loading](const ai::ReplySuggestionState& state) {
    if (state.loading != loading) markDirty();
  });
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  if (loading) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(14, 14);
    spinner->start();
    row->pack_start(*spinner, false, false);
  } else {
    row->pack_start(*(on ? ui::makeColouredIcon(kAiGlyph, 15, kViolet) : ui::makeIcon(kAiGlyph, 15, "qv-fg-muted")),
                    false, false);
  }
  auto* label = on ? ui::makeColouredText(translateText("AI gợi ý"), 12.5, 600, kViolet)
                   : ui::makeText(translateText("AI gợi ý"), 12.5, 600, "qv-fg-muted");
  // One line at any width: a narrow tool row scrolls rather than folding the chip.
  label->set_line_wrap(false);
  label->set_ellipsize(Pango::ELLIPSIZE_NONE);
  row->pack_start(*label, false, false);
  auto* chip = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 6,
      [on](const ui::AppPalette& p) {
        return on ? ui::BoxDecoration{kViolet.withOpacity(0.12), kViolet.withOpacity(0.35), 1, 9}
                  : ui::BoxDecoration{p.surface, p.border, 1, 9};
      },
      ui::Padding{8, 4, 6, 4});
  // Spans only the glyph and the label; the switch is packed beside it, so flipping the switch
  // does not also open the panel.
  auto* region = Gtk::make_managed<ui::HoverRegion>(translateText("AI gợi ý"), AccessibleRole::pushButton,
                                                    [this] { togglePanel(); });
  region->add(*row);
  chip->content().pack_start(*region, false, false);
  chip->content().pack_start(*Gtk::make_managed<ui::CompactSwitch>(
                                 on,
                                 [this](bool value) {
                                   if (Scope* s = findScope()) setAiSuggestForConversation(*s, id_, value);
                                 },
                                 kViolet, translateText("AI gợi ý trả lời cho hội thoại này")),
                             false, false);
  chip->set_tooltip_text(on ? translateText("AI gợi ý trả lời: đang bật — bấm chữ để cấu hình")
                            : translateText("AI gợi ý trả lời: đang tắt"));
  return chip;
}

AiSuggestSettingsPanel::AiSuggestSettingsPanel(std::string conversationId, std::function<void()> suggestNow)
    : id_(std::move(conversationId)), suggestNow_(std::move(suggestNow)) {
  set_size_request(340, -1);
}

Gtk::Widget* AiSuggestSettingsPanel::build() {
  // The effective value, not the stored one: with the default on and no own value the first switch
  // stands on. Clicking it writes "0" for this conversation, which from then on no longer moves
  // with the default.
  const bool own = watch(aiSuggestEnabledProvider(id_));
  const bool fallback = watch(aiSuggestDefaultProvider);
  const std::string described = watch(*scope().read(ai::replySuggestionProvider(id_))).providerLabel;
  auto setOwn = [this](bool value) {
    if (Scope* s = findScope()) setAiSuggestForConversation(*s, id_, value);
  };
  auto setFallback = [this](bool value) {
    if (Scope* s = findScope()) setAiSuggestDefault(*s, value);
  };
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_top(6);
  column->set_margin_bottom(8);
  column->pack_start(
      *panelRow(kAiGlyph, translateText("AI gợi ý trả lời cho hội thoại này"),
                translateText(
                    "Khách nhắn → AI tra kho tri thức, đọc hồ sơ khách và lịch sử chat rồi đề xuất dữ liệu nên dùng + 3 phương án. Bạn chọn rồi gửi."),
                Gtk::make_managed<ui::CompactSwitch>(own, setOwn, kViolet), [setOwn, own] { setOwn(!own); }),
      false, false);
  // Flips the default alone; conversations with a non-empty own value keep theirs.
  column->pack_start(*panelRow(ui::glyph::settings, translateText("Bật sẵn cho mọi hội thoại khách hàng"),
                               translateText("Hội thoại chưa đặt riêng sẽ theo lựa chọn này. Lưu trên máy này."),
                               Gtk::make_managed<ui::CompactSwitch>(fallback, setFallback, kViolet),
                               [setFallback, fallback] { setFallback(!fallback); }),
                     false, false);
  column->pack_start(*Gtk::make_managed<Gtk::Separator>(), false, false);
  // Has no switch: the whole row runs suggestNow_, which for the chip's panel is the wrapper that
  // closes the menu first. While the provider label is empty, the general explanation stands in.
  column->pack_start(
      *panelRow(ui::glyph::send, translateText("Gợi ý ngay"),
                described.empty() ? translateText("Dùng AI của kênh, hoặc AI mặc định của hệ thống.")
                                  : translateText("Lần gần nhất: ") + described,
                ui::makeIcon(ui::glyph::chevronRight, 16, "qv-fg-muted"), [this] {
                  if (suggestNow_) suggestNow_();
                }),
      false, false);
  auto* note = ui::makeText(translateText(
                                "Không có gì tự gửi cho khách. Muốn AI tự trả lời: Kênh › cài đặt kênh › Trợ lý AI."),
                            11.5, 400, "qv-fg-muted");
  note->set_line_wrap(true);
  note->set_max_width_chars(44);
  note->set_xalign(0);
  note->set_margin_start(12);
  note->set_margin_end(12);
  note->set_margin_top(6);
  column->pack_start(*note, false, false);
  return column;
}

}  // namespace qv::chat
