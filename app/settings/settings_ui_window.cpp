/*
 * Shows the settings as a modal window around one panel that has two layouts: wide, with a menu
 * column beside the page, and compact, where menu, results and page take turns. The main window's
 * width picks the layout, and buildLayout() makes its frame anew when that choice changes. Clicks
 * and typing change the shared state (section_, compactPage_, query_, revealTarget_, pageCounter_)
 * and then call refresh(), which fills the slots from it and picks the visible stack child. The
 * window itself follows the main window's size and disconnects from it when destroyed.
 */
#include "app/settings/settings_ui_window.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>
#include <gtkmm/window.h>

#include <algorithm>

#include "app/settings/settings_ui_results.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_modal_stack.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_settings_row.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"

namespace qv::settings {
namespace {

using ui::translateText;

// The search field gets what its side margins leave of the column, less 1 px: 232 - 2 * 12 - 1 =
// 207.
constexpr int kMenuColumnWidth = 232;
constexpr int kSearchSide = 12;

// True for an empty text too, as nothing is found in it. A query of spaces alone therefore does
// not count as searching.
bool blank(const std::string& text) { return text.find_first_not_of(" \t\n\r\f\v") == std::string::npos; }

Gtk::Widget* menuHeading(const std::string& text, int top) {
  auto* label = ui::makeText(text, 11.5, 600, "qv-fg-muted");
  label->set_xalign(0);
  label->set_margin_start(10);
  label->set_margin_top(top);
  label->set_margin_bottom(4);
  return label;
}

Gtk::Button* closeButton(const std::string& hint, const std::function<void()>& close) {
  auto* button = ui::makeIconButton(ui::glyph::close, 18, hint);
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_tooltip_text(hint);
  // The handler keeps its own copy of close. The test is needed because calling an empty
  // std::function throws.
  button->signal_clicked().connect([close] {
    if (close) close();
  });
  return button;
}

}  // namespace

// Only a section other than general asks to be opened at once in the compact layout; with general
// the compact layout starts at its menu.
SettingsPanel::SettingsPanel(SettingsSection initialSection, SettingsPageFactory pages, std::function<void()> close)
    : pages_(std::move(pages)),
      close_(std::move(close)),
      section_(initialSection),
      openInitialInCompact_(initialSection != SettingsSection::general) {}

SettingsPanel::~SettingsPanel() = default;

// Relies on the key giving back the same box on a later build: layoutBuilt_ then keeps the frame,
// the page and the typed query in place instead of making them again.
Gtk::Widget* SettingsPanel::build() {
  root_ = &keyed<Gtk::Box>("root", [] { return Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0); });
  if (!layoutBuilt_) buildLayout();
  return root_;
}

bool SettingsPanel::searching() const { return !blank(query_); }

// May be called before build(): without root_ it only notes the mode, and the first build uses it.
// Later a width change within the same mode returns early, so dragging the window edge does not
// destroy the open page.
void SettingsPanel::setMainWindowWidth(int width) {
  const bool compact = width < kSettingsWideMinWidth;
  if (layoutBuilt_ && compact == compact_) return;
  compact_ = compact;
  if (root_) buildLayout();
}

// The early return stops a text that is already held from rebuilding the menu and the results.
void SettingsPanel::setQuery(const std::string& query) {
  if (query == query_) return;
  query_ = query;
  refresh();
}

void SettingsPanel::openSection(SettingsSection section, std::optional<std::string> revealLabel) {
  // query_ is emptied before the field is, so if the field reports its change, setQuery() finds
  // the same text and returns; otherwise it would refresh with the old section still set.
  query_.clear();
  if (search_) search_->entry().set_text("");
  section_ = section;
  revealTarget_ = std::move(revealLabel);
  // A new count makes a new page even when the section stays the same, so that its reveal target
  // takes effect.
  ++pageCounter_;
  refresh();
}

// compactPage_ has to be set before openSection(), whose refresh() reads it to choose between page
// and menu. The section and label are passed on by value, so they outlast the result list that the
// refresh destroys.
void SettingsPanel::openResult(const SettingsIndexEntry& entry) {
  if (compact_) compactPage_ = entry.section;
  openSection(entry.section, entry.revealLabel);
}

