// The media viewer: a window over the main window, black at 92 %, showing one picture or video
// of a conversation at a time with the others as pages and a thumbnail strip. It follows the
// conversation's gallery in the local store; arrows and the strip page, Escape closes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/store/store_daos.h"
#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_side_shift.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class ScrolledWindow;
class Stack;
}  // namespace Gtk

namespace qv::ui {
class GalleryStripThumb;
class ViewerIconButton;
}  // namespace qv::ui

namespace qv::chat {

using ui::GalleryStripThumb;
using ui::ViewerIconButton;
class MediaViewerPage;

class MediaViewer : public View {
 public:
  static constexpr std::int64_t kPageMs = 220;
  static constexpr std::int64_t kStripScrollMs = 200;

  MediaViewer(store::AttachmentRow clicked, std::function<void()> close);
  ~MediaViewer() override;

  const std::vector<store::GalleryItem>& items() const { return items_; }
  int current() const { return current_; }
  bool ready() const { return ready_; }
  // The page on screen, or none while the gallery loads.
  MediaViewerPage* currentPage() const;
  // How far the pages sit from their place while one turns, as a share of the width (0 at rest).
  double pageShift() const;
  // Pages to item i (animated); nothing outside the list or before the gallery came.
  void goTo(int i);
  // Right, Left and Escape; false for any other key.
  bool handleKey(guint keyval);

 protected:
  Gtk::Widget* build() override;

 private:
  void takeGallery(const std::vector<store::GalleryItem>& gallery);
  void pageChanged(int i);
  void showPage(int i, bool animate, int from);
  void centreStrip();
  void prefetchAround(int i);
  Gtk::Widget* buildTopBar(const store::AttachmentRow& live, std::int64_t time);
  Gtk::Widget* buildStrip();
  ViewerIconButton& button(const std::string& key, char32_t glyph, const std::string& tooltip, int size);

  store::AttachmentRow clicked_;
  std::function<void()> close_;
  std::vector<store::GalleryItem> items_;
  int current_ = 0;
  bool ready_ = false;
  Gtk::Stack* stack_ = nullptr;
  ui::SideShift* track_ = nullptr;  // holds the stack; shifted while a page turns
  std::map<std::string, MediaViewerPage*> pages_;
  Gtk::ScrolledWindow* strip_ = nullptr;
  std::vector<GalleryStripThumb*> thumbs_;
  std::string stripIds_;
  ui::Animation stripScroll_;  // the strip's offset while it moves
  ui::Animation pageTurn_;     // the turning page's shift as a share of the width
  double sideways_ = 0;  // accumulated horizontal scrolling
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Opens the viewer over context's window at attachment; closed runs once it is closed. Nothing
// opens without an account scope around context.
void showMediaViewer(Gtk::Widget& context, const store::AttachmentRow& attachment, std::function<void()> closed = {});

}  // namespace qv::chat
