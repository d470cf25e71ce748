// The editor host's side tabs: "AI", which opens the AI command bar in the host's tool panel, and
// "SEO" for editors given an SEO meta. The items go to RichEditorOptions::extraItems, the panel to
// its toolPanel.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/ai/assist/document/assist_seo_meta.h"
#include "app/ai/assist/editor/assist_editor_command_state.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"
#include "app/ui_kit/ui_kit_seo_widgets.h"

namespace qv {
class Scope;
}

namespace qv::ai {

struct EditorSideTabsOptions {
  editor::RichEditorController* controller = nullptr;
  ui::RichEditorTheme theme;
  bool aiCommands = true;
  // None: no "SEO" tab.
  SeoMetaController* seo = nullptr;
  std::function<void()> openSeoCheck;
  std::function<std::string()> documentName;
  // "Viết cả bài…"; none disables it.
  std::function<void()> writeWhole;
  EditorAiServices services;
};

struct EditorSideTabs {
  std::vector<ui::RichToolbarItem> items;
  Gtk::Widget* panel = nullptr;
};

EditorSideTabs buildEditorSideTabs(EditorSideTabsOptions options);

// "Viết cả bài…" through the account around anchor: the field writer over the controller's whole
// article and, when seo is given, its SEO title, description and keywords, written by
// "page_content" with the company's active AIs to choose from.
std::function<void()> accountFieldWriter(Gtk::Widget& anchor, editor::RichEditorController& controller,
                                         SeoMetaController* seo, std::function<std::string()> pageTitle);

// The bar's services through the account around widget at each use: its AI entries, the writing
// choice it remembers and runAiJobForProvider with its API client.
EditorAiServices accountEditorAiServices(Gtk::Widget& widget);

}  // namespace qv::ai
