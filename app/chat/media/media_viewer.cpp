/*
 * Shows the pictures of a conversation one at a time over a dark layer, with a top bar, arrows and
 * a strip of thumbnails. build() watches the gallery and hands it to takeGallery, which settles
 * items_ and current_, the state the other parts read. Arrows, keys, thumbnails and sideways
 * scrolling all go through goTo, which shows the page at once and then marks the view dirty so
 * that the bar, arrows and strip follow. Pages stay in a stack under their attachment id, and the
 * stack survives rebuilds. showMediaViewer opens the window and needs a live Scope around the
 * calling widget.
 */
#include "app/chat/media/media_viewer.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <algorithm>

#include "app/chat/media/media_file_tile.h"
#include "app/chat/media/media_gallery.h"
#include "app/chat/media/media_picture_load.h"
#include "app/chat/media/media_store.h"
#include "app/chat/media/media_viewer_controls.h"
#include "app/chat/media/media_viewer_page.h"
#include "app/core/core_calendar.h"
#include "app/core/core_clock_text.h"
#include "app/core/core_desktop_open.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_side_shift.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::chat {

using core::translateText;
using store::AttachmentRow;
using store::AttachmentState;
using store::GalleryItem;
using store::MediaVariant;

namespace {

constexpr ui::AppColor kWhite = ui::status::white;
constexpr int kTopButtonPx = 36;
constexpr int kStripHeight = 76;
constexpr double kSidewaysStep = 1.5;  // smooth-scroll units that turn one page

// After the current frame (the strip has its width, the page its place).
void afterFrame(const std::shared_ptr<bool>& alive, std::function<void()> run) {
  // Only a weak pointer is kept, so run, which uses the viewer, is skipped if the viewer went away
  // before the idle call.
  std::weak_ptr<bool> weak = alive;
  Glib::signal_idle().connect_once([weak, run = std::move(run)] {
    if (!weak.expired()) run();
  });
}

std::string itemTimeText(std::int64_t ms) {
  return core::clockText(ms) + " · " + core::dateText(core::TimeZone::local().dateOf(ms));
}

}  // namespace

MediaViewer::MediaViewer(AttachmentRow clicked, std::function<void()> close)
    : clicked_(std::move(clicked)), close_(std::move(close)), stripScroll_(*this, [this] {
        // strip_ is null while there is no strip, as with a single item, yet the animation may
        // still tick.
        if (strip_) strip_->get_hadjustment()->set_value(stripScroll_.value());
      }),
      pageTurn_(*this, [this] {
        if (track_) track_->setShift(pageTurn_.value());
      }) {
  set_hexpand(true);
  set_vexpand(true);
}

MediaViewer::~MediaViewer() { *alive_ = false; }

double MediaViewer::pageShift() const { return track_ ? track_->shift() : 0; }

// Null until the first gallery has been taken, and also when the current item has no page yet,
// since showPage makes pages on demand.
MediaViewerPage* MediaViewer::currentPage() const {
  if (!ready_ || items_.empty()) return nullptr;
  auto it = pages_.find(items_[current_].attachment.id);
  return it == pages_.end() ? nullptr : it->second;
}

void MediaViewer::takeGallery(const std::vector<GalleryItem>& gallery) {
  if (!ready_) {
    // An empty gallery still shows the clicked attachment, as the only item; its time is then the
    // last access, or 0, which the top bar leaves out.
    items_ = gallery.empty() ? std::vector<GalleryItem>{GalleryItem{clicked_, clicked_.lastAccessAt.value_or(0)}} : gallery;
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [this](const GalleryItem& item) { return item.attachment.id == clicked_.id; });
    // With items a, b, c and c clicked, current_ becomes 2; a clicked attachment that is not in
    // the gallery opens the first item.
    current_ = found == items_.end() ? 0 : static_cast<int>(found - items_.begin());
    ready_ = true;
    // This runs inside build(), so the step that marks the view dirty and measures the strip is
    // put off until the widgets are in place.
    afterFrame(alive_, [this] { pageChanged(current_); });
    return;
  }
  if (gallery.size() == items_.size()) return;  // the pages follow their own rows
  // The place is kept by id, not by index: with b shown in a, b, c, a gallery of n, a, b, c moves
  // current_ from 1 to 2 and the same picture stays.
  const std::string shown = items_.empty() ? std::string() : items_[current_].attachment.id;
  items_ = gallery;
  const auto found = std::find_if(items_.begin(), items_.end(),
                                  [&shown](const GalleryItem& item) { return item.attachment.id == shown; });
  if (found != items_.end()) {
    current_ = static_cast<int>(found - items_.begin());
  } else {
    // The shown item is gone, so its index is kept as far as the list allows: index 2 of three
    // items becomes 1 when two are left.
    current_ = std::clamp(current_, 0, std::max(0, static_cast<int>(items_.size()) - 1));
  }
}

