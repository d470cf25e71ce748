/*
 * Shows a list of library files as full-size pages with side arrows, a thumbnail strip and a row
 * of file actions. An arrow, a key or a thumbnail ends in goTo(), which moves index_, has
 * showPage() build or reuse the page and slide it in, and then lets pageShown() bring the labels,
 * arrows and strip into line and ask for the neighbours' previews. index_ is the one record of the
 * current file. Work that finishes later holds alive_ weakly, so it is dropped once the viewer is
 * gone. openImageViewerWindow() wraps the viewer in a window of its own, whose dismissal is the
 * viewer's close action.
 */
#include "app/documents/files/documents_files_viewer.h"

#include <glibmm/main.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <algorithm>

#include "app/core/core_translate.h"
#include "app/documents/documents_files.h"
#include "app/documents/files/documents_files_image_page.h"
#include "app/documents/files/documents_files_names.h"
#include "app/documents/files/documents_files_transfer.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_fitted_picture.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_side_shift.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;

namespace {

constexpr ui::AppColor kWhite = ui::status::white;
// buildStrip() packs the tiles with no spacing, so one tile's extent is also the step to the next.
// Spacing added there has to be added here too, or centreStrip() drifts further off with each
// index.
constexpr int kStripSlot = ui::GalleryStripThumb::kExtent;

// After the current frame (the strip has its width, the page its place).
void afterFrame(const std::shared_ptr<bool>& alive, std::function<void()> run) {
  // The idle call is not tied to any widget and may come after the viewer is destroyed. Only a
  // weak copy is kept, because a strong one would hold the flag alive and the check would always
  // pass.
  std::weak_ptr<bool> weak = alive;
  Glib::signal_idle().connect_once([weak, run = std::move(run)] {
    if (!weak.expired()) run();
  });
}

// Gives "a.jpg  ·  2 MB", or the bare name when the file has no size text.
std::string fileLineOf(const Json& file) {
  std::string line = jsonText(file, "name");
  const std::string size = jsonText(file, "size_text");
  if (!size.empty()) line += "  ·  " + size;
  return line;
}

// The strip tile's picture: the file's thumbnail when the server has one, else nothing is asked.
ui::GalleryStripThumb::Loader stripLoader(Scope& scope, const Json& file) {
  // An empty loader is the sign that there is no thumbnail to ask for.
  if (!hasServerThumbnail(file)) return nullptr;
  Scope* scopePtr = &scope;
  // The loader runs later than this call, so it keeps its own copy of file. The scope is kept as a
  // plain pointer and has to outlive the tiles.
  return [scopePtr, file](int width, std::function<void(const ImageCache::Image&)> shown) {
    loadFileThumbnail(*scopePtr, file, [width, shown = std::move(shown)](std::optional<std::string> path) {
      if (!path) return;
      // The width is part of the first argument, so one thumbnail asked for at 64 and at 128 gives
      // two different names, a.jpg@64 and a.jpg@128.
      ui::loadPictureAtWidth(*path + "@" + std::to_string(width), *path, width,
                             [shown](const ImageCache::Image& image, bool) { shown(image); });
    });
  };
}

}  // namespace

// files must hold at least one entry, since showPage() and refresh() read files_[index_] straight
// away. A start past the end is brought back to the last file: with 3 files, start 9 gives index_
// 2.
AttachmentViewer::AttachmentViewer(Scope& scope, std::vector<Json> files, std::size_t start,
                                   std::function<void()> close)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      scope_(&scope),
      files_(std::move(files)),
      index_(static_cast<int>(std::min(start, files_.empty() ? 0 : files_.size() - 1))),
      close_(std::move(close)),
      stripScroll_(*this, [this] {
        // strip_ stays null when there is a single file.
        if (strip_) strip_->get_hadjustment()->set_value(stripScroll_.value());
      }),
      pageTurn_(*this, [this] {
        if (track_) track_->setShift(pageTurn_.value());
      }) {
  set_hexpand(true);
  set_vexpand(true);
  pack_start(*buildTopBar(), false, false);
  pack_start(*buildPages(), true, true);
  // The order matters: showPage() needs the stack and track made by buildPages(), and refresh()
  // needs the labels and arrows of both builders.
  if (count() >= 2) pack_start(*buildStrip(), false, false);
  // Equal arguments mean there is no page to come from, so the first page appears without a slide.
  showPage(index_, index_);
  refresh();
  show_all();
  // After the first frame (the strip laid out) the page counts as shown like any other: strip
  // centred, neighbours asked for.
  firstFrame_ = signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>&) {
    // Disconnecting here makes this run for one frame only; returning false lets the normal
    // drawing go on.
    firstFrame_.disconnect();
    // index_ is read when the idle call runs, so a page turned in the meantime is the one that
    // counts.
    afterFrame(alive_, [this] { pageShown(index_); });
    return false;
  });
}

