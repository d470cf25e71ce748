// The settings window: a section menu with a search over the options' index beside the chosen
// section's page (wide, from a main window of 720 px), or a menu of tiles, then one page with a
// back button (compact, below). Every navigation builds the page afresh inside a reveal scope
// that names the row to light up. Nothing of its state outlives the window.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/settings/settings_index.h"
#include "app/settings/settings_ui_section_pages.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class Stack;
class Window;
}

namespace qv::ui {
class SearchBox;
}

namespace qv::settings {

// The main window's width from which the layout is wide.
inline constexpr int kSettingsWideMinWidth = 720;

// Built once it has a scope (its own or an ancestor view's), like every view.
class SettingsPanel : public View {
 public:
  SettingsPanel(SettingsSection initialSection, SettingsPageFactory pages, std::function<void()> close);
  ~SettingsPanel() override;

  // Chooses the layout by the main window's width (compact below 720 px).
  void setMainWindowWidth(int width);
  bool compact() const { return compact_; }

  SettingsSection section() const { return section_; }
  const std::string& query() const { return query_; }
  bool searching() const;
  std::optional<SettingsSection> compactPage() const { return compactPage_; }
  // The search field shown (none on a compact page).
  ui::SearchBox* searchField() { return search_; }
  // The page shown, when one is.
  Gtk::Widget* shownPage() const { return page_; }

  // Empties the search and shows section's page anew, revealing the row named revealLabel.
  void openSection(SettingsSection section, std::optional<std::string> revealLabel = std::nullopt);
  // A search result: its page and row; on the compact layout the page opens over the menu.
  void openResult(const SettingsIndexEntry& entry);

 protected:
  Gtk::Widget* build() override;

 private:
  void buildLayout();
  void refresh();
  void setQuery(const std::string& query);
  Gtk::Widget* buildWideMenu();
  Gtk::Widget* buildCompactMenu();
  Gtk::Widget* buildResults();
  Gtk::Widget* buildTopBar();
  // Puts the page of section_ at pageCounter_ in its slot, made anew when that key is new.
  void placePage();

  SettingsPageFactory pages_;
  std::function<void()> close_;
  SettingsSection section_;
  std::string query_;
  std::optional<std::string> revealTarget_;
  int pageCounter_ = 0;
  std::optional<SettingsSection> compactPage_;
  bool openInitialInCompact_;
  bool compact_ = false;
  bool layoutBuilt_ = false;

  Gtk::Box* root_ = nullptr;
  Gtk::Box* menu_ = nullptr;        // wide: the left column's menu
  Gtk::Stack* content_ = nullptr;   // the page, the results, or (compact) the menu
  Gtk::Box* pageSlot_ = nullptr;    // holds the page under its header
  Gtk::Box* resultsSlot_ = nullptr;
  Gtk::Box* menuSlot_ = nullptr;    // compact
  Gtk::Box* topBar_ = nullptr;      // compact
  Gtk::Box* searchSlot_ = nullptr;  // compact: holds the search field on the menu
  ui::SearchBox* search_ = nullptr;
  Gtk::Widget* page_ = nullptr;
  std::pair<SettingsSection, int> pageKey_{SettingsSection::general, -1};
};

// The modal window around the panel over parent, sized by parent's size and following it.
class SettingsWindow : public ui::SelfClosingWindow {
 public:
  SettingsWindow(Gtk::Window* parent, SettingsSection initialSection, Scope* scope,
                 std::optional<SettingsPageFactory> pages = std::nullopt);
  ~SettingsWindow() override;
  SettingsPanel& panel() { return *panel_; }
  // The window's size for a main window of width x height.
  static std::pair<int, int> sizeFor(int width, int height);

 protected:
  void dismiss() override;

 private:
  void follow(int width, int height);
  std::unique_ptr<Scope> ownScope_;  // when opened outside any scope
  SettingsPanel* panel_ = nullptr;
  sigc::connection following_;
};

}  // namespace qv::settings