void SettingsPanel::buildLayout() {
  // Everything in the old frame dies here, so the pointers into it are reset below. A stale page_
  // would make placePage() return without a page, and a stale search_ would keep the compact
  // layout from making its field.
  destroyChildren(*root_);
  layoutBuilt_ = true;
  search_ = nullptr;
  page_ = nullptr;
  pageKey_ = {section_, -1};
  content_ = Gtk::make_managed<Gtk::Stack>();
  content_->set_hexpand(true);
  content_->set_vexpand(true);
  pageSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* resultsScroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  resultsScroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  resultsSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  resultsScroller->add(*resultsSlot_);
  content_->add(*pageSlot_, "page");
  content_->add(*resultsScroller, "results");
  auto onQuery = [this](const std::string& text) { setQuery(text); };

  if (compact_) {
    // Done once: the first compact layout opens the current section_, which may have changed while
    // the panel was wide. After that compactPage_ alone decides.
    if (openInitialInCompact_) {
      openInitialInCompact_ = false;
      compactPage_ = section_;
    }
    root_->get_style_context()->add_class("qv-bg-page");
    topBar_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    topBar_->set_size_request(-1, 52);
    searchSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    auto* menuScroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    menuScroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    menuSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    menuScroller->add(*menuSlot_);
    content_->add(*menuScroller, "menu");
    root_->pack_start(*topBar_, false, false);
    root_->pack_start(*searchSlot_, false, false);
    root_->pack_start(*content_, true, true);
    // Each layout clears the slot pointers that only the other one fills; refresh() chooses by
    // compact_ which set it touches.
    menu_ = nullptr;
  } else {
    // root_ outlives a change of layout, so the class that the compact branch gave it must be
    // taken off; here content_ carries the page background instead.
    root_->get_style_context()->remove_class("qv-bg-page");
    auto* titleBar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    titleBar->get_style_context()->add_class("qv-settings-title-bar");
    titleBar->set_size_request(-1, 48);
    auto* title = ui::makeText(translateText("Cài đặt"), 15, 500);
    title->set_margin_start(20);
    setAccessibleRole(*title, AccessibleRole::heading);
    titleBar->pack_start(*title, false, false);
    auto* close = closeButton(translateText("Đóng (Esc)"), close_);
    close->set_margin_end(10);
    close->set_valign(Gtk::ALIGN_CENTER);
    titleBar->pack_end(*close, false, false);
    root_->pack_start(*titleBar, false, false);

    auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    column->get_style_context()->add_class("qv-settings-menu-column");
    column->set_size_request(kMenuColumnWidth, -1);
    // The field starts with query_, so a search under way survives the change of layout.
    search_ = Gtk::make_managed<ui::SearchBox>(translateText("Tìm kiếm"), query_, onQuery,
                                               kMenuColumnWidth - 2 * kSearchSide - 1,
                                               ui::SearchBoxLook{36, translateText("Xoá tìm kiếm")});
    search_->set_margin_start(kSearchSide);
    search_->set_margin_top(kSearchSide);
    search_->set_margin_bottom(8);
    // Enter opens the first result and does nothing when there is none. The search runs afresh on
    // query_, so it does not depend on the list on screen.
    search_->entry().signal_activate().connect([this] {
      const auto results = searchSettings(query_);
      if (!results.empty()) openResult(results.front());
    });
    // The wide field has the focus as soon as it is on screen.
    Gtk::Entry* entry = &search_->entry();
    entry->signal_map().connect([entry] { entry->grab_focus(); });
    column->pack_start(*search_, false, false);
    auto* menuScroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    menuScroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    menu_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    menu_->set_margin_start(8);
    menu_->set_margin_end(8);
    menuScroller->add(*menu_);
    column->pack_start(*menuScroller, true, true);
    auto* footer = ui::makeText("MARAVANE SOFTWARE · Quorvel", 10.5, 400);
    ui::setFont(*footer, 10.5, 400, nullptr, 0.6);
    footer->get_style_context()->add_class("qv-settings-footer");
    footer->set_margin_start(14);
    footer->set_margin_top(10);
    footer->set_margin_bottom(12);
    column->pack_end(*footer, false, false);
    body->pack_start(*column, false, false);
    content_->get_style_context()->add_class("qv-bg-page");
    body->pack_start(*content_, true, true);
    root_->pack_start(*body, true, true);
    topBar_ = nullptr;
    searchSlot_ = nullptr;
    menuSlot_ = nullptr;
  }
  // The frame must be complete by now, since refresh() writes into the slots made above.
  root_->show_all();
  refresh();
}

