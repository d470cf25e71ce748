/*
 * Shows quick-reply templates in three columns under a header and lets the user pick, create or
 * bulk-add them. The body keeps only the chosen category, the selected id and two flags; its
 * actions change these and call markDirty(), and build() lays the header, lists and pane out again
 * from one catalog. The header has to be built before the template list, which reads the search
 * field made there. Editors report back through callbacks that adjust the same state. The dialog
 * around it supplies the scope and the closing action.
 */
#include "app/chat/messages/messages_quick_reply_manager.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>

#include <algorithm>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/messages/messages_composer_rules.h"
#include "app/chat/messages/messages_quick_reply_editor.h"
#include "app/chat/messages/messages_quick_reply_rules.h"
#include "app/chat/messages/messages_quick_reply_views.h"
#include "app/core/core_text_trim.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::chat {

using ui::translateText;

namespace {

// The two fixed columns take 196 + 330 = 526 of the 980 pixels, so the pane gets the remaining 454
// less the two separators.
constexpr int kDialogWidth = 980;
constexpr int kCategoriesWidth = 196;
constexpr int kTemplatesWidth = 330;
constexpr int kSearchWidth = 260;

// As high as the window minus 90, kept within 460 .. 660.
int dialogHeightFor(Gtk::Window* parent) {
  // No parent counts as a 750 high window, which gives the full 660. A window of 640 gives 550,
  // and one of 500 would give 410 and is raised to 460.
  const int window = parent ? parent->get_allocated_height() : 750;
  return std::clamp(window - 90, 460, 660);
}

// The pointer leads into the catalog passed in, so it may be used only while that catalog lives
// and is unchanged. No id, or an id the catalog no longer holds, gives null, which callers take as
// nothing selected.
const QuickReply* findTemplate(const QuickReplyCatalog& catalog, const std::optional<std::string>& id) {
  if (!id) return nullptr;
  for (const QuickReply& reply : catalog.templates) {
    if (reply.id == *id) return &reply;
  }
  return nullptr;
}

// A template may name a category that is not in the list; its row then gets no category name
// instead of an empty one.
std::optional<std::string> categoryName(const QuickReplyCatalog& catalog, const std::string& id) {
  for (const QuickReplyCategory& category : catalog.categories) {
    if (category.id == id) return category.name;
  }
  return std::nullopt;
}

// A row of the left column: glyph, name and, above zero, the count; filled when selected.
Gtk::Widget* categoryChip(const std::string& name, std::optional<char32_t> glyph, const ui::AppColor& colour,
                          std::size_t count, bool selected, std::function<void()> onTap) {
  // The painter is kept by the box and runs after this function has returned, so it captures
  // selected by value. An unselected chip uses the same fill at zero opacity.
  auto* chip = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 10,
      [selected](const ui::AppPalette& p) {
        return ui::BoxDecoration{selected ? p.selectedFill : p.selectedFill.withOpacity(0), p.border.withOpacity(0), 0,
                                 8};
      },
      ui::Padding{10, 7, 10, 7});
  if (glyph) {
    chip->content().pack_start(selected ? *ui::makeIcon(*glyph, 16, "qv-fg-accent")
                                        : *ui::makeColouredIcon(*glyph, 16, colour),
                               false, false);
  }
  chip->content().pack_start(*ui::makeText(name, 13, selected ? 600 : 400, selected ? "qv-fg-accent" : "qv-fg-text", true),
                             true, true);
  if (count > 0) chip->content().pack_end(*ui::makeText(std::to_string(count), 12, 500, "qv-fg-muted"), false, false);
  // The hover region carries the tap and the accessible name for the whole row. It is announced as
  // a radio button because one category at a time is chosen.
  auto* region = Gtk::make_managed<ui::HoverRegion>(name, AccessibleRole::radioButton, std::move(onTap));
  region->add(*chip);
  return region;
}