void MediaViewer::goTo(int i) {
  // Callers may pass current_ plus or minus one without checking the ends; a step past either end
  // does nothing.
  if (!ready_ || i < 0 || i >= static_cast<int>(items_.size()) || i == current_) return;
  const int from = current_;
  current_ = i;
  // The old index is needed to choose the side the page comes from, so it is saved before current_
  // changes.
  showPage(i, true, from);
  pageChanged(i);
}

void MediaViewer::pageChanged(int i) {
  current_ = i;
  markDirty();
  afterFrame(alive_, [this] { centreStrip(); });
  prefetchAround(i);
}

// Asks for the originals of both neighbours ahead of a page turn and ignores the results here.
// Places outside the gallery and attachments that are not images are skipped: at index 0 only item
// 1 is considered.
void MediaViewer::prefetchAround(int i) {
  auto store = scope().read(mediaStoreProvider);
  for (int n : {i - 1, i + 1}) {
    if (n < 0 || n >= static_cast<int>(items_.size())) continue;
    const AttachmentRow& a = items_[n].attachment;
    if (a.kind != store::AttachmentKind::image) continue;
    loadChatImage(store, a.id, MediaVariant::original, originalDecodeWidth(*this), [](const ImageCache::Image&, bool) {});
  }
}

// Scrolls the strip so that the middle of the current thumbnail meets the middle of the strip,
// held within the scroll range. If a thumbnail took 60 px and the strip were 600 px wide, index 10
// would give 600 - 300 + 30 = 330, while index 2 would give -150 and so 0. An unmapped strip is
// left alone.
void MediaViewer::centreStrip() {
  if (!strip_ || !strip_->get_mapped()) return;
  auto adjustment = strip_->get_hadjustment();
  const double width = strip_->get_allocated_width();
  const double maxOffset = std::max(0.0, adjustment->get_upper() - adjustment->get_page_size());
  const double target =
      std::clamp(current_ * double(GalleryStripThumb::kExtent) - width / 2 + GalleryStripThumb::kExtent / 2.0, 0.0, maxOffset);
  // Starts from where the strip really is, as it may have been scrolled by hand since the last
  // animation.
  stripScroll_.set(adjustment->get_value());
  stripScroll_.animateTo(target, kStripScrollMs, ui::Curve::easeOut());
}

// Makes the page at its first showing and reuses it later, so returning to a picture finds the
// same widget. Without animate the shift is not touched, which lets a turn already running go on
// through a rebuild.
void MediaViewer::showPage(int i, bool animate, int from) {
  if (!stack_) return;
  const AttachmentRow& a = items_[i].attachment;
  if (!pages_.count(a.id)) {
    auto* page = Gtk::make_managed<MediaViewerPage>(a);
    stack_->add(*page, a.id);
    // A stack can switch only to a child that is itself visible, so this must come before
    // set_visible_child.
    page->show();
    pages_[a.id] = page;
  }
  stack_->set_visible_child(a.id, Gtk::STACK_TRANSITION_TYPE_NONE);
  if (!animate || i == from) return;
  // The new page comes in from the side of its place in the gallery.
  pageTurn_.set(i > from ? 1 : -1);
  pageTurn_.animateTo(0, kPageMs, ui::Curve::easeOutCubic());
}

// Tells whether the key was used. The arrow keys count as used even at the ends of the gallery,
// where goTo does nothing.
bool MediaViewer::handleKey(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Right:
      goTo(current_ + 1);
      return true;
    case GDK_KEY_Left:
      goTo(current_ - 1);
      return true;
    case GDK_KEY_Escape:
      if (close_) close_();
      return true;
    default:
      return false;
  }
}

// Returns the button kept under key, making it without an action the first time. Each build
// therefore sets the action again, with the values of that build.
ViewerIconButton& MediaViewer::button(const std::string& key, char32_t glyph, const std::string& tooltip, int size) {
  return keyed<ViewerIconButton>(key, [glyph, tooltip, size] {
    return Gtk::make_managed<ViewerIconButton>(glyph, tooltip, nullptr, size);
  });
}