AttachmentViewer::~AttachmentViewer() { *alive_ = false; }

// Null when no page has been built for index_. The stack owns the pages; pages_ only finds them by
// index.
DocumentImagePage* AttachmentViewer::currentPage() const {
  auto it = pages_.find(index_);
  return it == pages_.end() ? nullptr : it->second;
}

Gtk::Widget* AttachmentViewer::buildTopBar() {
  auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  bar->set_margin_start(16);
  bar->set_margin_end(16);
  bar->set_margin_top(12);
  bar->set_margin_bottom(8);
  // This label and the file line start empty and get their text from refresh() at every page
  // change.
  position_ = ui::makeColouredText("", 14, 500, kWhite);
  bar->pack_start(*position_, false, false);
  fileLine_ = ui::makeColouredText("", 14, 400, kWhite.withOpacity(0.65));
  fileLine_->set_margin_start(12);
  fileLine_->set_margin_end(12);
  fileLine_->set_xalign(0);
  bar->pack_start(*fileLine_, true, true);
  auto add = [bar](char32_t glyph, const std::string& label, std::function<void()> action) {
    auto* button = Gtk::make_managed<ui::ViewerIconButton>(glyph, label, std::move(action), kTopButtonPx);
    button->set_margin_start(8);
    bar->pack_start(*button, false, false);
  };
  add(ui::glyph::openFile, translateText("Mở bằng ứng dụng khác"), [this] { runFileAction(false); });
  add(ui::glyph::download, translateText("Tải về"), [this] { runFileAction(true); });
  add(ui::glyph::close, translateText("Đóng (Esc)"), [this] { close(); });
  return bar;
}

Gtk::Widget* AttachmentViewer::buildPages() {
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  auto* events = Gtk::make_managed<Gtk::EventBox>();
  events->set_visible_window(false);
  // An event box without a visible window still receives button events, provided they are asked
  // for here.
  events->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  // The turn runs on the application's clock, so the page is where the clock says.
  stack_ = Gtk::make_managed<Gtk::Stack>();
  stack_->set_hexpand(true);
  stack_->set_vexpand(true);
  // The stack swaps its children at once; the movement comes from track_, which shifts the stack
  // as a whole.
  stack_->set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
  // The stack's own window covers the pages' margins: it must take the clicks there for them
  // to reach the margin handler below.
  stack_->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  track_ = Gtk::make_managed<ui::SideShift>();
  track_->set_hexpand(true);
  track_->set_vexpand(true);
  track_->add(*stack_);
  events->add(*track_);
  // A press and its release both on the dark space around the picture close the viewer; a drag
  // that pans the picture never does.
  auto onMargin = [this](GdkEventButton* e) {
    DocumentImagePage* page = currentPage();
    // With no page on screen there is no picture to hit, so the whole area counts as margin.
    if (!page || !page->get_mapped()) return true;
    Gtk::Widget* under = nullptr;
    gpointer data = nullptr;
    // GTK stores the widget that owns a GDK window as that window's user data. The event's
    // coordinates belong to that window, so the owner is needed to convert them to the page's.
    gdk_window_get_user_data(e->window, &data);
    under = data ? Glib::wrap(GTK_WIDGET(data)) : nullptr;
    if (!under) return false;
    int x = 0;
    int y = 0;
    // Coordinates that cannot be converted to the page's count as margin.
    if (!under->translate_coordinates(*page, static_cast<int>(e->x), static_cast<int>(e->y), x, y)) return true;
    return !page->showsSomethingAt(x, y);
  };
  events->signal_button_press_event().connect([this, onMargin](GdkEventButton* e) {
    // GDK sends an extra GDK_2BUTTON_PRESS for a double click. It is passed over, so
    // pressedOnMargin_ keeps what the plain press found.
    if (e->button != 1 || e->type != GDK_BUTTON_PRESS) return false;
    pressedOnMargin_ = onMargin(e);
    return pressedOnMargin_;
  });
  events->signal_button_release_event().connect([this, onMargin](GdkEventButton* e) {
    if (e->button != 1 || !pressedOnMargin_) return false;
    // Cleared before close(), which runs the owner's callback; after that call the handler touches
    // no member.
    pressedOnMargin_ = false;
    if (onMargin(e)) close();
    return true;
  });
  overlay->add(*events);
  // Both arrows are made without an action. refresh() supplies it, as it depends on where index_
  // stands in the list.
  previous_ = Gtk::make_managed<ui::ViewerIconButton>(ui::glyph::chevronLeft, translateText("Ảnh trước (←)"), nullptr,
                                                      kSideButtonPx);
  previous_->set_halign(Gtk::ALIGN_START);
  previous_->set_margin_start(16);
  next_ = Gtk::make_managed<ui::ViewerIconButton>(ui::glyph::chevronRight, translateText("Ảnh sau (→)"), nullptr,
                                                  kSideButtonPx);
  next_->set_halign(Gtk::ALIGN_END);
  next_->set_margin_end(16);
  overlay->add_overlay(*previous_);
  overlay->add_overlay(*next_);
  return overlay;
}