// An icon in a soft circle over a title and a line: the empty list and the empty pane.
Gtk::Box* emptyMessage(char32_t glyph, const std::string& title, const std::string& line) {
  // Returned as a box and not as a plain widget, so that buildEmptyState() can add its buttons
  // below the text.
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column->set_valign(Gtk::ALIGN_CENTER);
  column->set_halign(Gtk::ALIGN_CENTER);
  column->set_vexpand(true);
  auto* circle = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.10), p.border.withOpacity(0), 0, 28}; },
      ui::Padding{16, 14, 16, 14});
  circle->content().pack_start(*ui::makeIcon(glyph, 26, "qv-fg-accent"), false, false);
  circle->set_halign(Gtk::ALIGN_CENTER);
  column->pack_start(*circle, false, false);
  auto* heading = ui::makeText(title, 14, 600, "qv-fg-text");
  heading->set_justify(Gtk::JUSTIFY_CENTER);
  column->pack_start(*heading, false, false);
  auto* note = ui::makeText(line, 12.5, 400, "qv-fg-muted");
  note->set_line_wrap(true);
  note->set_justify(Gtk::JUSTIFY_CENTER);
  // Without this limit a wrapping label would still ask for the width of its whole text on one
  // line.
  note->set_max_width_chars(34);
  column->pack_start(*note, false, false);
  return column;
}

// The width is a minimum and -1 leaves the height natural. Packed without expand, the column stays
// at this width unless its content needs more.
Gtk::Widget* withWidth(Gtk::Widget* child, int width) {
  child->set_size_request(width, -1);
  return child;
}

}  // namespace

QuickReplyManagerBody::QuickReplyManagerBody(std::function<void()> onClose) : onClose_(std::move(onClose)) {}

// The flag is released with the members right after this body. That expires the weak pointer held
// by a pending starter callback, which then does nothing.
QuickReplyManagerBody::~QuickReplyManagerBody() { *alive_ = false; }

// None means all categories. The selection is left alone, so a template open in the pane stays
// there even when the new filter hides its row.
void QuickReplyManagerBody::chooseCategory(std::optional<std::string> category) {
  category_ = std::move(category);
  markDirty();
}

// Creating and having a selection exclude each other: this clears the flag, and startCreating()
// clears the id.
void QuickReplyManagerBody::selectTemplate(const std::string& id) {
  selectedId_ = id;
  creating_ = false;
  markDirty();
}

void QuickReplyManagerBody::startCreating() {
  creating_ = true;
  selectedId_.reset();
  markDirty();
}

void QuickReplyManagerBody::addStarterTemplates() {
  // A second call while the first is still running would add the starters twice.
  if (starting_) return;
  // Set before the store is called, so the callback's reset comes last even if it were to run at
  // once.
  starting_ = true;
  markDirty();
  std::weak_ptr<bool> alive = alive_;
  addStarterQuickReplies(scope().read(quickReplyStoreProvider), [this, alive](int created) {
    // This check has to come before any use of this, since the dialog may have been closed before
    // the store answers. The result is then dropped without a notice.
    if (!alive.lock()) return;
    starting_ = false;
    markDirty();
    // Any count above zero is reported as success with its number, so a partial run of 3 says 3;
    // zero shows the connection hint.
    ui::showFloatingNotice(*this, created > 0
                                      ? translateText("Đã thêm {ok} mẫu gợi ý", {{"ok", std::to_string(created)}})
                                      : translateText("Không tạo được mẫu — kiểm tra kết nối máy chủ"));
  });
}

