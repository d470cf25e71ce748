/*
 * Lays out the tickets screen from the state of one CareTicketList and the current width. Chips,
 * search box and rows only call methods on that list; its change callback raises revision_, which
 * build watches, so the screen is laid out again from the new state. The header and its chips are
 * made anew in each build, while the search box, the row scroller and the ticket detail are
 * fetched through keyed and moved into the new layout. syncRows then compares what the rows last
 * showed with the list, so a new page is added without binding all the rows again.
 */
#include "app/channels/care/care_ui_screen.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>

#include "app/channels/care/care_api.h"
#include "app/channels/care/care_ui_pieces.h"
#include "app/channels/care/care_ui_ticket_detail.h"
#include "app/channels/care/care_ui_ticket_row.h"
#include "app/channels/care/care_values.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::care {

using ui::translateText;

namespace {

// Becomes the bottom margin of every ticket row, the last one included, so the footer row also
// starts 8 px below the ticket above it.
constexpr int kRowGap = 8;

// The row after the last ticket. It is created empty, and bind fills it with a spinner, a text or
// a button according to the list's footer state.
class FooterRow : public Gtk::Box {
 public:
  FooterRow() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) { set_name("care-list-footer"); }
};

}  // namespace

// Sets up the frame only. The ticket list is made by the first build, so list() returns null until
// then.
CareTicketsScreen::CareTicketsScreen() {
  set_name("care-tickets-screen");
  set_hexpand(true);
  set_vexpand(true);
  get_style_context()->add_class("qv-bg-page");
  setAccessible(*this, translateText("Chăm sóc KH"), AccessibleRole::panel);
}

CareTicketsScreen::~CareTicketsScreen() = default;

// The first load waits for the screen to be shown, whichever of the two comes first.
void CareTicketsScreen::firstShown() {
  // Shown before the first build, there is no list to load, so the flag is left for build to act
  // on.
  shown_ = true;
  if (list_) list_->reload();
}

// Shared by the refresh button, the ticket dialog and the side pane. It uses list_ unchecked,
// which holds because those callers come from widgets made in or after build, where the list is
// created.
void CareTicketsScreen::refreshAfterChange() {
  bumpCareRefresh(scope());
  list_->reload();
}

// Reads wide_ at the moment of the click, so a row created in one layout still acts by the current
// one. When wide, it only selects the ticket, and the detail appears when a build reaches
// buildSidePane; when narrow, the selection stays as it is and a dialog opens.
void CareTicketsScreen::open(const Json& ticket) {
  const std::string id = careTicketId(ticket);
  if (wide_) {
    list_->select(id);
  } else {
    showCareTicketDialog(*this, scope(), id, [this] { refreshAfterChange(); });
  }
}

Gtk::Widget* CareTicketsScreen::build() {
  watch(revision_);
  if (!list_) {
    // The list is made once and kept across builds, with its filters and loaded tickets. Its
    // callback stores a different number each time, so that revision_ really changes and the watch
    // above has something to react to.
    list_ = std::make_unique<CareTicketList>(scope(), [this] { revision_.set(revision_.value() + 1); });
    if (shown_) list_->reload();
  }
  // A width of 980 px gives the wide layout and 979 px the narrow one. It is set before the parts
  // are built, because syncRows and the binding of rows read wide_.
  wide_ = widthAtLeast(kCareWideFromWidth);
  const int padding = ui::isPhoneLayout(*this) ? 14 : 24;
  // The view itself paints nothing: its boxes carry the page colour.
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->get_style_context()->add_class("qv-bg-page");
  column->pack_start(*buildHeader(padding), false, false);
  column->pack_start(*buildListArea(padding), true, true);
  if (!wide_) return column;
  // Exactly the list's width: the chip rows would ask for all their chips on one line.
  auto* limit = Gtk::make_managed<ui::WidthLimit>();
  limit->setMaxWidth(kCareListColumnWidth);
  limit->setFillToMax(true);
  limit->set_size_request(kCareListColumnWidth, -1);
  // GTK passes a child's wish to expand up to its containers unless they set their own. Without
  // this explicit false the list column would take a share of the spare width that belongs to the
  // side pane.
  limit->set_hexpand(false);
  limit->add(*column);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  row->get_style_context()->add_class("qv-bg-page");
  row->pack_start(*limit, false, false);
  row->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), false, false);
  row->pack_start(*buildSidePane(), true, true);
  return row;
}

