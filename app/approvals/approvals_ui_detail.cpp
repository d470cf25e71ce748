/*
 * Shows one approval item in a modal window, first from the inbox's own item and then with the
 * server's detail answer. A load sets the state fields and calls rebuild at its start and again at
 * its end, and rebuild replaces the whole widget tree from those fields. The dialog carries out no
 * decision: a footer button finishes it with "approve", "reject" or "cancel", closing finishes it
 * with nothing, and the caller acts on the choice.
 */
#include "app/approvals/approvals_ui_detail.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <algorithm>

#include "app/approvals/approvals_state.h"
#include "app/approvals/approvals_ui_card.h"
#include "app/approvals/approvals_ui_pieces.h"
#include "app/approvals/approvals_ui_sections.h"
#include "app/approvals/approvals_values.h"
#include "app/core/core_desktop_clipboard.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::approvals {

using core::translateText;
using core::trimmedText;

namespace {
// Caps the starting width only; it goes into set_default_size, which does not stop the window from
// being resized.
constexpr int kDetailMaxWidth = 900;

// The header band: the type colour fading from 10 % at the top to nothing.
class HeaderBand : public Gtk::Box {
 public:
  explicit HeaderBand(AppColor colour) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12), colour_(colour) {
    set_app_paintable(true);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    // The gradient spans the current height, so a title that wraps to more lines stretches the
    // fade; halfway down it is always at 5 %.
    auto gradient = Cairo::LinearGradient::create(0, 0, 0, get_allocated_height());
    gradient->add_color_stop_rgba(0, colour_.r, colour_.g, colour_.b, 0.10);
    gradient->add_color_stop_rgba(1, colour_.r, colour_.g, colour_.b, 0);
    cr->set_source(gradient);
    cr->paint();
    // The children are drawn last, over the gradient.
    return Gtk::Box::on_draw(cr);
  }

 private:
  AppColor colour_;
};

// The dialog's own rounded surface.
class DetailSurface : public Gtk::Box {
 public:
  DetailSurface() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) { set_app_paintable(true); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    const double w = get_allocated_width(), h = get_allocated_height();
    // The border is a full rounded shape in the border colour, covered by the surface inset by 1
    // px on each side. The inner radius is 15, not 16, so the line keeps its width round the
    // corners.
    ui::setSource(cr, palette.border);
    ui::roundedRect(cr, 0, 0, w, h, 16);
    cr->fill();
    ui::setSource(cr, palette.surface);
    ui::roundedRect(cr, 1, 1, w - 2, h - 2, 15);
    // The path is kept after the fill because clip() needs it. The clip then holds the children,
    // such as the header's gradient, inside the rounded corners.
    cr->fill_preserve();
    cr->clip();
    return Gtk::Box::on_draw(cr);
  }
};
}  // namespace

// Only the scope's address is kept, and each load uses it, so the scope must live as long as the
// dialog can load. The item is a copy of its own.
ApprovalDetailDialog::ApprovalDetailDialog(Gtk::Window* parent, Scope& scope, Json item, Done done)
    : AnswerDialog(std::move(done), std::nullopt), scope_(&scope), item_(std::move(item)) {
  ui::prepareModalWindow(*this, parent);
  setAccessible(*this, approvalField(item_, "title"), AccessibleRole::dialog);
  int width = kDetailMaxWidth, height = 720;
  if (parent) {
    // Leaves 40 px of the parent's width free, within 320 and 900: a parent of 1000 px gives 900,
    // one of 800 gives 760, one of 300 gives 320.
    width = std::min(kDetailMaxWidth, std::max(320, parent->get_width() - 40));
    // Nine tenths of the parent's height, at least 320: 800 px gives 720, and 300 px gives 320
    // instead of 270.
    height = std::max(320, static_cast<int>(parent->get_height() * 0.9));
  }
  set_default_size(width, height);
  rebuild();
  show_all();
  // The request goes out after the window is filled and shown, so title, status and buttons are
  // there while the detail loads.
  loadApprovalDetail();
}

ApprovalDetailDialog::~ApprovalDetailDialog() {
  *alive_ = false;
  answerIfUnfinished();
}

