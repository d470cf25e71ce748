// The quick-reply manager, 980 px wide: the header with the count, search and "Thêm mẫu"; the
// categories on the left, the matching templates in the middle, and the editor pane or its
// placeholder on the right. An empty company can create the ten starter templates from here.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/chat/messages/messages_quick_replies.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::ui {
class SearchBox;
}

namespace qv::chat {

class QuickReplyEditor;

// What the dialog shows; it lives while the dialog is open and starts with nothing chosen.
class QuickReplyManagerBody : public View {
 public:
  // onClose runs on the header's close button.
  explicit QuickReplyManagerBody(std::function<void()> onClose);
  ~QuickReplyManagerBody() override;

  void chooseCategory(std::optional<std::string> category);
  void selectTemplate(const std::string& id);
  // "Thêm mẫu": a new template, preset to the chosen category.
  void startCreating();
  // Creates the ten starters, then tells how many were made.
  void addStarterTemplates();

  bool creating() const { return creating_; }
  bool starting() const { return starting_; }
  const std::optional<std::string>& selectedId() const { return selectedId_; }
  // The editor shown now, or none (the placeholder).
  QuickReplyEditor* editor() const { return editor_; }
  ui::SearchBox& search() const { return *search_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildHeader(std::size_t total);
  Gtk::Widget* buildCategories(const QuickReplyCatalog& catalog);
  Gtk::Widget* buildTemplates(const QuickReplyCatalog& catalog);
  Gtk::Widget* buildEmptyState(bool anyTemplate);
  Gtk::Widget* buildPane(const QuickReplyCatalog& catalog);

  std::function<void()> onClose_;
  std::optional<std::string> category_;
  std::optional<std::string> selectedId_;
  bool creating_ = false;
  bool starting_ = false;
  ui::SearchBox* search_ = nullptr;
  QuickReplyEditor* editor_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class QuickReplyManagerDialog : public ui::SelfClosingWindow {
 public:
  // Reads the templates, the store and the signed-in user from scope.
  QuickReplyManagerDialog(Gtk::Window* parent, Scope& scope);
  QuickReplyManagerBody& body() { return *body_; }
  void close() { dismiss(); }

 protected:
  void dismiss() override { finishWith([] {}); }

 private:
  QuickReplyManagerBody* body_ = nullptr;
};

// Opens the manager over the window of context (a widget inside a view with an account scope).
void showQuickRepliesManager(Gtk::Widget& context);

}  // namespace qv::chat