// Made again in each build, so the chips' lit state and counts come straight from the list's
// filters and the watched summary. The search box is the exception and is carried over.
Gtk::Widget* CareTicketsScreen::buildHeader(int padding) {
  const std::optional<Json> summary = watch(careSummaryProvider);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  header->set_margin_bottom(4);

  auto* band = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 12,
      [](const ui::AppPalette& palette) {
        // The tint depends on the palette, so it is worked out in the callback and not fixed here:
        // 14% teal on a dark palette, 7% on a light one.
        return ui::BoxDecoration{ui::care::teal.withOpacity(palette.isDark ? 0.14 : 0.07), palette.border, 0, 0};
      },
      ui::Padding{padding, 16, padding, 14});
  auto* logo = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [](const ui::AppPalette&) { return ui::BoxDecoration{ui::care::teal, ui::care::tealLight, 2, 12}; },
      ui::Padding{0, 0, 0, 0});
  logo->set_size_request(42, 42);
  logo->set_valign(Gtk::ALIGN_CENTER);
  Gtk::Label* mark = ui::makeColouredIcon(ui::glyph::care, 22, ui::status::white);
  mark->set_valign(Gtk::ALIGN_CENTER);
  logo->content().set_valign(Gtk::ALIGN_CENTER);
  logo->content().pack_start(*mark, true, true);
  band->content().pack_start(*logo, false, false);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  Gtk::Label* title = ui::makeText(translateText("Chăm sóc khách hàng"), 20, 500, "qv-fg-text", true);
  title->set_xalign(0);
  setAccessibleRole(*title, AccessibleRole::heading);
  titles->pack_start(*title, false, false);
  Gtk::Label* subtitle =
      ui::makeText(translateText("Ticket khách gửi và khiếu nại cần xử lý"), 12.5, 400, "qv-fg-muted", true);
  subtitle->set_xalign(0);
  titles->pack_start(*subtitle, false, false);
  titles->set_valign(Gtk::ALIGN_CENTER);
  band->content().pack_start(*titles, true, true);
  Gtk::Button* refresh = ui::makeIconButton(ui::glyph::resend, 18, translateText("Làm mới"));
  refresh->set_name("care-refresh");
  refresh->set_tooltip_text(translateText("Làm mới"));
  refresh->set_valign(Gtk::ALIGN_CENTER);
  refresh->signal_clicked().connect([this] { refreshAfterChange(); });
  band->content().pack_end(*refresh, false, false);
  auto* bandWrap = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  bandWrap->pack_start(*band, false, false);
  bandWrap->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), false, false);
  header->pack_start(*bandWrap, false, false);

  // Kept under a key because a build can follow each report of the list, even while the user is
  // typing; a new box would lose the text and the cursor. The box is therefore never set from the
  // list's filters here.
  auto& search = keyed<ui::SearchBox>("search", [this] {
    auto* field = Gtk::make_managed<ui::SearchBox>(
        translateText("Tìm theo tiêu đề, nội dung, tên / SĐT khách…"), "",
        [this](const std::string& text) { list_->setSearch(text); }, 0, ui::SearchBoxLook{34});
    field->set_name("care-search");
    return field;
  });
  // A GTK widget can have one parent only. On later builds the box still sits in the previous
  // header and must leave it before it is packed into this one.
  if (search.get_parent()) search.get_parent()->remove(search);
  search.set_margin_start(padding);
  search.set_margin_end(padding);
  search.set_margin_top(6);
  header->pack_start(search, false, false);

  // The chips wrap onto more lines where the window is narrow: every one stays whole in sight.
  auto chipRow = [&](ui::WrapRow* chips) {
    chips->set_margin_start(padding);
    chips->set_margin_end(padding);
    header->pack_start(*chips, false, false);
  };
  const CareTicketFilters& filters = list_->filters();
  auto* statuses = Gtk::make_managed<ui::WrapRow>(6, 6);
  for (const CareStatusChoice& choice : careStatusChoices()) {
    // A copy for the click handler, which runs long after this loop has ended.
    const std::string key = choice.key;
    std::optional<std::int64_t> count;
    // The choice with an empty key stands for no status filter. It shows no count, is lit when
    // filters.status is empty, and is named care-status-all below.
    if (!key.empty()) count = careCount(summary, key);
    auto* chip = Gtk::make_managed<CareFilterChip>(translateText(choice.label), count, filters.status == key,
                                                   [this, key] { list_->setStatus(key); }, std::nullopt, ui::care::teal);
    chip->set_name("care-status-" + (key.empty() ? std::string("all") : key));
    statuses->add(*chip);
  }
  chipRow(statuses);
  // The complaints switch is a flag of its own and can be combined with either of the others.
  // "mine" and "unassigned" share the single value filters.scope, so at most one of them is lit:
  // with the scope at "mine", the chip for "unassigned" compares unequal.
  auto* switches = Gtk::make_managed<ui::WrapRow>(6, 6);
  auto* complaints = Gtk::make_managed<CareFilterChip>(translateText("Khiếu nại"), careCount(summary, "complaints"),
                                                       filters.complaintsOnly, [this] { list_->toggleComplaints(); },
                                                       ui::glyph::warning, ui::care::complaint);
  complaints->set_name("care-switch-complaints");
  switches->add(*complaints);
  for (const auto& [scopeKey, label] : {std::pair<std::string, const char*>{"mine", "Của tôi"},
                                         std::pair<std::string, const char*>{"unassigned", "Chưa giao"}}) {
    // Structured bindings can't be captured by a lambda before C++20, hence the named copy for the
    // handler.
    const std::string key = scopeKey;
    auto* chip = Gtk::make_managed<CareFilterChip>(translateText(label), careCount(summary, key), filters.scope == key,
                                                   [this, key] { list_->toggleScope(key); }, std::nullopt,
                                                   ui::care::teal);
    chip->set_name("care-switch-" + key);
    switches->add(*chip);
  }
  chipRow(switches);
  return header;
}