Gtk::Widget* MediaViewer::buildTopBar(const AttachmentRow& live, std::int64_t time) {
  auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  bar->set_margin_start(16);
  bar->set_margin_end(16);
  bar->set_margin_top(12);
  bar->set_margin_bottom(8);
  if (!items_.empty()) {
    const std::string counter = std::to_string(current_ + 1) + " / " + std::to_string(items_.size());
    bar->pack_start(*ui::makeColouredText(counter, 14, 500, kWhite), false, false);
  }
  if (time > 0) {
    auto* when = ui::makeColouredText(itemTimeText(time), 14, 400, kWhite.withOpacity(0.6));
    when->set_margin_start(12);
    bar->pack_start(*when, false, false);
  }
  // An empty box that takes the spare width and pushes the buttons to the far end.
  bar->pack_start(*Gtk::make_managed<Gtk::Box>(), true, true);
  if (live.state == AttachmentState::done && live.localPath) {
    // Copied because the actions run later, when the row passed in may no longer exist.
    const std::string path = *live.localPath;
    const std::string id = live.id;
    ViewerIconButton& open =
        button("open", ui::glyph::openFile, translateText("Mở bằng ứng dụng khác"), kTopButtonPx);
    open.setAction([path, id] { core::openFileExternally(path, [](const std::string&) {}, id); });
    open.set_margin_end(8);
    bar->pack_start(open, false, false);
    ViewerIconButton& folder = button("folder", ui::glyph::folderOpen, translateText("Hiện trong thư mục"), kTopButtonPx);
    folder.setAction([path] { openInDesktop(path); });
    folder.set_margin_end(8);
    bar->pack_start(folder, false, false);
  }
  ViewerIconButton& close = button("close", ui::glyph::close, translateText("Đóng (Esc)"), kTopButtonPx);
  close.setAction([this] {
    if (close_) close_();
  });
  bar->pack_start(close, false, false);
  return bar;
}

// Refills the strip only when the joined ids differ from the last ones, such as "a|b|" becoming
// "a|b|c|"; otherwise the thumbnails and the scroll position stay. The selection is set at every
// build, as current_ changes without the ids changing.
Gtk::Widget* MediaViewer::buildStrip() {
  std::string ids;
  for (const GalleryItem& item : items_) ids += item.attachment.id + "|";
  auto& strip = keyed<Gtk::ScrolledWindow>("strip");
  strip_ = &strip;
  if (ids != stripIds_) {
    stripIds_ = ids;
    // EXTERNAL shows no scroll bar yet leaves the content free to be wider than the strip;
    // centreStrip moves it through the adjustment.
    strip.set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_NEVER);
    strip.set_size_request(-1, kStripHeight);
    // A scrolled window holds one child, so the old row has to go before the new one is added.
    if (Gtk::Widget* old = strip.get_child()) gtk_widget_destroy(old->gobj());
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    row->set_margin_start(16);
    row->set_margin_end(16);
    row->set_margin_top(10);
    row->set_margin_bottom(10);
    // These pointers belong to the row just destroyed.
    thumbs_.clear();
    auto store = scope().read(mediaStoreProvider);
    for (std::size_t i = 0; i < items_.size(); ++i) {
      // The captured index stays right because a change of ids or of their order builds new
      // thumbnails.
      auto* thumb = makeAttachmentStripThumb(items_[i].attachment, store, [this, i] { goTo(static_cast<int>(i)); });
      thumbs_.push_back(thumb);
      row->pack_start(*thumb, false, false);
    }
    strip.add(*row);
  }
  for (std::size_t i = 0; i < thumbs_.size(); ++i) thumbs_[i]->setSelected(static_cast<int>(i) == current_);
  return &strip;
}