Gtk::Widget* QuickReplyManagerBody::build() {
  // A missing value becomes an empty catalog, so the builders need no null case. All of them get
  // this one copy, which keeps counts, rows and the pane in agreement within a build.
  const QuickReplyCatalog catalog = watch(quickReplyDataProvider).value_or(QuickReplyCatalog{});
  auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // Goes first because it sets search_, which buildTemplates() dereferences without a check. The
  // total counts the whole catalog, not the filtered rows.
  root->pack_start(*buildHeader(catalog.templates.size()), false, false);
  root->pack_start(*Gtk::make_managed<Gtk::Separator>(), false, false);
  auto* columns = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  columns->pack_start(*withWidth(buildCategories(catalog), kCategoriesWidth), false, false);
  columns->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), false, false);
  columns->pack_start(*withWidth(buildTemplates(catalog), kTemplatesWidth), false, false);
  columns->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), false, false);
  columns->pack_start(*buildPane(catalog), true, true);
  root->pack_start(*columns, true, true);
  return root;
}

Gtk::Widget* QuickReplyManagerBody::buildHeader(std::size_t total) {
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  header->set_margin_start(18);
  header->set_margin_end(14);
  header->set_margin_top(14);
  header->set_margin_bottom(14);
  auto* tile = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.12), p.border.withOpacity(0), 0, 10}; },
      ui::Padding{8, 8, 8, 8});
  tile->content().pack_start(*ui::makeIcon(ui::glyph::quickReply, 20, "qv-fg-accent"), false, false);
  tile->set_valign(Gtk::ALIGN_CENTER);
  header->pack_start(*tile, false, false);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  titles->set_valign(Gtk::ALIGN_CENTER);
  auto* title = ui::makeText(translateText("Tin nhắn nhanh"), 16, 600, "qv-fg-text");
  title->set_xalign(0);
  setAccessibleRole(*title, AccessibleRole::heading);
  titles->pack_start(*title, false, false);
  auto* line = ui::makeText(translateText("{length} mẫu · gõ / trong ô chat để dùng", {{"length", std::to_string(total)}}),
                            12, 400, "qv-fg-muted");
  line->set_xalign(0);
  titles->pack_start(*line, false, false);
  header->pack_start(*titles, true, true);

  // Each change of the text triggers a rebuild, so the field is kept under a key and reused. A new
  // field on each build would lose what was typed.
  search_ = &keyed<ui::SearchBox>("search", [this] {
    return Gtk::make_managed<ui::SearchBox>(translateText("Tìm mẫu…"), "", [this](const std::string&) { markDirty(); },
                                            kSearchWidth);
  });
  search_->set_valign(Gtk::ALIGN_CENTER);
  header->pack_start(*search_, false, false);
  auto* add = buildGlyphTextButton(ui::glyph::add, translateText("Thêm mẫu"), "qv-fg-white", "suggested-action");
  add->set_valign(Gtk::ALIGN_CENTER);
  add->signal_clicked().connect([this] { startCreating(); });
  header->pack_start(*add, false, false);
  auto* close = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng"));
  close->set_tooltip_text(translateText("Đóng"));
  close->set_relief(Gtk::RELIEF_NONE);
  close->set_valign(Gtk::ALIGN_CENTER);
  close->signal_clicked().connect([this] {
    // Calling an empty std::function throws, hence the test.
    if (onClose_) onClose_();
  });
  header->pack_start(*close, false, false);
  return header;
}

Gtk::Widget* QuickReplyManagerBody::buildCategories(const QuickReplyCatalog& catalog) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column->set_margin_start(10);
  column->set_margin_end(10);
  column->set_margin_top(12);
  column->pack_start(*categoryChip(translateText("Tất cả"), ui::glyph::quickReply, ui::status::neutral,
                                   catalog.templates.size(), !category_, [this] { chooseCategory(std::nullopt); }),
                     false, false);
  auto* caption = ui::makeText(translateText("Danh mục"), 11.5, 500, "qv-fg-muted");
  caption->set_xalign(0);
  caption->set_margin_start(10);
  caption->set_margin_top(12);
  caption->set_margin_bottom(4);
  column->pack_start(*caption, false, false);
  for (const QuickReplyCategory& category : catalog.categories) {
    // Counts ignore the search text: a chip can show 4 while the list beside it is empty.
    // Templates whose category is not listed are counted only in the chip for all.
    const std::size_t count = std::count_if(catalog.templates.begin(), catalog.templates.end(),
                                            [&](const QuickReply& reply) { return reply.category == category.id; });
    const QuickReplyCategoryStyle style = quickReplyCategoryStyle(category.id);
    column->pack_start(*categoryChip(category.name, style.glyph, style.colour, count, category_ == category.id,
                                     [this, id = category.id] { chooseCategory(id); }),
                       false, false);
  }
  auto& scroller = keyed<Gtk::ScrolledWindow>("categories");
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The scroller is reused between builds and can hold one child, so the previous column has to go
  // before the new one is added.
  destroyChildren(scroller);
  scroller.add(*column);
  return &scroller;
}

