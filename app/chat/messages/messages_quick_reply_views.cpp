/*
 * Builds the rows that show a quick reply, the searchable panel that lists them and the popover
 * that holds the panel. The panel's build() reruns when the templates or the search text change:
 * it keeps its keyed frame and search entry but makes the rows anew. A tap travels from the row
 * through the panel's callback to the popover, which closes itself before passing the reply on.
 * The popover widget is reused between openings, while the panel inside is replaced at each one,
 * and the panel needs its scope before it is first built.
 */
#include "app/chat/messages/messages_quick_reply_views.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <memory>

#include "app/chat/messages/messages_composer_rules.h"
#include "app/chat/messages/messages_quick_reply_manager.h"
#include "app/core/core_text_trim.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_keyed.h"

namespace qv::chat {

using ui::translateText;

namespace {

Gtk::Widget* shortcutChip(const std::string& shortcut, int lines) {
  auto* chip = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.10), p.accent.withOpacity(0), 0, 6}; },
      ui::Padding{6, 2, 6, 2});
  auto* label = ui::makeText("/" + shortcut, 12, 600, "qv-fg-accent");
  // GTK applies a line limit to a label that both wraps and ellipsizes. With lines at 1 wrapping
  // stays off, and the chip is cut on its single line.
  label->set_line_wrap(lines > 1);
  label->set_lines(lines);
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  chip->content().pack_start(*label, false, false);
  chip->set_valign(Gtk::ALIGN_START);
  return chip;
}

// Makes left-aligned text that takes at most the given number of lines and ends in an ellipsis
// when there is more.
Gtk::Label* clippedText(const std::string& text, double size, int weight, const char* colour, int lines) {
  auto* label = ui::makeText(text, size, weight, colour);
  label->set_xalign(0);
  label->set_line_wrap(true);
  // Breaking inside a word is allowed when needed, so a long unbroken string such as a web address
  // can't force the row wider.
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_lines(lines);
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  // Caps the natural width the label asks for; without it a long content text would request far
  // more room than the panel has.
  label->set_max_width_chars(40);
  return label;
}

ui::HoverRegion* tappable(const QuickReply& reply, Gtk::Widget* content, std::function<void()> onTap) {
  // A reply without a title is named by its shortcut, for example "/chao", so the push button
  // still has a name.
  auto* region = Gtk::make_managed<ui::HoverRegion>(reply.title.empty() ? "/" + reply.shortcut : reply.title,
                                                    AccessibleRole::pushButton, std::move(onTap));
  region->add(*content);
  return region;
}

}  // namespace

Gtk::Button* buildGlyphTextButton(char32_t glyph, const std::string& label, const std::string& colourClass,
                                  const std::string& styleClass) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->get_style_context()->add_class(styleClass);
  auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  inside->pack_start(*ui::makeIcon(glyph, 15, colourClass), false, false);
  inside->pack_start(*ui::makeText(label, 13, 500, colourClass), false, false);
  button->add(*inside);
  // The button's child is a box rather than a plain label, so the accessible name is set by hand.
  setAccessible(*button, label, AccessibleRole::pushButton);
  return button;
}

Gtk::Widget* buildQuickReplySuggestionRow(const QuickReply& reply, std::function<void()> onTap, bool highlighted) {
  auto* row = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 10,
      [highlighted](const ui::AppPalette& p) {
        return ui::BoxDecoration{highlighted ? p.selectedFill : p.selectedFill.withOpacity(0), p.border.withOpacity(0),
                                 0, 8};
      },
      ui::Padding{10, 6, 10, 6});
  if (!reply.shortcut.empty()) row->content().pack_start(*shortcutChip(reply.shortcut, 2), false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  if (!reply.title.empty()) texts->pack_start(*clippedText(reply.title, 13, 600, "qv-fg-text", 2), false, false);
  texts->pack_start(*clippedText(reply.content, 12.5, 400, "qv-fg-muted", 4), false, false);
  row->content().pack_start(*texts, true, true);
  return tappable(reply, row, std::move(onTap));
}