// Serves the first load, the reload button and the retry button. detail_ is left alone at the
// start, so a reload keeps the earlier content on screen; the rebuild with loading_ set disables
// the reload button, which holds back a second request from there.
void ApprovalDetailDialog::loadApprovalDetail() {
  loading_ = true;
  loadError_.reset();
  rebuild();
  callApprovalApi(*scope_, "detail", approvalItemKey(item_), [this, alive = std::weak_ptr<bool>(alive_)](server::Outcome outcome) {
    // The answer may come after the window is gone or after a choice was made; it then has nothing
    // to update. The token is tested first, because finished() already needs a living dialog.
    if (alive.expired() || finished()) return;
    if (outcome.ok()) {
      // An answer that is not an object is stored as an empty one. detail_ then counts as loaded,
      // so the sections made from the item are not used.
      detail_ = outcome.value.is_object() ? outcome.value : Json::object();
    } else {
      // detail_ stays as it was, so a failed reload shows the error above the content loaded
      // before.
      loadError_ = server::errorText(*outcome.failure);
    }
    loading_ = false;
    rebuild();
  });
}

// Drops rows whose value is blank, so that they take up no tile and no line in the copied text.
// Before the first detail answer the result is empty.
std::vector<Json> ApprovalDetailDialog::shownSummary() const {
  std::vector<Json> rows;
  if (!detail_) return rows;
  for (const Json& row : approvalMapsOf(*detail_, "summary")) {
    if (!trimmedText(approvalField(row, "value")).empty()) rows.push_back(row);
  }
  return rows;
}

// Three cases: a loaded detail supplies its own sections, even during a reload; a first load that
// still runs gives none, as the spinner stands in their place; a first load that failed falls back
// to sections made from the inbox item.
std::vector<Json> ApprovalDetailDialog::shownSections() const {
  if (detail_) return approvalMapsOf(*detail_, "sections");
  if (loading_) return {};
  return fallbackDetailSections(item_);
}

void ApprovalDetailDialog::copyContent() {
  // Uses the same two functions as rebuild, so the copied summary and sections match the screen.
  // Copying during the first load passes both of them empty.
  core::writeClipboardText(approvalCopyText(item_, shownSummary(), shownSections()));
  // The notice is given the window's child, which is the message bar host that rebuild adds.
  if (Gtk::Widget* child = get_child()) showApprovalNotice(*child, translateText("Đã chép nội dung"));
}