// Keeps the page while section and count are unchanged. In the wide layout a search only hides it
// behind the results, so clearing the query brings back the same page with whatever state its
// widgets hold.
void SettingsPanel::placePage() {
  const std::pair<SettingsSection, int> key{section_, pageCounter_};
  if (page_ && key == pageKey_) return;
  destroyChildren(*pageSlot_);
  pageKey_ = key;
  // The compact layout has no header here because its top bar already names the section.
  if (!compact_) {
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
    header->set_margin_start(28);
    header->set_margin_end(28);
    header->set_margin_top(22);
    header->set_margin_bottom(4);
    auto* label = ui::makeText(settingsSectionLabel(section_), 19, 500);
    ui::setFont(*label, 19, 500, nullptr, -0.3);
    label->set_xalign(0);
    setAccessibleRole(*label, AccessibleRole::heading);
    auto* description = ui::makeText(settingsSectionDescription(section_), 12.5, 400, "qv-fg-muted");
    description->set_xalign(0);
    header->pack_start(*label, false, false);
    header->pack_start(*description, false, false);
    pageSlot_->pack_start(*header, false, false);
  }
  // A missing factory or a null page gives an empty box, so the scope below can take a reference
  // and page_ is set for the next key check.
  page_ = pages_ ? pages_(section_) : nullptr;
  if (!page_) page_ = Gtk::make_managed<Gtk::Box>();
  auto* scope = Gtk::make_managed<ui::SettingsRevealScope>(revealTarget_, *page_);
  pageSlot_->pack_start(*scope, true, true);
  pageSlot_->show_all();
}

// Searches again on each call; clicking a result comes back through openResult().
Gtk::Widget* SettingsPanel::buildResults() {
  const auto results = searchSettings(query_);
  return Gtk::make_managed<SettingsSearchResults>(query_, settingsSearchWords(query_), results, compact_,
                                                  ui::AppPalette::of(*root_),
                                                  [this](const SettingsIndexEntry& e) { openResult(e); });
}

// Without a search it lists every section in its group and marks the current one. During a search
// it lists only sections with results, each with its count, and marks none: three hits in one
// section give one heading and one row with "3".
Gtk::Widget* SettingsPanel::buildWideMenu() {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  const bool search = searching();
  // Searched once for the whole menu; countOf() then counts within this list.
  const auto results = search ? searchSettings(query_) : std::vector<SettingsIndexEntry>{};
  auto countOf = [&](SettingsSection s) {
    return std::count_if(results.begin(), results.end(), [&](const SettingsIndexEntry& e) { return e.section == s; });
  };
  bool any = false;
  for (bool options : {true, false}) {
    bool headed = false;
    for (SettingsSection s : kSettingsSections) {
      if (isOptionsSection(s) != options) continue;
      const long count = countOf(s);
      if (search && count == 0) continue;
      // The heading waits for the first row that is really shown, so a group without results
      // leaves no heading behind.
      if (!headed) {
        box->pack_start(*menuHeading(options ? translateText("Tuỳ chọn") : translateText("Máy tính này"), headed || options ? 4 : 14),
                        false, false);
        headed = true;
      }
      any = true;
      const bool selected = !search && s == section_;
      auto* region = Gtk::make_managed<ui::HoverRegion>(settingsSectionLabel(s), AccessibleRole::pushButton,
                                                        [this, s] { openSection(s); });
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
      row->get_style_context()->add_class("qv-settings-menu-item");
      ui::setClass(*row, "qv-selected", selected);
      row->set_size_request(-1, 34);
      const std::string colour = selected ? "qv-fg-accent" : "qv-fg-muted";
      auto* glyph = ui::makeIcon(settingsSectionGlyph(s), 16, colour);
      glyph->set_margin_start(10);
      row->pack_start(*glyph, false, false);
      // Beside a result count a long name takes a second line rather than losing its end.
      auto* label = ui::makeText(settingsSectionLabel(s), 13, selected ? 500 : 400, colour);
      label->set_xalign(0);
      label->set_line_wrap(true);
      label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
      label->set_lines(2);
      label->set_ellipsize(Pango::ELLIPSIZE_END);
      row->pack_start(*label, true, true);
      if (search) {
        auto* badge = ui::makeText(std::to_string(count), 11, 500, "qv-fg-accent");
        badge->get_style_context()->add_class("qv-settings-badge");
        badge->set_valign(Gtk::ALIGN_CENTER);
        badge->set_margin_end(8);
        row->pack_end(*badge, false, false);
      }
      region->add(*row);
      box->pack_start(*region, false, false);
    }
  }
  // With sections to list, this happens only when a search matched none of them, as without a
  // search no section is skipped.
  if (!any) {
    auto* none = ui::makeText(translateText("Không có tuỳ chọn nào khớp."), 12.5, 400, "qv-fg-muted");
    none->set_line_wrap(true);
    none->set_xalign(0);
    none->set_margin_start(10);
    none->set_margin_top(8);
    box->pack_start(*none, false, false);
  }
  return box;
}