Gtk::Widget* buildQuickReplyPickerRow(const QuickReply& reply, const std::optional<std::string>& categoryName,
                                      bool selected, std::function<void()> onTap) {
  auto* row = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 4,
      [selected](const ui::AppPalette& p) {
        // Both states use the same measures and differ in colours alone: the unselected border is
        // transparent, not absent, so selecting a row doesn't shift its content.
        return selected ? ui::BoxDecoration{p.selectedFill, p.accent, 1, 10}
                        : ui::BoxDecoration{p.surface.withOpacity(0), p.border.withOpacity(0), 1, 10};
      },
      ui::Padding{12, 8, 12, 8});
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // One line of title and two of content keep the manager's list dense enough to scan.
  top->pack_start(*clippedText(reply.title.empty() ? translateText("Không tiêu đề") : reply.title, 13.5, 600,
                               "qv-fg-text", 1),
                  false, false);
  if (!reply.shortcut.empty()) top->pack_start(*shortcutChip(reply.shortcut, 1), false, false);
  row->content().pack_start(*top, false, false);
  row->content().pack_start(*clippedText(reply.content, 12.5, 400, "qv-fg-muted", 2), false, false);
  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  const QuickReplyCategoryStyle style = quickReplyCategoryStyle(reply.category);
  footer->pack_start(*ui::makeColouredText("● ", 10, 400, style.colour), false, false);
  // A category without a known name shows its raw key instead of a blank.
  footer->pack_start(*ui::makeText(categoryName.value_or(reply.category), 11.5, 400, "qv-fg-muted"), false, false);
  if (reply.isPublic) {
    footer->pack_start(*ui::makeText("  ·  ", 11.5, 400, "qv-fg-muted"), false, false);
    footer->pack_start(*ui::makeColouredText(translateText("Công khai"), 11.5, 500, ui::status::secure), false, false);
  }
  // A template that was never used shows no count; otherwise the count sits at the far end of the
  // footer.
  if (reply.usageCount > 0) {
    footer->pack_end(*ui::makeText(translateText("{usage} lượt dùng", {{"usage", std::to_string(reply.usageCount)}}),
                                   11.5, 400, "qv-fg-muted"),
                     false, false);
  }
  row->content().pack_start(*footer, false, false);
  return tappable(reply, row, std::move(onTap));
}

QuickReplyPickerPanel::QuickReplyPickerPanel(std::function<void(const QuickReply&)> onPick,
                                             std::function<void()> onManage)
    : onPick_(std::move(onPick)), onManage_(std::move(onManage)) {
  set_size_request(380, 340);
  setAccessible(*this, translateText("Tin nhắn nhanh"), AccessibleRole::panel);
}