void ApprovalDetailDialog::rebuild() {
  // A GTK window holds a single child, so the old tree has to go before the new one is added at
  // the end. Widget pointers from an earlier build must not be used after this, and the scroll
  // position starts anew.
  if (get_child() != nullptr) remove();
  auto* host = Gtk::make_managed<ui::MessageBarHost>();
  auto* surface = Gtk::make_managed<DetailSurface>();
  host->add(*surface);

  const ApprovalTypeInfo info = approvalTypeInfo(approvalTypeKey(item_));
  const AppColor colour = approvalColour(info.rgb);
  const bool resolved = approvalFlag(item_, "is_resolved");

  // Header
  auto* header = Gtk::make_managed<HeaderBand>(colour);
  header->set_margin_start(0);
  // The margins sit on an inner box because a widget's margins lie outside its allocation; on the
  // band itself they would leave an unpainted edge round the gradient.
  auto* headerInner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  headerInner->set_margin_start(20);
  headerInner->set_margin_end(12);
  headerInner->set_margin_top(16);
  headerInner->set_margin_bottom(14);
  auto* tile = tintedTile(*ui::makeColouredIcon(info.glyph, 20, colour), colour, 0.14, 42, 12);
  headerInner->pack_start(*tile, false, false);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto* line = Gtk::make_managed<ui::WrapRow>(8, 4);
  line->add(*buildApprovalTypeChip(info.label, colour));
  const std::string code = trimmedText(approvalField(item_, "code"));
  if (!code.empty()) line->add(*ui::makeText(code, 12, 400, "qv-fg-muted", true));
  const ApprovalStatus status = approvalStatusOf(item_);
  line->add(*buildApprovalStatusChip(status.text, approvalColour(status.rgb)));
  titles->pack_start(*line, false, false);
  auto* title = ui::makeText(approvalField(item_, "title"), 17, 600, "qv-fg-text");
  title->set_line_wrap(true);
  title->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  title->set_selectable(true);
  title->set_xalign(0);
  titles->pack_start(*title, false, false);
  std::vector<std::string> facts;
  if (const std::string name = approvalRequester(item_); !name.empty()) facts.push_back(name);
  if (const auto at = parseApprovalTime(item_.value("requested_at", Json()))) facts.push_back(approvalMomentText(*at));
  if (!facts.empty()) {
    // The separator goes only between facts: requester and time give "name · time", and a single
    // fact stands alone.
    std::string joined = facts[0];
    for (std::size_t i = 1; i < facts.size(); ++i) joined += " · " + facts[i];
    auto* sub = ui::makeText(joined, 12.5, 400, "qv-fg-muted");
    sub->set_xalign(0);
    sub->set_line_wrap(true);
    titles->pack_start(*sub, false, false);
  }
  titles->set_size_request(0, -1);
  headerInner->pack_start(*titles, true, true);
  auto* reload = ui::makeIconButton(ui::glyph::syncMarker, 17, translateText("Tải lại"));
  reload->set_name("approval-detail-reload");
  reload->set_sensitive(!loading_);
  reload->set_valign(Gtk::ALIGN_START);
  reload->signal_clicked().connect([this] { loadApprovalDetail(); });
  auto* close = ui::makeIconButton(ui::glyph::close, 17, translateText("Đóng"));
  close->set_name("approval-detail-close");
  close->set_valign(Gtk::ALIGN_START);
  close->signal_clicked().connect([this] { finish(std::nullopt); });
  headerInner->pack_start(*reload, false, false);
  headerInner->pack_start(*close, false, false);
  header->pack_start(*headerInner, true, true);
  surface->pack_start(*header, false, false);
  surface->pack_start(*buildApprovalDivider(), false, false);

  // Body
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  body->set_margin_start(20);
  body->set_margin_end(20);
  body->set_margin_top(16);
  body->set_margin_bottom(16);
  // Only a load without earlier detail shows the spinner; a reload keeps the old body instead.
  if (loading_ && !detail_) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(24, 24);
    spinner->start();
    spinner->set_halign(Gtk::ALIGN_CENTER);
    body->pack_start(*spinner, false, false);
  }
  if (loadError_) {
    const AppColor amber = ui::status::warning;
    auto* box = tintedBox(amber, 0.10, 10, ui::Padding{12, 10, 8, 10}, Gtk::ORIENTATION_HORIZONTAL, 10);
    box->set_name("approval-detail-error");
    box->content().pack_start(*ui::makeColouredIcon(ui::glyph::warning, 16, amber), false, false);
    auto* text = ui::makeText(translateText("Chưa tải được chi tiết đầy đủ: {error}", {{"error", *loadError_}}), 12.5, 400,
                              "qv-fg-text");
    text->set_line_wrap(true);
    text->set_xalign(0);
    box->content().pack_start(*text, true, true);
    auto* retry = Gtk::make_managed<Gtk::Button>();
    retry->set_relief(Gtk::RELIEF_NONE);
    retry->set_name("approval-detail-retry");
    retry->add(*ui::makeColouredText(translateText("Thử lại"), 12.5, 600, amber));
    setAccessible(*retry, translateText("Thử lại"), AccessibleRole::pushButton);
    // The load clears loadError_ and rebuilds, so this box is gone as soon as the retry starts.
    retry->signal_clicked().connect([this] { loadApprovalDetail(); });
    box->content().pack_start(*retry, false, false);
    body->pack_start(*box, false, false);
  }
  const std::vector<Json> summary = shownSummary();
  if (!summary.empty()) {
    std::vector<Gtk::Widget*> tiles;
    for (const Json& row : summary) tiles.push_back(buildApprovalStatTile(row));
    // The count is captured by value, because the grid may ask for columns after this function has
    // returned. Three tiles at 800 px stand in 3 columns, six in 4, and at 500 px either number
    // stands in 2.
    const int count = static_cast<int>(summary.size());
    auto* grid = Gtk::make_managed<ui::TileGrid>(
        tiles, [count](int width) { return summaryGridColumns(width, count); }, 10, 80);
    grid->set_name("approval-summary-grid");
    body->pack_start(*grid, false, false);
  }
  for (const Json& section : shownSections()) {
    // A section that yields no widget is skipped.
    if (Gtk::Widget* view = buildApprovalSection(section)) body->pack_start(*view, false, false);
  }
  std::vector<Json> attachments = detail_ ? approvalMapsOf(*detail_, "attachments") : std::vector<Json>{};
  // The inbox item's attachments stand in when the detail is not loaded or lists none.
  if (attachments.empty()) attachments = approvalMapsOf(item_, "attachments");
  if (!attachments.empty()) {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    column->pack_start(*buildApprovalSectionCaption(translateText("Tệp đính kèm")), false, false);
    column->pack_start(*buildAttachmentChips(attachments, 0, 8), false, false);
    body->pack_start(*column, false, false);
  }
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // With no horizontal scrolling the body has to fit the window's width, so long texts wrap.
  // Header and footer are outside the scroller and stay in view.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*body);
  surface->pack_start(*scroller, true, true);
  surface->pack_start(*buildApprovalDivider(), false, false);

  // Footer
  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  footer->set_margin_start(16);
  footer->set_margin_end(20);
  footer->set_margin_top(12);
  footer->set_margin_bottom(14);
  auto* copy = ui::makeIconButton(ui::glyph::copy, 17, translateText("Chép nội dung"));
  copy->set_name("approval-detail-copy");
  copy->signal_clicked().connect([this] { copyContent(); });
  copy->set_valign(Gtk::ALIGN_CENTER);
  footer->pack_start(*copy, false, false);
  auto* actions = Gtk::make_managed<ui::WrapRow>(8, 8);
  actions->set_halign(Gtk::ALIGN_END);
  // The buttons follow the flags of the inbox item, not of the loaded detail, so a reload does not
  // change them. any records whether at least one decision was offered.
  bool any = false;
  // Cancelling may still be allowed on a resolved item, so resolved is not tested here, unlike for
  // the two decisions below. The card's disabled button with a block reason has no counterpart in
  // this footer.
  if (approvalFlag(item_, "can_cancel")) {
    actions->add(*buildDecisionButton("detail-cancel", translateText("Huỷ"), approvalColour(kOrangeRgb), false,
                                      std::nullopt, [this] { finish(std::string("cancel")); }));
    any = true;
  }
  if (approvalFlag(item_, "can_reject") && !resolved) {
    actions->add(*buildDecisionButton("detail-reject", translateText("Từ chối"), ui::status::alert, false, std::nullopt,
                                      [this] { finish(std::string("reject")); }));
    any = true;
  }
  if (approvalFlag(item_, "can_approve") && !resolved) {
    actions->add(*buildDecisionButton("detail-approve", translateText("Duyệt"), ui::status::success, true,
                                      ui::glyph::check, [this] { finish(std::string("approve")); }));
    any = true;
  }
  // Without a decision to offer, the footer gets a close button, which finishes with nothing just
  // like the one in the header.
  if (!any) {
    actions->add(*buildDecisionButton("detail-done", translateText("Đóng"), ui::AppPalette::of(*this).muted, false,
                                      std::nullopt, [this] { finish(std::nullopt); }));
  }
  footer->pack_start(*actions, true, true);
  surface->pack_start(*footer, false, false);
  add(*host);
  // New GTK 3 widgets start hidden, so each rebuilt tree has to be shown again, even though the
  // window is already open.
  show_all();
}

void showApprovalDetail(Gtk::Widget& context, Scope& scope, const Json& item,
                        std::function<void(std::optional<std::string>)> done) {
  // A toplevel that is not a window makes the cast give null; the dialog then has no parent and
  // opens at 900 by 720.
  new ApprovalDetailDialog(dynamic_cast<Gtk::Window*>(context.get_toplevel()), scope, item, std::move(done));
}

}  // namespace qv::approvals
