// The editor pane of the quick-reply manager: title, shortcut (with its clash line), category
// chips, content with its character count and preview, the public switch, and the footer that
// saves, cancels or deletes. A template someone else created is shown read-only.
#pragma once

#include <gtkmm/entry.h>
#include <gtkmm/textbuffer.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/chat/messages/messages_quick_replies.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class Button;
}

namespace qv::chat {

// What the manager gives the editor; it may give fresh values on every rebuild.
struct QuickReplyEditorSetup {
  std::optional<QuickReply> reply;  // none when creating
  std::vector<QuickReplyCategory> categories;
  std::optional<std::string> defaultCategory;
  std::set<std::string> takenShortcuts;  // lower case, of every other template
  bool editable = true;
  std::function<void()> onSaved, onDeleted, onCancel;
};

class QuickReplyEditor : public View {
 public:
  explicit QuickReplyEditor(QuickReplyEditorSetup setup);
  ~QuickReplyEditor() override;
  // New values from the manager (a fresh copy from the cache); what was typed stays.
  void update(QuickReplyEditorSetup setup);

  // The main button: checks, then creates or updates through the store.
  void save();
  // "Xoá mẫu": asks, then deletes through the store.
  void confirmDelete();

  bool saving() const { return saving_; }
  const std::optional<std::string>& error() const { return error_; }
  const std::string& category() const { return category_; }
  Gtk::Entry& titleField() { return title_; }
  Gtk::Entry& shortcutField() { return shortcut_; }
  Glib::RefPtr<Gtk::TextBuffer> content() const { return content_; }

 protected:
  Gtk::Widget* build() override;

 private:
  bool creating() const { return !setup_.reply; }
  std::string contentText() const;
  Gtk::Widget* buildFields();
  Gtk::Widget* buildCategories();
  Gtk::Widget* buildContent();
  Gtk::Widget* buildPublicBox();
  Gtk::Widget* buildFooter();
  void fail(const server::Outcome& answer);

  QuickReplyEditorSetup setup_;
  Gtk::Entry title_;
  Gtk::Entry shortcut_;
  Glib::RefPtr<Gtk::TextBuffer> content_;
  std::string category_;
  bool isPublic_ = false;
  bool saving_ = false;
  std::optional<std::string> error_;
  // Cleared when the editor goes, so late answers show nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::chat
