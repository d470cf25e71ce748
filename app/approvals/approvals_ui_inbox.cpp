/*
 * Builds the approvals inbox from views that share state through scope providers rather than by
 * calling one another. The switch, the type chips and the search field write the show-all flag,
 * the type filter and the search text, and the views that watch those values rebuild. The header
 * and the chips derive their counts with the neutral arguments "all" and "", so narrowing the list
 * leaves the counts alone. The body derives again with the real filter and search, then shows a
 * spinner, an error, an empty state or a virtual list. It holds its own reference to every card it
 * makes, so cards survive scrolling and rebuilds, and each path that lets a card go must give that
 * reference back.
 */
#include "app/approvals/approvals_ui_inbox.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/switch.h>

#include "app/approvals/approvals_state.h"
#include "app/approvals/approvals_ui_card.h"
#include "app/approvals/approvals_ui_pieces.h"
#include "app/approvals/approvals_values.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "engine/toolkit/toolkit_width_switch.h"

namespace qv::approvals {

using core::translateText;

namespace {
const AppColor kInboxOrange = approvalColour(kOrangeRgb);
constexpr int kCardMaxWidth = 980;
constexpr std::uint32_t kTileFromRgb = 0xFB923C;
constexpr std::uint32_t kTileToRgb = 0xEA580C;

// "Xem tất cả" as a switch; set gets its new value.
Gtk::Switch* buildShowAllSwitch(bool on, std::function<void(bool)> set) {
  auto* sw = Gtk::make_managed<Gtk::Switch>();
  sw->set_name("approvals-show-all");
  // The state is set before the handler is connected, so building the switch with on = true does
  // not call set and write to the provider in the middle of a build.
  sw->set_active(on);
  sw->set_valign(Gtk::ALIGN_CENTER);
  sw->property_active().signal_changed().connect([sw, set = std::move(set)] { set(sw->get_active()); });
  setAccessible(*sw, translateText("Xem tất cả"), AccessibleRole::toggleButton);
  return sw;
}
}  // namespace

CountFilterChip::CountFilterChip(const std::string& label, int count, bool selected, bool shownBefore,
                                 std::function<void()> onTap, std::optional<char32_t> glyph)
    : ui::HoverRegion(label, AccessibleRole::toggleButton, std::move(onTap)) {
  // A chip is a new widget after each rebuild and cannot remember how it looked. The caller passes
  // the old state as shownBefore, and the card eases from that look to the one selected asks for.
  card_ = Gtk::make_managed<ui::ChoiceCard>(
      Gtk::ORIENTATION_HORIZONTAL, 5,
      [](const ui::AppPalette& palette) {
        ui::BoxDecoration look;
        look.fill = palette.surface;
        look.border = palette.border;
        look.radius = 18;
        return look;
      },
      [](const ui::AppPalette&) {
        ui::BoxDecoration look;
        look.fill = kInboxOrange.withOpacity(0.12);
        look.border = kInboxOrange.withOpacity(0.55);
        look.radius = 18;
        return look;
      },
      selected, shownBefore, ui::Padding{12, 6, 12, 6}, 120);
  if (glyph) {
    card_->content().pack_start(
        *(selected ? ui::makeColouredIcon(*glyph, 13, kInboxOrange) : ui::makeIcon(*glyph, 13, "qv-fg-muted")), false, false);
  }
  // One line at its whole width: the strip of chips scrolls rather than squeezing them.
  auto* name = Gtk::make_managed<Gtk::Label>(label);
  ui::setFont(*name, 12.5, selected ? 500 : 400);
  auto* number = Gtk::make_managed<Gtk::Label>(std::to_string(count));
  ui::setFont(*number, 11.5, selected ? 500 : 400);
  // The text colours are fixed at construction. That is enough because a filter change replaces
  // the chip rather than updating it.
  if (selected) {
    ui::setTextColour(*name, kInboxOrange);
    ui::setTextColour(*number, kInboxOrange);
  } else {
    ui::setColourClass(*name, "qv-fg-text");
    ui::setColourClass(*number, "qv-fg-muted");
  }
  card_->content().pack_start(*name, false, false);
  card_->content().pack_start(*number, false, false);
  add(*card_);
  set_halign(Gtk::ALIGN_START);
}

namespace {

// The 42 px tile: an orange diagonal gradient, a soft orange shadow and the glyph in white.
class InboxTile : public Gtk::DrawingArea {
 public:
  InboxTile() {
    // The canvas is larger than the 42 px tile to leave room for the shadow. The tile sits at x 4,
    // y 2, which leaves 4 px on each side and 6 px below.
    set_size_request(50, 50);
    set_valign(Gtk::ALIGN_CENTER);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double x = 4, y = 2, size = 42;
    // The shadow is three stacked rings, the widest and faintest first: opacity 0.06 at ring 3,
    // 0.12 at ring 2, 0.18 at ring 1. Ring 3 covers x 1 to 49 and y 2 to 50, which just fits the
    // 50 px canvas, so a wider ring or a larger offset needs a larger size request.
    for (int ring = 3; ring >= 1; --ring) {
      ui::setSource(cr, kInboxOrange.withOpacity(0.06 * (4 - ring)));
      ui::roundedRect(cr, x - ring, y + 2 - ring + 1, size + 2 * ring, size + 2 * ring, 12 + ring);
      cr->fill();
    }
    auto gradient = Cairo::LinearGradient::create(x, y, x + size, y + size);
    const AppColor from = approvalColour(kTileFromRgb), to = approvalColour(kTileToRgb);
    gradient->add_color_stop_rgba(0, from.r, from.g, from.b, 1);
    gradient->add_color_stop_rgba(1, to.r, to.g, to.b, 1);
    // The gradient tile is painted after the rings and covers their middle, so the shadow shows
    // just around its edge.
    ui::roundedRect(cr, x, y, size, size, 12);
    cr->set_source(gradient);
    cr->fill();
    ui::drawCentredIcon(*this, cr, ui::glyph::approvals, x + size / 2, y + size / 2, 21, ui::status::white);
    return true;
  }
};

// The header band: tile, title, "Xem tất cả", the count pill and the refresh button.
class InboxHeader : public View {
 protected:
  Gtk::Widget* build() override {
    const ApprovalsListLoad load = watch(approvalsListProvider);
    const bool showAll = watch(approvalsShowAllProvider);
    // Until an answer has arrived the view is derived from an empty object, so the header can be
    // built before the first load ends.
    const ApprovalListView view = deriveApprovalList(load.answer.value_or(Json::object()), "all", "");
    const int items = static_cast<int>(view.items.size());
    std::vector<Gtk::Widget*> actions;
    // On a phone the switch is left out here, and InboxChips shows it at the end of the chip row
    // instead.
    if (!ui::isPhoneLayout(*this)) {
      auto* toggle = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      Gtk::Label* label = showAll ? ui::makeColouredText(translateText("Xem tất cả"), 12.5, 500, kInboxOrange)
                                  : ui::makeText(translateText("Xem tất cả"), 12.5, 500, "qv-fg-muted", true);
      toggle->pack_start(*label, false, false);
      toggle->pack_start(*buildShowAllSwitch(showAll, [this](bool on) { scope().set(approvalsShowAllProvider, on); }),
                         false, false);
      toggle->set_valign(Gtk::ALIGN_CENTER);
      actions.push_back(toggle);
    }
    // With 12 items of which 5 are pending, the pill reads "12 mục · 5 chờ" while everything is
    // shown, and otherwise gives just the 5 pending.
    const std::string pill = showAll ? std::to_string(items) + " mục · " + std::to_string(view.pending) + " chờ"
                                     : translateText("{pending} chờ duyệt", {{"pending", std::to_string(view.pending)}});
    auto* pillBox = tintedBox(kInboxOrange, 0.12, 20, ui::Padding{12, 5, 12, 5});
    auto* pillText = ui::makeColouredText(pill, 12, 500, kInboxOrange);
    pillText->set_name("approvals-count");
    pillBox->content().pack_start(*pillText, false, false);
    pillBox->set_valign(Gtk::ALIGN_CENTER);
    actions.push_back(pillBox);
    auto* refresh = ui::makeIconButton(ui::glyph::syncMarker, 17, translateText("Làm mới"));
    refresh->set_name("approvals-refresh");
    refresh->set_valign(Gtk::ALIGN_CENTER);
    refresh->signal_clicked().connect([this] { bumpApprovalsRefresh(scope()); });
    actions.push_back(refresh);
    // One row at every width: the subtitle gives way (one line, cut) before the actions do.
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    row->pack_start(*Gtk::make_managed<InboxTile>(), false, false);
    auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    titles->set_valign(Gtk::ALIGN_CENTER);
    auto* title = ui::makeText(translateText("Phê duyệt"), 20, 500, "qv-fg-text", true);
    setAccessible(*title, translateText("Phê duyệt"), AccessibleRole::heading);
    titles->pack_start(*title, false, false);
    auto* subtitle = ui::makeText(translateText("Tổng hợp đề xuất, nghỉ phép, thu chi, task và các mục cần xử lý"), 12.5,
                                  400, "qv-fg-muted", true);
    subtitle->set_xalign(0);
    titles->pack_start(*subtitle, false, false);
    titles->set_size_request(0, -1);
    row->pack_start(*titles, true, true);
    for (Gtk::Widget* action : actions) row->pack_start(*action, false, false);
    return row;
  }

};

// The type chips, "Tất cả" first, in a row that scrolls sideways; on a phone the switch after them.
class InboxChips : public View {
 protected:
  Gtk::Widget* build() override {
    const ApprovalsListLoad load = watch(approvalsListProvider);
    const std::string filter = watch(approvalsTypeFilterProvider);
    const ApprovalListView view = deriveApprovalList(load.answer.value_or(Json::object()), "all", "");
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    // Read before shownFilter_ is overwritten below, so each chip gets both its old and its new
    // state. When the filter goes from "all" to a type, the "Tất cả" chip gets selected false and
    // shownBefore true, the type's chip gets the reverse, and both ease.
    const std::string before = shownFilter_;
    auto* all = Gtk::make_managed<CountFilterChip>(translateText("Tất cả"), static_cast<int>(view.items.size()),
                                                   filter == "all", before == "all",
                                                   [this] { scope().set(approvalsTypeFilterProvider, std::string("all")); });
    all->set_name("approvals-chip-all");
    row->pack_start(*all, false, false);
    for (const ApprovalChip& chip : view.chips) {
      const ApprovalTypeInfo info = approvalTypeInfo(chip.key);
      auto* pill = Gtk::make_managed<CountFilterChip>(
          info.label, chip.count, filter == chip.key, before == chip.key,
          [this, key = chip.key] {
            // The filter is read at the moment of the tap, so a second tap on the chosen type goes
            // back to "all". The key is captured by value because chip belongs to a view that is
            // gone once build returns.
            const bool again = scope().read(approvalsTypeFilterProvider) == key;
            scope().set(approvalsTypeFilterProvider, again ? std::string("all") : key);
          },
          info.glyph);
      // A type key may be empty; its chip still gets a usable widget name, "approvals-chip-other".
      pill->set_name("approvals-chip-" + (chip.key.empty() ? std::string("other") : chip.key));
      row->pack_start(*pill, false, false);
    }
    shownFilter_ = filter;
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    line->pack_start(*ui::buildHorizontalScrollArea(row, 0, ui::HorizontalBar::overContent), true, true);
    // The show-all flag is watched just in this branch, so chips without the switch do not rebuild
    // when it changes.
    if (withSwitch_) {
      line->pack_start(*buildShowAllSwitch(watch(approvalsShowAllProvider),
                                           [this](bool on) { scope().set(approvalsShowAllProvider, on); }),
                       false, false);
    }
    return line;
  }