Gtk::Widget* MediaViewer::build() {
  // Taken first, because everything below reads items_ and current_. Until a gallery arrives,
  // ready_ is false and a spinner takes the place of the pages.
  if (const auto gallery = watch(galleryProvider(clicked_.conversationId))) takeGallery(*gallery);
  auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  const GalleryItem* item = ready_ && !items_.empty() ? &items_[current_] : nullptr;
  AttachmentRow live;
  // Watches the current item's own row, so the open and folder buttons can appear when its
  // download ends; the gallery's copy serves until that row is there.
  if (item) live = watch(attachmentByIdProvider(item->attachment.id)).value_or(item->attachment);
  root->pack_start(*buildTopBar(live, item ? item->messageAt : 0), false, false);

  if (!ready_) {
    stack_ = nullptr;
    track_ = nullptr;
    strip_ = nullptr;
    root->pack_start(*buildViewerSpinner(), true, true);
    root->show_all();
    return root;
  }
  // The function runs only when the area is first made, so stack_, track_ and the scroll handler
  // are set up once and the pages in the stack outlive a rebuild.
  auto& area = keyed<Gtk::Overlay>("area", [this] {
    auto* overlay = Gtk::make_managed<Gtk::Overlay>();
    auto* events = Gtk::make_managed<Gtk::EventBox>();
    events->set_visible_window(false);
    events->add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
    // The turn runs on the application's clock rather than the stack's own transition, so the
    // page on screen is where the clock says, drawn whole once the turn ends.
    stack_ = Gtk::make_managed<Gtk::Stack>();
    stack_->set_hexpand(true);
    stack_->set_vexpand(true);
    stack_->set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
    track_ = Gtk::make_managed<ui::SideShift>();
    track_->set_hexpand(true);
    track_->set_vexpand(true);
    track_->add(*stack_);
    events->add(*track_);
    // Sideways scrolling (a touchpad swipe) turns the page; the picture takes the vertical.
    events->signal_scroll_event().connect([this](GdkEventScroll* e) {
      double dx = e->direction == GDK_SCROLL_LEFT ? -kSidewaysStep : e->direction == GDK_SCROLL_RIGHT ? kSidewaysStep : 0;
      if (e->direction == GDK_SCROLL_SMOOTH) dx = e->delta_x;
      // Purely vertical scrolling is passed on unhandled.
      if (dx == 0) return false;
      sideways_ += dx;
      // Small movements add up: two of 0.8 make 1.6, which turns one page and resets the sum to 0,
      // dropping the extra 0.1. A single sideways wheel step is 1.5 and turns a page by itself.
      if (std::abs(sideways_) >= kSidewaysStep) {
        goTo(current_ + (sideways_ > 0 ? 1 : -1));
        sideways_ = 0;
      }
      return true;
    });
    overlay->add(*events);
    return overlay;
  });
  // Pages of items no longer in the gallery go.
  for (auto it = pages_.begin(); it != pages_.end();) {
    const bool kept = std::any_of(items_.begin(), items_.end(),
                                  [&it](const GalleryItem& g) { return g.attachment.id == it->first; });
    if (kept) {
      ++it;
      continue;
    }
    // Destroying the page also takes it out of the stack. The map holds a bare pointer, so its
    // entry must go at the same time.
    gtk_widget_destroy(GTK_WIDGET(it->second->gobj()));
    it = pages_.erase(it);
  }
  // Comes after the removal above, so a page replaces the shown one if that was just destroyed. No
  // turn is started here.
  showPage(current_, false, current_);
  const int count = static_cast<int>(items_.size());
  ViewerIconButton& previous = button("previous", ui::glyph::chevronLeft, translateText("Ảnh trước (←)"), 40);
  // No action at the ends: with three items and the first shown, previous has none and next goes
  // to index 1.
  previous.setAction(current_ >= 1 ? std::function<void()>([this] { goTo(current_ - 1); }) : nullptr);
  previous.set_halign(Gtk::ALIGN_START);
  previous.set_margin_start(16);
  ViewerIconButton& next = button("next", ui::glyph::chevronRight, translateText("Ảnh sau (→)"), 40);
  next.setAction(current_ < count - 1 ? std::function<void()>([this] { goTo(current_ + 1); }) : nullptr);
  next.set_halign(Gtk::ALIGN_END);
  next.set_margin_end(16);
  // A single item has nowhere to go: no arrows at all rather than two dimmed ones.
  for (ViewerIconButton* arrow : {&previous, &next}) {
    // Without this, the show_all at the end of the build would bring the hidden arrows back.
    arrow->set_no_show_all(count < 2);
    arrow->set_visible(count >= 2);
  }
  area.add_overlay(previous);
  area.add_overlay(next);
  root->pack_start(area, true, true);
  if (count >= 2) {
    root->pack_start(*buildStrip(), false, false);
  } else {
    strip_ = nullptr;
    // Forgetting the ids makes buildStrip fill the next strip from the start, even if the same
    // items return.
    stripIds_.clear();
    thumbs_.clear();
  }
  root->show_all();
  return root;
}

// The window of the viewer: the size and place of the window it opens over, drawn black at 92 %.
class MediaViewerWindow : public ui::DarkLayerWindow {
 public:
  MediaViewerWindow(Gtk::Window* parent, Scope* scope, const AttachmentRow& attachment, std::function<void()> closed)
      : DarkLayerWindow(parent, translateText("Xem ảnh"), std::move(closed)) {
    auto* viewer = Gtk::make_managed<MediaViewer>(attachment, [this] { dismiss(); });
    // The viewer reads the gallery and the media store through this scope, so it is set before the
    // content is shown.
    viewer->setScope(scope);
    showContent(*viewer, [viewer](guint keyval) { return viewer->handleKey(keyval); });
  }
};

// Without a live scope nothing opens, and closed is not called.
void showMediaViewer(Gtk::Widget& context, const AttachmentRow& attachment, std::function<void()> closed) {
  Scope* scope = scopeAround(context);
  if (!scope || scope->disposed()) return;
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  new MediaViewerWindow(parent, scope, attachment, std::move(closed));
}

}  // namespace qv::chat
