// The last look at files before they go into a conversation: pictures as tiles, other files as
// rows with their badge and size, each removable, and a caption. It sends nothing: it answers
// the files left and the trimmed caption, or none when closed without sending.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/overlay.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_image_cache.h"

namespace qv::ui {
class NoteField;
}

namespace qv::chat {

struct SendAttachmentsResult {
  std::string caption;  // trimmed, possibly empty
  std::vector<std::string> files;
  bool operator==(const SendAttachmentsResult&) const = default;
};

// "Gửi N ảnh" when every path is a picture (also for none), "Gửi N tệp" when every one is a file,
// else the translated "Gửi {count} mục".
std::string sendAttachmentsTitle(const std::vector<std::string>& paths);

// A picture of the dialog, decoded at its size (never up), cropped to fill size x size, or for
// the single large tile as tall as its proportions ask; a round button in its corner removes it.
class SendPreviewImageTile : public Gtk::Overlay {
 public:
  static constexpr int kSingleSize = 516;
  SendPreviewImageTile(std::string path, int size, std::function<void()> onRemove);

 private:
  class Canvas;
  std::string path_;
  int size_;
  ImageCache::Image picture_;
  bool failed_ = false;
  Canvas* canvas_;
};

// A plain box, not a view: it reads no holder, so it needs no scope, and rebuilds itself.
class SendAttachmentsBody : public Gtk::Box {
 public:
  using Done = std::function<void(std::optional<SendAttachmentsResult>)>;
  // windowHeight: the height of the window under the dialog, which the dialog keeps 40 px from.
  SendAttachmentsBody(std::vector<std::string> files, std::optional<std::string> title, Done done,
                      int windowHeight = 720);
  ~SendAttachmentsBody() override;

  const std::vector<std::string>& items() const { return items_; }
  void remove(const std::string& path);
  // Answers the files and the caption; nothing while no file is left.
  void send();
  ui::NoteField* captionField() const { return caption_; }

 private:
  void rebuild();
  Gtk::Widget* header();
  Gtk::Widget* fileRow(const std::string& path);

  std::vector<std::string> items_;
  std::optional<std::string> title_;
  Done done_;
  ui::NoteField* caption_ = nullptr;
  Gtk::Box* column_ = nullptr;
  int windowHeight_;
  // Replaced at every build: answers for an older build's labels find it gone.
  std::shared_ptr<int> build_;
  std::map<std::string, std::string> sizes_;  // path -> size text last read
};

class SendAttachmentsDialog : public ui::AnswerDialog<std::optional<SendAttachmentsResult>> {
 public:
  SendAttachmentsDialog(Gtk::Window* parent, std::vector<std::string> files, std::optional<std::string> title,
                        Done done);
  ~SendAttachmentsDialog() override;
  SendAttachmentsBody& body() { return *body_; }

 protected:
  // Enter without a modifier sends from anywhere; Shift+Enter and keys of a composing input
  // method are left to the caption.
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  SendAttachmentsBody* body_;
};

// Opens the dialog over the window of context.
SendAttachmentsDialog* showSendAttachmentsDialog(Gtk::Widget& context, std::vector<std::string> files,
                                                 std::optional<std::string> title,
                                                 SendAttachmentsDialog::Done done);

}  // namespace qv::chat
