// The image viewer over library files: the top bar (position, name and size, open with another
// program, save, close), one page per file built when first shown, the arrows at the sides and,
// for two files or more, the strip of thumbnails. Right and Left page, Escape closes, and so
// does a click on the dark space around the picture.
#pragma once

#include <gtkmm/box.h>
#include <sigc++/connection.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_viewer_controls.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
class ScrolledWindow;
class Stack;
class Widget;
class Window;
}  // namespace Gtk

namespace qv::ui {
class SideShift;
}

namespace qv::documents {

class DocumentImagePage;

class AttachmentViewer : public Gtk::Box {
 public:
  static constexpr std::int64_t kPageMs = 220;
  static constexpr std::int64_t kStripScrollMs = 200;
  static constexpr int kTopButtonPx = 36;
  static constexpr int kSideButtonPx = 40;
  static constexpr int kStripHeight = 76;

  AttachmentViewer(Scope& scope, std::vector<Json> files, std::size_t start, std::function<void()> close);
  ~AttachmentViewer() override;

  int index() const { return index_; }
  int count() const { return static_cast<int>(files_.size()); }
  // The page on screen.
  DocumentImagePage* currentPage() const;
  Gtk::ScrolledWindow* strip() const { return strip_; }
  const std::vector<ui::GalleryStripThumb*>& thumbs() const { return thumbs_; }
  // Pages to file i (animated); nothing outside the list.
  void goTo(int i);
  // Right, Left and Escape; false for every other key.
  bool handleKey(guint keyval);

 private:
  Gtk::Widget* buildTopBar();
  Gtk::Widget* buildPages();
  Gtk::Widget* buildStrip();
  void showPage(int i, int from);
  void pageShown(int i);
  void refresh();
  void centreStrip();
  void runFileAction(bool save);
  void close();

  Scope* scope_;
  std::vector<Json> files_;
  int index_ = 0;
  std::function<void()> close_;
  Gtk::Label* position_ = nullptr;
  Gtk::Label* fileLine_ = nullptr;
  ui::ViewerIconButton* previous_ = nullptr;
  ui::ViewerIconButton* next_ = nullptr;
  Gtk::Stack* stack_ = nullptr;
  ui::SideShift* track_ = nullptr;  // holds the stack; shifted while a page turns
  std::map<int, DocumentImagePage*> pages_;
  Gtk::ScrolledWindow* strip_ = nullptr;
  std::vector<ui::GalleryStripThumb*> thumbs_;
  ui::Animation stripScroll_;
  ui::Animation pageTurn_;
  bool pressedOnMargin_ = false;
  sigc::connection firstFrame_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The viewer's window over context's window, as showImageViewer opens it; none when there is
// nothing to show.
Gtk::Window* openImageViewerWindow(Gtk::Widget& context, Scope& scope, std::vector<Json> files, std::size_t start,
                                   std::function<void()> done);
// The viewer inside such a window.
AttachmentViewer* imageViewerOf(Gtk::Window& window);

}  // namespace qv::documents