Gtk::Widget* QuickReplyManagerBody::buildTemplates(const QuickReplyCatalog& catalog) {
  const std::string query = core::trimmedText(search_->entry().get_text());
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  list->set_margin_start(8);
  list->set_margin_end(8);
  list->set_margin_top(8);
  list->set_margin_bottom(8);
  for (const QuickReply& reply : catalog.templates) {
    // Category and search both have to match; with no category chosen only the search filters.
    if (category_ && reply.category != *category_) continue;
    if (!reply.matches(query)) continue;
    const bool selected = !creating_ && selectedId_ == reply.id;
    list->pack_start(*buildQuickReplyPickerRow(reply, categoryName(catalog, reply.category), selected,
                                               [this, id = reply.id] { selectTemplate(id); }),
                     false, false);
  }
  // The flag tells the two empty cases apart. With 12 templates and a search that matches none it
  // is true and the text suggests another search; with no templates at all it is false and the
  // starter button appears too.
  if (list->get_children().empty()) list->pack_start(*buildEmptyState(!catalog.templates.empty()), true, true);
  auto& scroller = keyed<Gtk::ScrolledWindow>("templates");
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  destroyChildren(scroller);
  scroller.add(*list);
  return &scroller;
}

Gtk::Widget* QuickReplyManagerBody::buildEmptyState(bool anyTemplate) {
  Gtk::Box* column =
      anyTemplate ? emptyMessage(ui::glyph::quickReply, translateText("Không có mẫu phù hợp"),
                                 translateText("Thử từ khoá hoặc danh mục khác."))
                  : emptyMessage(ui::glyph::quickReply, translateText("Chưa có mẫu tin nhắn nhanh"),
                                 translateText("Lưu sẵn câu trả lời hay dùng, gõ / trong ô chat để chèn nhanh."));
  auto* add = buildGlyphTextButton(ui::glyph::add, translateText("Thêm mẫu"), "qv-fg-white", "suggested-action");
  add->set_halign(Gtk::ALIGN_CENTER);
  add->set_margin_top(8);
  add->signal_clicked().connect([this] { startCreating(); });
  column->pack_start(*add, false, false);
  if (!anyTemplate) {
    const std::string label =
        translateText("Tạo {length} mẫu gợi ý", {{"length", std::to_string(quickReplyStarters().size())}});
    Gtk::Button* starter = nullptr;
    if (starting_) {
      starter = Gtk::make_managed<Gtk::Button>();
      starter->get_style_context()->add_class("flat");
      auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
      auto* spinner = Gtk::make_managed<Gtk::Spinner>();
      spinner->set_size_request(14, 14);
      spinner->start();
      inside->pack_start(*spinner, false, false);
      inside->pack_start(*ui::makeText(translateText("Đang tạo…"), 13, 500, "qv-fg-accent"), false, false);
      starter->add(*inside);
      // The button holds a box with a spinner instead of a plain label, so its accessible name is
      // set by hand.
      setAccessible(*starter, translateText("Đang tạo…"), AccessibleRole::pushButton);
    } else {
      starter = buildGlyphTextButton(ui::glyph::star, label, "qv-fg-accent", "flat");
    }
    starter->set_sensitive(!starting_);
    starter->set_halign(Gtk::ALIGN_CENTER);
    starter->signal_clicked().connect([this] { addStarterTemplates(); });
    column->pack_start(*starter, false, false);
  }
  return column;
}

