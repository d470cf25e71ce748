/*
 * Builds the widgets of a notification row once and fills them from an item in bind(), which can
 * be called again with another item. The callbacks read item_ at the moment of a click, so they
 * act on the item bound last. The background function likewise reads item_ and selected_ each time
 * it is asked for a colour. Hovering reveals the read and delete buttons.
 */
#include "app/settings/settings_ui_notification_row.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/settings/settings_ui_group_tile.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::settings {

namespace {

constexpr char32_t kMarkReadGlyph = 0xE021;
constexpr char32_t kMarkUnreadGlyph = ui::glyph::markUnread;
constexpr int kActionFadeMs = 120;

}  // namespace

NotificationRow::NotificationRow(NotificationRowActions actions)
    : ui::HoverRegion("", AccessibleRole::listItem, [this] {
        // The base class is constructed before actions_ and item_, so this lambda may only touch
        // them later, when the row is activated. An action left empty is skipped.
        if (actions_.open) actions_.open(item_);
      }),
      actions_(std::move(actions)) {
  // Selection wins over the unread tint, so a selected unread row looks like any other selected
  // row. A read row uses the same accent at zero opacity rather than a different colour.
  fill_ = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 10, 120, [this](const ui::AppPalette& p) {
    if (selected_) return p.selectedFill;
    if (!item_.isRead()) return p.accent.withOpacity(0.04);
    return p.accent.withOpacity(0);
  });
  fill_->set_spacing(10);
  fill_->set_margin_start(6);
  fill_->set_margin_end(6);
  fill_->set_margin_top(2);
  fill_->set_margin_bottom(2);
  add(*fill_);

  tile_ = Gtk::make_managed<GroupGlyphTile>(34, 16, 0.12);
  tile_->set_margin_start(10);
  tile_->set_margin_top(10);
  fill_->pack_start(*tile_, false, false);

  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  texts->set_margin_top(9);
  texts->set_margin_bottom(8);
  fill_->pack_start(*texts, true, true);

  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  title_ = ui::makeText("", 13.5, 500, "qv-fg-text");
  title_->set_xalign(0);
  title_->set_line_wrap(true);
  title_->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  // GTK applies the line limit only to a label that both wraps and ellipsizes, so the three
  // settings belong together.
  title_->set_lines(2);
  title_->set_ellipsize(Pango::ELLIPSIZE_END);
  top->pack_start(*title_, true, true);
  age_ = ui::makeText("", 11.5, 400, "qv-fg-muted");
  age_->set_valign(Gtk::ALIGN_START);
  top->pack_start(*age_, false, false);
  texts->pack_start(*top, false, false);

  content_ = ui::makeText("", 12.5, 400, "qv-fg-muted");
  content_->set_xalign(0);
  content_->set_line_wrap(true);
  content_->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  content_->set_lines(4);
  content_->set_ellipsize(Pango::ELLIPSIZE_END);
  // A show_all() on a parent would otherwise bring back the label that bind() hides for an item
  // without content.
  content_->set_no_show_all(true);
  texts->pack_start(*content_, false, false);

  auto* bottom = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  typeLabel_ = ui::makeColouredText("", 11.5, 500, tile_->style().colour);
  typeLabel_->set_xalign(0);
  bottom->pack_start(*typeLabel_, true, true);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
  // The button starts without a tooltip because its wording depends on the item; bind() sets the
  // glyph, tooltip and accessible name together.
  readButton_ = ui::makeIconButton(kMarkReadGlyph, 15, "");
  readButton_->signal_clicked().connect([this] {
    if (actions_.toggleRead) actions_.toggleRead(item_);
  });
  deleteButton_ = ui::makeIconButton(ui::glyph::trash, 15, ui::translateText("Xoá"));
  deleteButton_->signal_clicked().connect([this] {
    if (actions_.remove) actions_.remove(item_);
  });
  buttons->pack_start(*readButton_, false, false);
  buttons->pack_start(*deleteButton_, false, false);
  actionsRevealer_.set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_CROSSFADE);
  actionsRevealer_.set_transition_duration(kActionFadeMs);
  actionsRevealer_.add(*buttons);
  bottom->pack_start(actionsRevealer_, false, false);
  texts->pack_start(*bottom, false, false);

  dot_ = ui::makeText("●", 9, 400, "qv-fg-accent");
  dot_->set_valign(Gtk::ALIGN_CENTER);
  dot_->set_margin_end(10);
  fill_->pack_start(*dot_, false, false);

  setOnHoverChanged([this](bool hovered) { actionsRevealer_.set_reveal_child(hovered); });
}

// Each call sets every part that depends on the item, including the empty cases, so nothing of the
// previously bound item stays behind. An item without a title shows its type name instead, and one
// without a type name shows its group name in the bottom line.
void NotificationRow::bind(const NotificationItem& item, bool selected, std::int64_t nowMs) {
  item_ = item;
  selected_ = selected;
  const bool read = item.isRead();
  const std::string title = item.title().empty() ? item.typeName() : item.title();
  title_->set_text(title);
  ui::setFont(*title_, 13.5, read ? 400 : 500);
  age_->set_text(ui::relativeTimeText(item.createdAt(), nowMs));
  content_->set_text(item.content());
  content_->set_visible(!item.content().empty());
  // The group has to be set before the tile's colour is read for the type label below, or the
  // label would take the colour of the former group.
  tile_->setGroup(item.groupName());
  typeLabel_->set_text(item.typeName().empty() ? item.groupName() : item.typeName());
  ui::setTextColour(*typeLabel_, tile_->style().colour);
  // A read row keeps the dot's place, so the ages of read and unread rows end in one column.
  dot_->set_opacity(read ? 0 : 1);
  // Text and glyph name what a click will do, not the present state: a read row offers to mark it
  // unread.
  const std::string toggle = ui::translateText(read ? "Đánh dấu chưa đọc" : "Đánh dấu đã đọc");
  auto* glyph = dynamic_cast<Gtk::Label*>(readButton_->get_child());
  if (glyph) glyph->set_text(ui::iconText(read ? kMarkUnreadGlyph : kMarkReadGlyph));
  readButton_->set_tooltip_text(toggle);
  setAccessible(*readButton_, toggle, AccessibleRole::pushButton);
  setAccessibleName(*this, title);
  // The pointer may already be over the row when it is bound, with no hover change to follow, so
  // the buttons are matched to the current state here.
  actionsRevealer_.set_reveal_child(hovered());
  // This comes after item_ and selected_ are stored, since the background function takes its
  // colour from them.
  fill_->refresh();
}

// The dot is hidden through opacity and stays a visible widget, so its visibility flag would not
// tell. Before the first bind() the opacity is still GTK's default of 1 and this gives true.
bool NotificationRow::dotShown() const { return dot_->get_opacity() > 0; }

}  // namespace qv::settings