Gtk::Widget* AttachmentViewer::buildStrip() {
  strip_ = Gtk::make_managed<Gtk::ScrolledWindow>();
  // POLICY_EXTERNAL draws no scrollbar yet lets the row be wider than the strip, so the adjustment
  // can still move it.
  strip_->set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_NEVER);
  strip_->set_size_request(-1, kStripHeight);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  row->set_margin_start(16);
  row->set_margin_end(16);
  row->set_margin_top(10);
  row->set_margin_bottom(10);
  for (int i = 0; i < count(); ++i) {
    auto* thumb = Gtk::make_managed<ui::GalleryStripThumb>(jsonText(files_[i], "name"), false,
                                                           stripLoader(*scope_, files_[i]), [this, i] { goTo(i); });
    thumbs_.push_back(thumb);
    row->pack_start(*thumb, false, false);
  }
  strip_->add(*row);
  return strip_;
}

// Pages are stack children named by their index. Each is built on its first visit and kept, so
// returning to a file shows the same widget again.
void AttachmentViewer::showPage(int i, int from) {
  const std::string name = std::to_string(i);
  if (!pages_.count(i)) {
    auto* page = Gtk::make_managed<DocumentImagePage>(*scope_, files_[i]);
    stack_->add(*page, name);
    page->show_all();
    pages_[i] = page;
  }
  stack_->set_visible_child(name, Gtk::STACK_TRANSITION_TYPE_NONE);
  if (i == from) return;
  // The new page comes in from the side of its place in the list.
  pageTurn_.set(i > from ? 1 : -1);
  pageTurn_.animateTo(0, kPageMs, ui::Curve::easeOutCubic());
}

void AttachmentViewer::goTo(int i) {
  // Out-of-range indexes are ignored here, so callers can pass index_ - 1 or index_ + 1 unchecked.
  if (i < 0 || i >= count() || i == index_) return;
  const int from = index_;
  index_ = i;
  showPage(i, from);
  pageShown(i);
}

void AttachmentViewer::pageShown(int i) {
  index_ = i;
  refresh();
  centreStrip();
  // The neighbours' previews, so they are usually there when the user pages on.
  for (int n : {i - 1, i + 1}) {
    if (n >= 0 && n < count()) loadFilePreview(*scope_, files_[n], [](FetchedFile) {});
  }
}

void AttachmentViewer::refresh() {
  // index_ counts from 0 and the label from 1, so index_ 2 of 7 files reads "3 / 7".
  position_->set_text(std::to_string(index_ + 1) + " / " + std::to_string(count()));
  fileLine_->set_text(fileLineOf(files_[index_]));
  // The action reads index_ when pressed, not when set. At the first file the arrow gets none, and
  // likewise the next arrow at the last.
  previous_->setAction(index_ >= 1 ? std::function<void()>([this] { goTo(index_ - 1); }) : nullptr);
  next_->setAction(index_ < count() - 1 ? std::function<void()>([this] { goTo(index_ + 1); }) : nullptr);
  for (std::size_t n = 0; n < thumbs_.size(); ++n) thumbs_[n]->setSelected(static_cast<int>(n) == index_);
}