Gtk::Widget* QuickReplyManagerBody::buildPane(const QuickReplyCatalog& catalog) {
  // Creating wins over a selection. A selected id that has left the catalog gives null and leads
  // to the placeholder.
  const QuickReply* selected = creating_ ? nullptr : findTemplate(catalog, selectedId_);
  if (!creating_ && !selected) {
    // Keeps editor() truthful: it reports none while the placeholder is shown.
    editor_ = nullptr;
    return emptyMessage(ui::glyph::preview, translateText("Chọn một mẫu để xem, sửa"),
                        translateText("hoặc bấm \"Thêm mẫu\" để tạo mới"));
  }
  QuickReplyEditorSetup setup;
  if (selected) setup.reply = *selected;
  setup.categories = catalog.categories;
  // While creating, the chosen category also becomes part of the editor's key below.
  setup.defaultCategory = category_;
  // The template's own id is left out, so its unchanged shortcut does not clash with itself.
  setup.takenShortcuts = takenQuickReplyShortcuts(catalog.templates, setup.reply ? std::optional(setup.reply->id)
                                                                                 : std::nullopt);
  setup.editable = canEditQuickReply(selected, watch(currentUserIdProvider));
  // After creating, no id is selected, since startCreating() cleared it, so the pane returns to
  // the placeholder. After an edit the id is still set and the template stays open.
  setup.onSaved = [this] {
    creating_ = false;
    markDirty();
  };
  setup.onDeleted = [this] {
    // Dropping the id at once closes the editor even if the catalog still lists the deleted
    // template at the next build.
    selectedId_.reset();
    markDirty();
  };
  setup.onCancel = [this] {
    creating_ = false;
    markDirty();
  };
  // A different template, or another category while creating, starts a fresh editor.
  const std::string identity = selected ? "reply:" + selected->id : "new-" + category_.value_or("");
  bool made = false;
  editor_ = &keyed<QuickReplyEditor>("editor:" + identity, [&] {
    made = true;
    return Gtk::make_managed<QuickReplyEditor>(setup);
  });
  // A new editor already received the setup in its constructor. A reused one gets the fresh values
  // here, and setup is moved only now because the factory above may still have needed it.
  if (!made) editor_->update(std::move(setup));
  return editor_;
}

QuickReplyManagerDialog::QuickReplyManagerDialog(Gtk::Window* parent, Scope& scope) {
  ui::prepareModalWindow(*this, parent);
  const std::string title = translateText("Tin nhắn nhanh");
  set_title(title);
  setAccessible(*this, title, AccessibleRole::dialog);
  set_default_size(kDialogWidth, dialogHeightFor(parent));
  // The same size as a minimum keeps the window from being made smaller than its fixed columns
  // allow for.
  set_size_request(kDialogWidth, dialogHeightFor(parent));
  auto* host = Gtk::make_managed<ui::MessageBarHost>();
  body_ = Gtk::make_managed<QuickReplyManagerBody>([this] { dismiss(); });
  // The body reads the catalog, store and user through this scope, so it is set before the body is
  // placed and shown.
  body_->setScope(&scope);
  host->add(*body_);
  add(*host);
  show_all();
  // The search field does not take the focus when the dialog opens.
  unset_focus();
}

void showQuickRepliesManager(Gtk::Widget& context) {
  Scope* scope = scopeAround(context);
  if (!scope) {
    g_warning("[quick-replies] the manager needs a view with a scope around its context");
    return;
  }
  // A toplevel that is not a window gives a null parent, which the height calculation accepts. The
  // pointer is not kept here; the dialog ends through its own dismiss().
  auto* dialog = new QuickReplyManagerDialog(dynamic_cast<Gtk::Window*>(context.get_toplevel()), *scope);
  dialog->present();
}

}  // namespace qv::chat