// Shown only while no page is open and the query is blank, so it needs no counts and lists all
// sections.
Gtk::Widget* SettingsPanel::buildCompactMenu() {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  box->set_margin_start(16);
  box->set_margin_end(16);
  box->set_margin_bottom(20);
  for (bool options : {true, false}) {
    box->pack_start(*menuHeading(options ? translateText("Tuỳ chọn") : translateText("Máy này"), options ? 8 : 18), false,
                    false);
    auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    card->get_style_context()->add_class("qv-card");
    bool first = true;
    for (SettingsSection s : kSettingsSections) {
      if (isOptionsSection(s) != options) continue;
      if (!first) {
        auto* divider = ui::buildDivider();
        // The line starts under the text and not under the icon: 14 px row margin + 32 px tile +
        // 14 px spacing = 60.
        divider->set_margin_start(60);
        card->pack_start(*divider, false, false);
      }
      first = false;
      // Opens the page without openSection(), as there is no search to clear here. The reveal
      // target is dropped so that a label from an earlier search result is not shown again.
      auto* region = Gtk::make_managed<ui::HoverRegion>(settingsSectionLabel(s), AccessibleRole::pushButton, [this, s] {
        section_ = s;
        compactPage_ = s;
        revealTarget_.reset();
        ++pageCounter_;
        refresh();
      });
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 14);
      row->get_style_context()->add_class("qv-row-button");
      row->set_margin_start(14);
      row->set_margin_end(12);
      row->set_margin_top(10);
      row->set_margin_bottom(10);
      auto* tile = ui::makeIcon(settingsSectionGlyph(s), 17, "qv-fg-accent");
      tile->get_style_context()->add_class("qv-glyph-tile");
      tile->set_size_request(32, 32);
      tile->set_valign(Gtk::ALIGN_CENTER);
      row->pack_start(*tile, false, false);
      auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      auto* label = ui::makeText(settingsSectionLabel(s), 15);
      label->set_xalign(0);
      auto* description = ui::makeText(settingsSectionDescription(s), 12.5, 400, "qv-fg-muted", true);
      description->set_xalign(0);
      texts->pack_start(*label, false, false);
      texts->pack_start(*description, false, false);
      row->pack_start(*texts, true, true);
      auto* chevron = ui::makeIcon(ui::glyph::chevronRight, 18, "qv-fg-muted");
      chevron->set_valign(Gtk::ALIGN_CENTER);
      row->pack_end(*chevron, false, false);
      region->add(*row);
      card->pack_start(*region, false, false);
    }
    box->pack_start(*card, false, false);
  }
  return box;
}

// Takes its form from compactPage_: with a page open a back button and the section's name,
// otherwise the general title.
Gtk::Widget* SettingsPanel::buildTopBar() {
  auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  if (compactPage_) {
    auto* back = ui::makeIconButton(ui::glyph::back, 20, translateText("Quay lại"));
    back->set_relief(Gtk::RELIEF_NONE);
    back->set_tooltip_text(translateText("Quay lại"));
    back->set_margin_start(4);
    back->set_valign(Gtk::ALIGN_CENTER);
    back->signal_clicked().connect([this] {
      // Only the open page is forgotten; section_ stays, so a change to the wide layout still
      // shows that section. refresh() then shows the menu, or the results if query_ still holds
      // words.
      compactPage_.reset();
      refresh();
    });
    bar->pack_start(*back, false, false);
  } else {
    bar->set_margin_start(16);
  }
  auto* title = ui::makeText(compactPage_ ? settingsSectionLabel(*compactPage_) : translateText("Cài đặt"), 17, 500,
                             "", true);
  title->set_xalign(0);
  setAccessibleRole(*title, AccessibleRole::heading);
  bar->pack_start(*title, true, true);
  auto* close = closeButton(translateText("Đóng"), close_);
  close->set_margin_end(8);
  close->set_valign(Gtk::ALIGN_CENTER);
  bar->pack_end(*close, false, false);
  return bar;
}