// Spinner, error and empty message appear only while there are no tickets. Once some are loaded,
// the rows stay in view, and loading is shown by their footer instead.
Gtk::Widget* CareTicketsScreen::buildListArea(int padding) {
  const CareTicketList& list = *list_;
  if (list.tickets().empty()) {
    // No rows are placed in this build, so ticketList() returns null meanwhile. Clearing the
    // counters makes syncRows do a full reset when tickets come back, whatever the generation is
    // by then.
    rows_ = nullptr;
    shownRows_ = 0;
    shownGeneration_ = -1;
    // Tested before the error, so a retry shows the spinner and not the earlier message, if the
    // list still holds one.
    if (list.loading()) {
      auto* ring = Gtk::make_managed<Gtk::Spinner>();
      ring->start();
      ring->set_size_request(28, 28);
      ring->set_halign(Gtk::ALIGN_CENTER);
      ring->set_valign(Gtk::ALIGN_CENTER);
      return ring;
    }
    Gtk::Widget* panel = nullptr;
    if (list.error()) {
      Gtk::Button* retry = ui::buildCompactActionButton(translateText("Thử lại"), [this] { list_->reload(); }, false);
      retry->set_name("care-list-retry");
      panel = Gtk::make_managed<CareEmptyState>(ui::glyph::warning, translateText("Không tải được danh sách ticket"),
                                                *list.error(), retry);
    } else {
      // Loaded without error but with nothing to show. The title follows the complaints filter,
      // since an empty result means something different there.
      panel = Gtk::make_managed<CareEmptyState>(
          ui::glyph::care,
          translateText(list.filters().complaintsOnly ? "Không có khiếu nại nào" : "Không có ticket nào"),
          translateText("Thử đổi bộ lọc hoặc từ khoá."));
    }
    panel->set_halign(Gtk::ALIGN_CENTER);
    panel->set_valign(Gtk::ALIGN_CENTER);
    panel->set_margin_start(padding);
    panel->set_margin_end(padding);
    return panel;
  }
  // The factory runs only when the key has no widget yet. Later builds get the same scroller back,
  // with its row widgets and its place in the list. The callbacks read list_ and wide_ when
  // called, so they follow the current state without being replaced.
  auto& scroller = keyed<Gtk::ScrolledWindow>("rows", [this, padding] {
    auto* made = Gtk::make_managed<Gtk::ScrolledWindow>();
    made->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    VirtualListRows rows;
    // Kind 0 is a ticket and kind 1 the footer. With 30 tickets, indexes 0 to 29 are tickets and
    // index 30 is the footer. The casts in bind depend on this same split.
    rows.kindOf = [this](std::size_t index) { return index >= list_->tickets().size() ? 1 : 0; };
    rows.create = [this, padding](int kind) -> Gtk::Widget* {
      Gtk::Widget* made = kind == 1 ? static_cast<Gtk::Widget*>(Gtk::make_managed<FooterRow>())
                                    : Gtk::make_managed<CareTicketRow>([this](const Json& ticket) { open(ticket); });
      made->set_margin_start(padding);
      made->set_margin_end(padding);
      return made;
    };
    rows.bind = [this](Gtk::Widget& widget, std::size_t index) {
      const auto& tickets = list_->tickets();
      if (index < tickets.size()) {
        auto& row = static_cast<CareTicketRow&>(widget);
        // Both margins are set at every binding, because a widget may have shown another index
        // before: one that leaves index 0 has to lose its 12 px again.
        row.set_margin_top(index == 0 ? 12 : 0);
        row.set_margin_bottom(kRowGap);
        // In the narrow layout no row is marked as selected, even if the list still remembers a
        // selection from the wide one.
        row.bind(tickets[index], !wide_ ? false : list_->selectedId() == careTicketId(tickets[index]));
        return;
      }
      auto& footer = static_cast<FooterRow&>(widget);
      // The footer is bound again at each syncRows that keeps the rows, so the previous spinner,
      // text or button has to go first.
      destroyChildren(footer);
      footer.set_margin_bottom(28);
      // Each of the three footer states sets this pointer. A new CareListFooter value needs a case
      // of its own, or the null would be used below the switch.
      Gtk::Widget* shown = nullptr;
      switch (list_->footer()) {
        case CareListFooter::loading: {
          auto* ring = Gtk::make_managed<Gtk::Spinner>();
          ring->start();
          ring->set_size_request(20, 20);
          shown = ring;
          break;
        }
        case CareListFooter::end:
          shown = ui::makeText(list_->footerText(), 11.5, 400, "qv-fg-muted");
          break;
        case CareListFooter::loadMore: {
          auto* more = Gtk::make_managed<Gtk::Button>(translateText("Tải thêm"));
          more->set_relief(Gtk::RELIEF_NONE);
          more->set_name("care-load-more");
          more->signal_clicked().connect([this] { list_->loadMore(); });
          shown = more;
          break;
        }
      }
      shown->set_halign(Gtk::ALIGN_CENTER);
      footer.pack_start(*shown, false, false, 6);
      // GTK 3 widgets start hidden, and these are added after the surrounding list may already
      // have been shown.
      footer.show_all();
    };
    // Close estimates keep a long jump to one binding of the rows it lands on.
    rows.estimateHeight = [this](std::size_t index) {
      const auto& tickets = list_->tickets();
      if (index >= tickets.size()) return 55;
      // The extra 12 px match the top margin that bind gives the first row; change both together.
      return CareTicketRow::estimatedHeight(tickets[index]) + (index == 0 ? 12 : 0);
    };
    // The fixed id "footer" stays with the last row while its index moves, for instance from 30 to
    // 60 when a second page of 30 arrives.
    rows.idOf = [this](std::size_t index) {
      return index >= list_->tickets().size() ? std::string("footer") : careTicketId(list_->tickets()[index]);
    };
    auto* virtualRows = Gtk::make_managed<VirtualList>(0, std::move(rows));
    virtualRows->setAccessibleName(translateText("Danh sách ticket"));
    // A long jump binds the page beyond it while the window is idle, so the next jump only places rows.
    virtualRows->setPreparesAhead(true);
    made->add(*virtualRows);
    rows_ = virtualRows;
    Glib::RefPtr<Gtk::Adjustment> adjustment = made->get_vadjustment();
    adjustment->signal_value_changed().connect([this, adjustment] {
      // The second value is the furthest the list can scroll: with 5000 px of content in an 800 px
      // view it is 4200, and the difference from the first tells the list how near the end is.
      list_->scrolledTo(adjustment->get_value(), adjustment->get_upper() - adjustment->get_page_size());
    });
    // The new VirtualList has been given no rows yet, so syncRows must take its reset branch.
    shownRows_ = 0;
    shownGeneration_ = -1;
    return made;
  });
  // As with the search box, the scroller has to leave the previous build's container before it is
  // returned for this one.
  if (scroller.get_parent()) scroller.get_parent()->remove(scroller);
  // Found again on every build, because an empty list in between sets rows_ to null while the
  // keyed scroller may live on.
  rows_ = dynamic_cast<VirtualList*>(scroller.get_child());
  syncRows();
  return &scroller;
}