void AttachmentViewer::centreStrip() {
  // Before the strip is mapped its width means nothing, so the call does nothing; the
  // constructor's idle call makes up for it.
  if (!strip_ || !strip_->get_mapped()) return;
  auto adjustment = strip_->get_hadjustment();
  const double width = strip_->get_allocated_width();
  // Never below 0, even when the row is narrower than the strip, because std::clamp needs its
  // upper bound to be at least the lower.
  const double maxOffset = std::max(0.0, adjustment->get_upper() - adjustment->get_page_size());
  // For example, with slots of 60, a strip 400 wide and index_ 5, the target is 300 - 200 + 30 =
  // 130. At index_ 0 it would be -170 and is held at 0.
  const double target = std::clamp(index_ * double(kStripSlot) - width / 2 + kStripSlot / 2.0, 0.0, maxOffset);
  // The run starts from where the strip really is, which may differ from the animation's last
  // value if the user scrolled it.
  stripScroll_.set(adjustment->get_value());
  stripScroll_.animateTo(target, kStripScrollMs, ui::Curve::easeOut());
}

void AttachmentViewer::runFileAction(bool save) {
  std::weak_ptr<bool> alive = alive_;
  auto report = [this, alive, save](std::optional<std::string> error) {
    // The viewer may be closed before the file arrives, and this must not be touched then.
    if (alive.expired()) return;
    if (error) {
      ui::showSnack(*this, *error);
    } else if (save) {
      ui::showSnack(*this, translateText("Đã lưu vào thư mục Tải về"));
    }
  };
  const Json& file = files_[index_];
  if (save) {
    saveDocumentFile(*scope_, file, report);
  } else {
    openDocumentFile(*scope_, file, report);
  }
}

void AttachmentViewer::close() {
  if (close_) close_();
}

bool AttachmentViewer::handleKey(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Right:
      goTo(index_ + 1);
      // The key counts as handled even at the end of the list, where goTo() does nothing.
      return true;
    case GDK_KEY_Left:
      goTo(index_ - 1);
      return true;
    case GDK_KEY_Escape:
      close();
      return true;
    default:
      return false;
  }
}

namespace {

class ImageViewerWindow : public ui::DarkLayerWindow {
 public:
  ImageViewerWindow(Gtk::Window* parent, Scope& scope, std::vector<Json> files, std::size_t start,
                    std::function<void()> done)
      : DarkLayerWindow(parent, translateText("Xem ảnh"), std::move(done)) {
    // Its own host, so the actions' messages show over the viewer rather than behind it.
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    viewer_ = Gtk::make_managed<AttachmentViewer>(scope, std::move(files), start, [this] { dismiss(); });
    host->add(*viewer_);
    // Comes after viewer_ is set, since the key handler goes through that pointer. The host holds
    // the widget itself.
    showContent(*host, [this](guint keyval) { return viewer_->handleKey(keyval); });
  }

  AttachmentViewer& viewer() { return *viewer_; }

 private:
  AttachmentViewer* viewer_ = nullptr;
};

}  // namespace

Gtk::Window* openImageViewerWindow(Gtk::Widget& context, Scope& scope, std::vector<Json> files, std::size_t start,
                                   std::function<void()> done) {
  if (files.empty() || scope.disposed()) {
    // done also runs when no window opens, so a caller waiting for it is not left hanging.
    if (done) done();
    return nullptr;
  }
  // For a widget outside any window get_toplevel() gives no Gtk::Window, and the viewer is then
  // opened with a null parent.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  return new ImageViewerWindow(parent, scope, std::move(files), start, std::move(done));
}

AttachmentViewer* imageViewerOf(Gtk::Window& window) {
  auto* viewer = dynamic_cast<ImageViewerWindow*>(&window);
  // Null for a window of another class.
  return viewer ? &viewer->viewer() : nullptr;
}

void showImageViewer(Gtk::Widget& context, Scope& scope, std::vector<Json> files, std::size_t start,
                     std::function<void()> done) {
  openImageViewerWindow(context, scope, std::move(files), start, std::move(done));
}

}  // namespace qv::documents