Gtk::Widget* QuickReplyPickerPanel::build() {
  // Watching ties this view to the templates, so a reload rebuilds it. No value means they haven't
  // arrived yet, which is different from an empty list.
  const std::optional<std::vector<QuickReply>> templates = watch(quickRepliesProvider);
  auto& column = keyed<Gtk::Box>("column", [] { return Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8); });
  auto& header = keyed<Gtk::Box>("header", [this] {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->pack_start(*ui::makeIcon(ui::glyph::quickReply, 18, "qv-fg-accent"), false, false);
    row->pack_start(*ui::makeText(translateText("Tin nhắn nhanh"), 14.5, 600, "qv-fg-text"), false, false);
    auto* manage = buildGlyphTextButton(ui::glyph::settings, translateText("Quản lý"), "qv-fg-accent", "flat");
    manage->signal_clicked().connect([this] {
      if (onManage_) onManage_();
    });
    row->pack_end(*manage, false, false);
    return row;
  });
  // The entry is kept under its key, so the typed text survives the rebuild that each change
  // causes. search() dereferences this pointer and therefore needs a first build().
  search_ = &keyed<Gtk::SearchEntry>("search", [this] {
    auto* entry = Gtk::make_managed<Gtk::SearchEntry>();
    entry->set_placeholder_text(translateText("Tìm mẫu…"));
    setAccessible(*entry, translateText("Tìm mẫu…"), AccessibleRole::textEntry);
    entry->signal_changed().connect([this] { markDirty(); });
    // Once: every rebuild moves the entry, and a grab on its next map would select what was typed.
    auto first = std::make_shared<sigc::connection>();
    *first = entry->signal_map().connect([entry, first] {
      first->disconnect();
      entry->grab_focus();
    });
    return entry;
  });
  auto& scroller = keyed<Gtk::ScrolledWindow>("list");
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.set_vexpand(true);
  // A scrolled window takes a single child, so the previous list has to go before the new one is
  // added below.
  destroyChildren(scroller);
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  if (!templates) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(18, 18);
    spinner->set_valign(Gtk::ALIGN_CENTER);
    spinner->set_vexpand(true);
    spinner->start();
    list->pack_start(*spinner, true, true);
  } else {
    // Spaces around the search text are ignored, so a trailing space while typing doesn't change
    // the matches.
    const std::string query = core::trimmedText(search_->get_text());
    for (const QuickReply& reply : *templates) {
      if (!reply.matches(query)) continue;
      // The reply is copied into the callback: templates is local to this build and is gone by the
      // time a tap arrives.
      list->pack_start(*buildQuickReplySuggestionRow(reply, [this, reply] { if (onPick_) onPick_(reply); }, false),
                       false, false);
    }
    // No rows can mean two things: there are no templates at all, where the text points to the
    // manager, or none fits the search.
    if (list->get_children().empty()) {
      auto* empty = ui::makeText(templates->empty() ? translateText("Chưa có mẫu nào — bấm Quản lý để thêm")
                                                    : translateText("Không có mẫu phù hợp"),
                                 12.5, 400, "qv-fg-muted");
      empty->set_valign(Gtk::ALIGN_CENTER);
      empty->set_vexpand(true);
      list->pack_start(*empty, true, true);
    }
  }
  scroller.add(*list);
  // The frame is packed only while the column is empty, since GTK refuses to pack a widget that
  // already has a parent.
  if (column.get_children().empty()) {
    column.set_margin_start(12);
    column.set_margin_end(12);
    column.set_margin_top(10);
    column.set_margin_bottom(10);
    column.pack_start(header, false, false);
    column.pack_start(*search_, false, false);
    column.pack_start(scroller, true, true);
  }
  return &column;
}

QuickReplyPopover::QuickReplyPopover(Gtk::Widget& anchor, std::function<void(const QuickReply&)> onPick,
                                     std::function<void(bool)> onOpenChanged)
    : anchor_(&anchor), onPick_(std::move(onPick)), onOpenChanged_(std::move(onOpenChanged)) {}

QuickReplyPopover::~QuickReplyPopover() = default;

// Before the first toggle() there is no menu, which counts as closed. menu() has no such check and
// may be called only once the menu exists.
bool QuickReplyPopover::open() const { return menu_.get() && menu_.get()->get_visible(); }

void QuickReplyPopover::close() {
  if (open()) menu_.get()->popdown();
}

void QuickReplyPopover::toggle() {
  if (open()) {
    close();
    return;
  }
  // Without a scope around the anchor the panel couldn't watch the templates, so nothing opens.
  Scope* own = scopeAround(*anchor_);
  if (!own) return;
  const bool fresh = menu_.get() == nullptr;
  Gtk::Popover& menu = menu_.ensure(*anchor_);
  // The signals are connected once per popover; connecting them at each opening would report the
  // second opening twice, the third three times.
  if (fresh) {
    panel_ = nullptr;
    menu.set_position(Gtk::POS_TOP);
    menu.set_margin_bottom(8);
    menu.signal_show().connect([this] {
      if (onOpenChanged_) onOpenChanged_(true);
    });
    menu.signal_hide().connect([this] {
      if (onOpenChanged_) onOpenChanged_(false);
    });
  }
  // A fresh panel each time: reopening starts with an empty search. The old one is destroyed, so it
  // stops watching the templates.
  destroyChildren(menu);
  panel_ = Gtk::make_managed<QuickReplyPickerPanel>(
      [this](const QuickReply& reply) {
        // close() only pops the menu down. The panel, and with it the row whose callback is
        // running, stays until the next toggle() replaces it.
        close();
        if (onPick_) onPick_(reply);
      },
      [this] {
        close();
        showQuickRepliesManager(*anchor_);
      });
  // The scope must be set before the rebuild below, because build() watches a provider through it.
  panel_->setScope(own);
  menu.add(*panel_);
  // Building now gives the menu its content before it appears, and show_all() then makes the new
  // widgets visible, as GTK 3 widgets start hidden.
  View::rebuildDirtyViews();
  menu.show_all();
  menu.popup();
}

}  // namespace qv::chat