// Appends a page's rows in place; anything else (a reload, a new selection, the other layout) binds
// every row again.
void CareTicketsScreen::syncRows() {
  if (!rows_) return;
  // One more than the tickets, for the footer, so the count is never zero here.
  const std::size_t count = list_->tickets().size() + 1;
  // In-place updating needs the same load generation, selection and layout, and no fewer rows than
  // before. The test for shownRows_ > 0 also protects the subtraction below, which would wrap
  // around in an unsigned type.
  if (shownGeneration_ == list_->generation() && count >= shownRows_ && shownSelection_ == list_->selectedId() &&
      shownWide_ == wide_ && shownRows_ > 0) {
    // New rows go in where the footer stood. From 30 to 60 tickets, shownRows_ is 31 and count is
    // 61, so 30 rows are inserted at index 30 and the footer moves to index 60.
    if (count > shownRows_) rows_->notifyInserted(shownRows_ - 1, count - shownRows_);
    // The footer is bound again even when no rows were added, since its state may have gone from
    // loading to end or to the button.
    rows_->notifyChanged(count - 1, 1);
  } else {
    rows_->reset(count);
  }
  // Recorded after either branch; the next call compares against these values.
  shownRows_ = count;
  shownGeneration_ = list_->generation();
  shownSelection_ = list_->selectedId();
  shownWide_ = wide_;
}

// Used in the wide layout only. Without a selection it shows a hint in place of the detail.
Gtk::Widget* CareTicketsScreen::buildSidePane() {
  const std::optional<std::string> selected = list_->selectedId();
  if (!selected) {
    auto* panel = Gtk::make_managed<CareEmptyState>(
        ui::glyph::care, translateText("Chọn một ticket để xem"),
        translateText("Nội dung, lịch sử trao đổi và các thao tác xử lý hiện ở đây."));
    panel->set_halign(Gtk::ALIGN_CENTER);
    panel->set_valign(Gtk::ALIGN_CENTER);
    panel->set_hexpand(true);
    return panel;
  }
  // The ticket id is part of the key: an id of 7 gives "detail-7". Rebuilding with the same
  // selection returns the same view with its loaded data and any half-written reply, while another
  // ticket gets a view made for it.
  auto& detail = keyed<CareTicketDetailView>("detail-" + *selected, [this, selected] {
    return Gtk::make_managed<CareTicketDetailView>(*selected, [this] { refreshAfterChange(); });
  });
  // The view may still be inside the previous build's row and can't be packed twice.
  if (detail.get_parent()) detail.get_parent()->remove(detail);
  return &detail;
}

}  // namespace qv::care