 public:
  explicit InboxChips(bool withSwitch) : withSwitch_(withSwitch) {}

 private:
  bool withSwitch_;
  std::string shownFilter_ = "all";
};

}  // namespace

ApprovalsInboxScreen::ApprovalsInboxScreen() { set_name("approvals-inbox"); }

Gtk::Widget* ApprovalsInboxScreen::build() {
  const bool phone = ui::isPhoneLayout(*this);
  const int margin = phone ? 14 : 28;
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  page->get_style_context()->add_class("qv-bg-page");
  auto* header = Gtk::make_managed<InboxHeader>();
  header->set_margin_start(margin);
  header->set_margin_end(margin);
  header->set_margin_top(18);
  header->set_margin_bottom(14);
  page->pack_start(*header, false, false);

  // The search field stays one widget for the screen's life: typing never rebuilds it.
  auto* search = Gtk::make_managed<ui::SearchBox>(
      translateText("Tìm theo tiêu đề, mã, người gửi…"), scope().read(approvalsSearchProvider),
      [this](const std::string& text) { scope().set(approvalsSearchProvider, text); }, 0);
  search->set_name("approvals-search");
  // There are two layouts, this column and the row from 640 px up. Both pass the same key and the
  // same pointer to keep, so the one search field moves between them with its text, while the
  // chips are built anew for each layout.
  auto* bar = Gtk::make_managed<WidthSwitch>([search, phone](WidthSwitch& s) -> Gtk::Widget* {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    column->pack_start(s.keep<ui::SearchBox>("search", [search] { return search; }), false, false);
    // The field carries its size request and expand flag from one layout to the other, so each
    // layout sets all of them. Without the -1 here, a field coming from the wide row would still
    // ask for 240 px.
    search->set_size_request(-1, 34);
    search->entry().set_size_request(-1, 34);
    search->set_hexpand(true);
    column->pack_start(*Gtk::make_managed<InboxChips>(phone), false, false);
    return column;
  });
  bar->from(640, [search](WidthSwitch& s) -> Gtk::Widget* {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    row->pack_start(*Gtk::make_managed<InboxChips>(false), true, true);
    search->set_size_request(240, 34);
    search->entry().set_size_request(240, 34);
    search->set_hexpand(false);
    row->pack_start(s.keep<ui::SearchBox>("search", [search] { return search; }), false, false);
    return row;
  });
  bar->set_margin_start(margin);
  bar->set_margin_end(margin);
  bar->set_margin_bottom(12);
  page->pack_start(*bar, false, false);
  page->pack_start(*buildApprovalDivider(), false, false);
  body_ = Gtk::make_managed<ApprovalsInboxBody>();
  body_->set_vexpand(true);
  page->pack_start(*body_, true, true);
  setAccessible(*page, translateText("Phê duyệt"), AccessibleRole::panel);
  return page;
}

// Gives back the references taken in cardFor; the containers release just their own.
ApprovalsInboxBody::~ApprovalsInboxBody() { dropCards(); }

void ApprovalsInboxBody::dropCards() {
  // This drops the body's reference alone. A card without a parent is destroyed here, while one
  // still in a container lives until that container lets go of it.
  for (auto& [key, card] : cards_) card->unreference();
  cards_.clear();
}

// Returns the kept card when the item's JSON is unchanged, so the widget and its state carry on. A
// changed item under the same key gets a new card. Cards of items that a filter hides stay in the
// map and come back as the same widgets, as long as a list is still shown.
ApprovalItemCard* ApprovalsInboxBody::cardFor(const Json& item) {
  const std::string key = approvalCardKey(item);
  const auto found = cards_.find(key);
  if (found != cards_.end()) {
    if (found->second->item() == item) return found->second;
    // The old card leaves its row before the reference is dropped; otherwise the row's own
    // reference would keep the outdated card alive and on screen.
    if (Gtk::Container* parent = found->second->get_parent()) parent->remove(*found->second);
    found->second->unreference();
    cards_.erase(found);
  }
  auto* card = Gtk::make_managed<ApprovalItemCard>(item);
  // This extra reference keeps the card alive while it has no parent. Without it, taking the card
  // out of a recycled row would destroy it and leave a dangling pointer in cards_.
  card->reference();
  cards_[key] = card;
  return card;
}

Gtk::Widget* ApprovalsInboxBody::buildList(const std::vector<Json>& shown, bool truncated) {
  // The row callbacks run after this method returns, when the caller's vector is gone, so they
  // read these members instead.
  shown_ = shown;
  truncated_ = truncated;
  // The limit note is one more row after the cards: with 3 cards and truncated set there are 4
  // rows, and index 3 is the note.
  const std::size_t count = shown_.size() + (truncated_ ? 1 : 0);
  VirtualListRows rows;
  // Kind 0 is a holder for a card and kind 1 is the note. This must agree with create, because
  // bind casts by it.
  rows.kindOf = [this](std::size_t index) { return index < shown_.size() ? 0 : 1; };
  rows.create = [](int kind) -> Gtk::Widget* {
    if (kind == 1) {
      auto* note = ui::makeText(translateText("Đang hiện 150 mục đầu tiên — xử lý bớt rồi làm mới để xem tiếp."), 12.5, 400,
                                "qv-fg-muted");
      note->set_line_wrap(true);
      note->set_justify(Gtk::JUSTIFY_CENTER);
      note->set_name("approvals-limit-note");
      note->set_margin_top(6);
      note->set_margin_bottom(32);
      return note;
    }
    // A card row starts as an empty holder; bind puts the card in, so holders can be reused for
    // other indexes while cards stay tied to their items.
    auto* limit = Gtk::make_managed<ui::WidthLimit>();
    limit->setMaxWidth(kCardMaxWidth);
    limit->setFillToMax(true);
    return limit;
  };
  rows.bind = [this](Gtk::Widget& widget, std::size_t index) {
    // The note is complete once created. Returning here also keeps its label away from the cast
    // below, which holds just for kind 0.
    if (index >= shown_.size()) return;
    auto& limit = static_cast<ui::WidthLimit&>(widget);
    ApprovalItemCard* card = cardFor(shown_[index]);
    if (limit.get_child() == card) return;
    if (limit.get_child() != nullptr) limit.remove();
    // A GTK widget can have one parent at a time, and the card may still sit in the holder that
    // showed it before.
    if (Gtk::Container* parent = card->get_parent()) parent->remove(*card);
    card->set_margin_top(index == 0 ? 16 : 0);
    // The last card gets 32 px below unless the note follows, since the note brings its own 32 px.
    // With 3 cards the bottoms are 10, 10, 32, or 10, 10, 10 when truncated.
    card->set_margin_bottom(index + 1 == shown_.size() && !truncated_ ? 32 : 10);
    limit.add(*card);
    card->show_all();
  };
  rows.estimateHeight = [this](std::size_t index) { return index < shown_.size() ? 230 : 60; };
  rows.idOf = [this](std::size_t index) {
    return index < shown_.size() ? approvalCardKey(shown_[index]) : std::string("limit-note");
  };
  auto* list = Gtk::make_managed<VirtualList>(count, std::move(rows));
  list->setAccessibleName(translateText("Phê duyệt"));
  // Besides serving the accessor, a set list_ tells build that a list was made rather than a
  // spinner or a message.
  list_ = list;
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // With no horizontal scrolling the list is held to the width of the window, and the cards have
  // to fit it.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*list);
  scroller->set_vexpand(true);
  return scroller;
}

Gtk::Widget* ApprovalsInboxBody::build() {
  // The old list goes with this rebuild, and a container destroys what it still holds: the kept
  // cards leave it first.
  for (auto& [key, card] : cards_) {
    if (Gtk::Container* parent = card->get_parent()) parent->remove(*card);
  }
  // A fixed answer is wrapped as a finished load without an error, and the loader is then not
  // watched at all. The filter, search and show-all values still apply to it.
  const ApprovalsListLoad load =
      fixedAnswer_ ? ApprovalsListLoad{fixedAnswer_, std::nullopt, false} : watch(approvalsListProvider);
  const bool showAll = watch(approvalsShowAllProvider);
  const std::string filter = watch(approvalsTypeFilterProvider);
  const std::string search = watch(approvalsSearchProvider);
  const ApprovalListView view = deriveApprovalList(load.answer.value_or(Json::object()), filter, search);
  const int margin = ui::isPhoneLayout(*this) ? 14 : 28;
  Gtk::Widget* body = nullptr;
  // The previous list goes away with this rebuild, so the pointer is cleared first; buildList sets
  // it again if there is a list to show.
  list_ = nullptr;
  // The spinner needs both conditions: a refresh with an answer already in hand goes on showing
  // the list instead of blanking it.
  if (!load.answer && load.loading) {
    body = ui::buildCentredSpinner();
  } else if (load.error && !load.loading) {
    // An error replaces the list even when an older answer is present. Once a retry is loading,
    // this branch no longer applies, and the spinner or the older answer shows.
    auto* retry = ui::buildCompactActionButton(translateText("Thử lại"), [this] { bumpApprovalsRefresh(scope()); }, true);
    retry->set_name("approvals-retry");
    body = Gtk::make_managed<ui::EmptyStateView>(ui::glyph::warning, translateText("Không tải được danh sách phê duyệt"),
                                                 *load.error, retry);
  } else if (view.items.empty()) {
    // Nothing was loaded at all here. The next branch is the case where items exist but the filter
    // or the search leaves none of them to show.
    body = Gtk::make_managed<ui::EmptyStateView>(
        ui::glyph::cardApproved, translateText(showAll ? "Chưa có mục nào" : "Không còn mục nào chờ duyệt"),
        translateText(showAll ? "Các đề xuất, phiếu chi… cần bạn xử lý sẽ hiện ở đây."
                              : "Bạn đã xử lý hết. Bật \"Xem tất cả\" để xem lại các mục đã duyệt."));
  } else if (view.shown.empty()) {
    body = Gtk::make_managed<ui::EmptyStateView>(ui::glyph::searchIndex, translateText("Không có mục phù hợp"),
                                                 translateText("Thử đổi bộ lọc hoặc từ khoá."));
  } else {
    // Judged by the loaded items, not by those left after filtering, so the note appears under two
    // matching cards as well. A count exactly at the limit counts as truncated.
    const bool truncated = static_cast<int>(view.items.size()) >= kApprovalListLimit;
    body = buildList(view.shown, truncated);
    body->set_margin_start(margin);
    body->set_margin_end(margin);
  }
  if (!list_) {
    // Without a list there is no row to hold the cards, so they are released. A search without
    // matches does this too, and clearing it builds new cards.
    dropCards();
    body->set_valign(Gtk::ALIGN_CENTER);
    body->set_halign(Gtk::ALIGN_CENTER);
  }
  body->set_vexpand(true);
  return body;
}

}  // namespace qv::approvals
