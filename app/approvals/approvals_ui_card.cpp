/*
 * Builds the widget tree of one inbox card from the item's JSON and sends no request itself. The
 * buttons pass the card to the decision functions, which call setBusy around a request; a changed
 * busy action marks the view dirty, so build runs again with the buttons disabled and a spinner on
 * the running one. Nothing here changes the item: the result of a decision reaches the inbox
 * through the refresh counter.
 */
#include "app/approvals/approvals_ui_card.h"

#include <gtkmm/label.h>

#include <algorithm>

#include "app/approvals/approvals_ui_decisions.h"
#include "app/approvals/approvals_ui_pieces.h"
#include "app/approvals/approvals_values.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/clock/platform_clock.h"

namespace qv::approvals {

using core::translateText;
using core::trimmedText;

// Tested from the widest down, so each test needs just its lower bound: 719 px fails the first and
// gives 3, 459 px gives 2.
int detailGridColumns(int width) {
  if (width >= 720) return 5;
  if (width >= 460) return 3;
  return 2;
}

// The clamp keeps one column even for zero rows. At 700 px, 3 rows give 3 columns and 7 rows give
// 4; below 640 px the row count plays no part.
int summaryGridColumns(int width, int rows) {
  if (width >= 640) return std::clamp(rows, 1, 4);
  return 2;
}

ApprovalItemCard::ApprovalItemCard(Json item) : item_(std::move(item)) { set_name("approval-card"); }

// The decision callbacks hold a weak_ptr from life() and test expired(), not the flag's value. It
// expires when alive_ goes with the card, so a callback must not keep a locked copy.
ApprovalItemCard::~ApprovalItemCard() { *alive_ = false; }

void ApprovalItemCard::setBusy(std::optional<std::string> action) {
  // An unchanged action must not mark the card dirty, since a rebuild replaces its widgets.
  if (busyAction_ == action) return;
  busyAction_ = std::move(action);
  markDirty();
}

namespace {
// A square tile tinted with the type colour holding its glyph.
Gtk::Widget* typeTile(const ApprovalTypeInfo& info, int size, int glyphSize) {
  const AppColor colour = approvalColour(info.rgb);
  return tintedTile(*ui::makeColouredIcon(info.glyph, glyphSize, colour), colour, 0.13, size, 10);
}
}  // namespace

Gtk::Widget* ApprovalItemCard::build() {
  const Json& item = item_;
  const ApprovalTypeInfo info = approvalTypeInfo(approvalTypeKey(item));
  const AppColor colour = approvalColour(info.rgb);
  // A resolved item shows neither reject nor approve, even if the server's flags allow them, and
  // its deadline is never marked late. Cancel follows a rule of its own further down.
  const bool resolved = approvalFlag(item, "is_resolved");
  // Any running action disables all the buttons, the detail button included, not just the one that
  // was pressed.
  const bool busy = busyAction_.has_value();

  auto* card = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 12,
      [](const ui::AppPalette& palette) {
        ui::BoxDecoration look;
        look.fill = palette.surface;
        look.border = ui::approvalBorderColorFor(palette);
        look.radius = 12;
        // Only light palettes get the shadow; on dark ones the border alone outlines the card.
        if (!palette.isDark) look.shadow = {ui::status::black.withOpacity(0.04), 1, 4};
        return look;
      },
      ui::Padding{16, 14, 16, 14});
  card->content().pack_start(*typeTile(info, 38, 18), false, false);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);

  // Type, subtype, code; the status at the end.
  auto* first = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  first->pack_start(*buildApprovalTypeChip(info.label, colour), false, false);
  const std::string subtype = trimmedText(approvalField(item, "subtype_label"));
  // A subtype with the same text as the type chip would show the same words twice, so it is left
  // out.
  if (!subtype.empty() && subtype != info.label) first->pack_start(*ui::makeColouredText(subtype, 12, 500, colour), false, false);
  const std::string code = trimmedText(approvalField(item, "code"));
  if (!code.empty()) {
    auto* codeLabel = ui::makeText(code, 12, 400, "qv-fg-muted", true);
    codeLabel->set_xalign(0);
    // The code label takes the spare width of the row, between the type and the status.
    first->pack_start(*codeLabel, true, true);
  }
  const ApprovalStatus status = approvalStatusOf(item);
  // Packed from the end, the status keeps to the far edge even when there is no code label to fill
  // the row.
  first->pack_end(*buildApprovalStatusChip(status.text, approvalColour(status.rgb)), false, false);
  column->pack_start(*first, false, false);

  auto* title = ui::makeText(approvalField(item, "title"), 14.5, 600, "qv-fg-text");
  title->set_line_wrap(true);
  title->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  title->set_xalign(0);
  column->pack_start(*title, false, false);

  // Meta chips, each only with a value.
  auto* meta = Gtk::make_managed<ui::WrapRow>(6, 6);
  const std::string requester = approvalRequester(item);
  if (!requester.empty()) meta->add(*buildApprovalMetaChip(ui::glyph::members, translateText("Người gửi"), requester));
  // A missing key gives a null Json; when no time can be read from the value, the chip is left
  // out.
  if (const auto at = parseApprovalTime(item.value("requested_at", Json()))) {
    meta->add(*buildApprovalMetaChip(ui::glyph::clock, translateText("Tạo lúc"), approvalClockText(*at),
                                     ui::AppPalette::of(*this).accent, approvalDateText(*at)));
  }
  const std::string amount = approvalAmountText(item.value("amount", Json()));
  if (!amount.empty()) meta->add(*buildApprovalMetaChip(ui::glyph::cardMoney, translateText("Số tiền"), amount, ui::status::success));
  if (const auto deadline = parseApprovalTime(item.value("deadline", Json()))) {
    // Late means strictly before now and still undecided: a deadline of 1000 ms is late at 1001,
    // not at 1000.
    const bool late = !resolved && *deadline < nowMillis();
    meta->add(*buildApprovalMetaChip(ui::glyph::cardClock, translateText("Hạn"), approvalDateText(*deadline),
                                     late ? std::optional<AppColor>(ui::status::alert) : std::nullopt));
  }
  // An empty row is not packed, because the column would still put its 8 px spacing around it.
  if (!meta->get_children().empty()) column->pack_start(*meta, false, false);

  // The content block.
  const std::vector<Json> rows = usableDetailRows(item);
  const std::string description = shownDescription(item);
  if (!description.empty() || !rows.empty()) {
    auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    block->pack_start(*buildApprovalDivider(), false, false);
    if (!description.empty()) {
      auto* text = ui::makeText(description, 13, 400, "qv-fg-muted");
      text->set_line_wrap(true);
      text->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
      // GTK applies the line limit only to a label that both wraps and ellipsizes, so the calls
      // around this one belong together.
      text->set_lines(3);
      text->set_ellipsize(Pango::ELLIPSIZE_END);
      text->set_xalign(0);
      block->pack_start(*text, false, false);
    }
    if (!rows.empty()) {
      std::vector<Gtk::Widget*> tiles;
      // Rows past kCardDetailRows are dropped without a hint on the card: 14 usable rows give 10
      // tiles.
      for (std::size_t i = 0; i < rows.size() && i < kCardDetailRows; ++i) {
        tiles.push_back(buildApprovalFieldTile(approvalField(rows[i], "label"), trimmedText(approvalField(rows[i], "value"))));
      }
      // The grid gets the function, not a number, so its columns can follow the width: 10 tiles
      // make two rows at 720 px and four at 460 px.
      auto* grid = Gtk::make_managed<ui::TileGrid>(tiles, detailGridColumns, 8, 60);
      grid->set_name("approval-detail-grid");
      block->pack_start(*grid, false, false);
    }
    column->pack_start(*block, false, false);
  }

  const std::vector<Json> attachments = approvalMapsOf(item, "attachments");
  if (!attachments.empty()) column->pack_start(*buildAttachmentChips(attachments, kCardAttachments, 6), false, false);

  // The decisions the server allows.
  auto* actions = Gtk::make_managed<ui::WrapRow>(8, 8);
  actions->set_halign(Gtk::ALIGN_END);
  auto* detail = buildDecisionButton("detail", translateText("Chi tiết"), ui::AppPalette::of(*this).muted, false,
                                     ui::glyph::eye, [this] { openApprovalDetail(*this); });
  detail->set_sensitive(!busy);
  actions->add(*detail);
  const bool canCancel = approvalFlag(item, "can_cancel");
  const std::string block = trimmedText(approvalField(item, "cancel_block_reason"));
  // The button appears when cancelling is allowed, and also on a resolved item that has a block
  // reason. In the second case it is disabled and its tooltip gives that reason. An undecided item
  // that can't be cancelled shows no button, even with a reason.
  if (canCancel || (resolved && !block.empty())) {
    // The last argument is a spinner while this very action runs, else null. An empty busyAction_
    // equals no string, so an idle card has no spinner; reject and approve work the same way.
    auto* cancel = buildDecisionButton(
        "cancel", translateText("Huỷ"), approvalColour(kOrangeRgb), false, std::nullopt,
        [this] { rejectOrCancelApprovalItem(*this, "cancel"); },
        busyAction_ == "cancel" ? buildSmallSpinner(approvalColour(kOrangeRgb)) : nullptr);
    cancel->set_tooltip_text(canCancel ? translateText("Huỷ mục (cần lý do)") : block);
    cancel->set_sensitive(canCancel && !busy);
    actions->add(*cancel);
  }
  if (approvalFlag(item, "can_reject") && !resolved) {
    auto* reject = buildDecisionButton("reject", translateText("Từ chối"), ui::status::alert, false, std::nullopt,
                                       [this] { rejectOrCancelApprovalItem(*this, "reject"); },
                                       busyAction_ == "reject" ? buildSmallSpinner(ui::status::alert) : nullptr);
    reject->set_sensitive(!busy);
    actions->add(*reject);
  }
  if (approvalFlag(item, "can_approve") && !resolved) {
    auto* approve = buildDecisionButton("approve", translateText("Duyệt"), ui::status::success, true, ui::glyph::check,
                                        [this] { approveApprovalItem(*this); },
                                        busyAction_ == "approve" ? buildSmallSpinner(ui::status::white) : nullptr);
    approve->set_sensitive(!busy);
    actions->add(*approve);
  }
  column->pack_start(*actions, false, false);
  card->content().pack_start(*column, true, true);
  // The item's title becomes the card's name for assistive tools, as the panel has no text of its
  // own.
  setAccessible(*card, approvalField(item, "title"), AccessibleRole::panel);
  return card;
}

}  // namespace qv::approvals