// Call it after any change of the shared state. Results, menu and top bar are thrown away and made
// again each time, while the search field and the page are kept where they can be.
void SettingsPanel::refresh() {
  if (!layoutBuilt_) return;
  destroyChildren(*resultsSlot_);
  if (compact_) {
    destroyChildren(*topBar_);
    topBar_->pack_start(*buildTopBar(), true, true);
    // A page hides the search field, so it is destroyed and its pointer cleared; the branch below
    // makes a new one when the user comes back. While typing, the existing field is left alone, as
    // replacing it would lose focus and cursor.
    if (compactPage_) {
      destroyChildren(*searchSlot_);
      search_ = nullptr;
    } else if (!search_) {
      search_ = Gtk::make_managed<ui::SearchBox>(translateText("Tìm trong cài đặt"), query_,
                                                 [this](const std::string& text) { setQuery(text); }, 0,
                                                 ui::SearchBoxLook{40, {}});
      search_->set_margin_start(16);
      search_->set_margin_end(16);
      search_->set_margin_bottom(8);
      searchSlot_->pack_start(*search_, false, false);
    }
    destroyChildren(*menuSlot_);
    if (compactPage_) {
      placePage();
    } else if (searching()) {
      resultsSlot_->pack_start(*buildResults(), false, false);
    } else {
      menuSlot_->pack_start(*buildCompactMenu(), false, false);
    }
    // Must come before set_visible_child(): a Gtk::Stack does not switch to a child that is not
    // itself visible, and the new widgets are still hidden.
    root_->show_all();
    content_->set_visible_child(compactPage_ ? "page" : searching() ? "results" : "menu");
    return;
  }
  destroyChildren(*menu_);
  menu_->pack_start(*buildWideMenu(), false, false);
  if (searching()) {
    resultsSlot_->pack_start(*buildResults(), false, false);
  } else {
    // Skipped while searching; the old page stays in its slot behind the results.
    placePage();
  }
  root_->show_all();
  content_->set_visible_child(searching() ? "results" : "page");
}

// Scope and width are given to the panel before add(), so its first build finds both. Without a
// parent the size is worked out as for a main window of 1000 x 700.
SettingsWindow::SettingsWindow(Gtk::Window* parent, SettingsSection initialSection, Scope* scope,
                               std::optional<SettingsPageFactory> pages) {
  ui::prepareModalWindow(*this, parent);
  // Under the scrim the composer (or any field) shows no focus ring; it has the focus back after.
  if (parent) ui::setFocusAsideWhileOpen(*this, *parent);
  set_title(translateText("Cài đặt"));
  setAccessible(*this, translateText("Cài đặt"), AccessibleRole::dialog);
  auto close = [this] { dismiss(); };
  panel_ = Gtk::make_managed<SettingsPanel>(initialSection, pages ? *pages : accountSettingsPages(scope, close), close);
  // With no scope given the window makes and owns one, which lives as long as the window does.
  if (!scope) {
    ownScope_ = std::make_unique<Scope>();
    scope = ownScope_.get();
  }
  panel_->setScope(scope);
  const int width = parent ? parent->get_allocated_width() : 1000;
  const int height = parent ? parent->get_allocated_height() : 700;
  panel_->setMainWindowWidth(width);
  add(*panel_);
  follow(width, height);
  if (parent) {
    // Keeps the size and layout in step with the main window. Returning false lets the event go on
    // to the other handlers, among them the parent's own.
    following_ = parent->signal_configure_event().connect(
        [this](GdkEventConfigure* event) {
          follow(event->width, event->height);
          return false;
        },
        false);
  }
}

// Compact covers the whole main window; wide leaves 48 px in all on each axis, within fixed
// limits. In the wide case 1400 x 900 gives 1040 x 760, both capped, while a height of 500 gives
// 480 and not 452.
std::pair<int, int> SettingsWindow::sizeFor(int width, int height) {
  if (width < kSettingsWideMinWidth) return {width, height};
  return {std::clamp(width - 48, 640, 1040), std::clamp(height - 48, 480, 760)};
}

// The layout follows the main window's width and not the smaller width of this window, the same
// measure that sizeFor() tests, so layout and size change together.
void SettingsWindow::follow(int width, int height) {
  panel_->setMainWindowWidth(width);
  const auto [w, h] = sizeFor(width, height);
  set_default_size(w, h);
  resize(w, h);
}

// The handler holds this and the parent can outlive the window, so a later move or resize of the
// parent would otherwise call into a destroyed object.
SettingsWindow::~SettingsWindow() { following_.disconnect(); }

// The shared end of the close buttons and of the pages made by accountSettingsPages(); it hands
// finishWith() an empty step, as closing has no result to pass on.
void SettingsWindow::dismiss() { finishWith([] {}); }

}  // namespace qv::settings
