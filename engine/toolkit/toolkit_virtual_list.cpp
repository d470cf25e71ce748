#include "engine/toolkit/toolkit_virtual_list.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/toolkit/toolkit_child_window.h"

namespace qv {
namespace {

// Used when the row factory gives no estimate: about one line of text with padding.
constexpr int kDefaultEstimate = 48;
// A list is meant to scroll; asking for more than about a screen would only make windows huge.
constexpr int kMaxNaturalHeight = 2000;
// Each extra pass re-measures rows whose correction moved the viewport; two passes settle a
// normal frame, the limit only guards against rows that change height every time they are asked.
constexpr int kMaxLayoutPasses = 4;

// Roles that a container gets by default; a row that still has one of them becomes a list item.
bool isGenericRole(AtkRole role) {
  switch (role) {
    case ATK_ROLE_INVALID:
    case ATK_ROLE_UNKNOWN:
    case ATK_ROLE_FILLER:
    case ATK_ROLE_PANEL:
      return true;
    default:
      return false;
  }
}

}  // namespace

VirtualList::VirtualList(std::size_t count, VirtualListRows rows, VirtualListAnchor anchor)
    : Glib::ObjectBase("QvVirtualList"),
      Gtk::Scrollable(),
      Gtk::Container(),
      count_(count),
      rows_(std::move(rows)),
      anchor_(anchor),
      stickToEnd_(anchor == VirtualListAnchor::Bottom) {
  set_has_window(true);
  get_style_context()->add_class("virtual-list");
  heights_.assign(estimates(0, count_));
  atk_object_set_role(gtk_widget_get_accessible(Gtk::Widget::gobj()), ATK_ROLE_LIST);
  vadjustmentSet_ =
      property_vadjustment().signal_changed().connect(sigc::mem_fun(*this, &VirtualList::onVadjustmentSet));
  hadjustmentSet_ =
      property_hadjustment().signal_changed().connect(sigc::mem_fun(*this, &VirtualList::onHadjustmentSet));
  attachVadjustment(Gtk::Adjustment::create(0, 0, 0));
}

VirtualList::~VirtualList() {
  // GTK still sets the adjustments to null and unrealizes the widget when the base class
  // destructor takes it out of its parent; by then this part of the object is gone.
  vadjustmentSet_.disconnect();
  hadjustmentSet_.disconnect();
  valueChanged_.disconnect();
  if (frameClock_ != nullptr) g_signal_handler_disconnect(frameClock_, layoutHandler_);
  frameClock_ = nullptr;
  if (aheadIdle_ != 0) g_source_remove(aheadIdle_);
  aheadIdle_ = 0;
  // The rows are managed and the list holds their only reference: unparenting frees them.
  const std::vector<Gtk::Widget*> children = std::move(children_);
  live_.clear();
  pool_.clear();
  for (Gtk::Widget* child : children) child->unparent();
}

// ---- data changes

void VirtualList::notifyInserted(std::size_t at, std::size_t n) {
  if (n == 0) return;
  at = std::min(at, count_);
  const std::size_t before = count_;
  count_ += n;
  heights_.insert(at, estimates(at, n));
  std::map<std::size_t, Slot> shifted;
  for (const auto& [index, slot] : live_) shifted.emplace(index >= at ? index + n : index, slot);
  live_ = std::move(shifted);
  // Rows inserted at or above the viewed row push it down in the content; following it keeps it
  // still on screen. An empty list simply starts at its first row.
  if (before > 0 && anchorIndex_ >= at) anchorIndex_ += n;
  if (pendingScroll_ && scrollTarget_.index >= at && before > 0) scrollTarget_.index += n;
  followContent();
  relayout();
}

void VirtualList::notifyRemoved(std::size_t at, std::size_t n) {
  if (at >= count_ || n == 0) return;
  n = std::min(n, count_ - at);
  for (auto it = live_.lower_bound(at); it != live_.end() && it->first < at + n;) release(it++);
  std::map<std::size_t, Slot> shifted;
  for (const auto& [index, slot] : live_) shifted.emplace(index >= at + n ? index - n : index, slot);
  live_ = std::move(shifted);
  heights_.erase(at, n);
  count_ -= n;
  if (anchorIndex_ >= at + n) {
    anchorIndex_ -= n;
  } else if (anchorIndex_ >= at) {
    // The viewed row is gone: the row after it takes its place at the top.
    anchorIndex_ = at;
    anchorOffset_ = 0;
    if (rows_.idOf && at < count_) anchorId_ = rows_.idOf(at);
  }
  if (anchorIndex_ >= count_) {
    anchorIndex_ = count_ > 0 ? count_ - 1 : 0;
    anchorOffset_ = 0;
  }
  if (pendingScroll_ && scrollTarget_.index >= at) {
    scrollTarget_.index = scrollTarget_.index >= at + n ? scrollTarget_.index - n : at;
  }
  followContent();
  relayout();
}

void VirtualList::notifyChanged(std::size_t at, std::size_t n) {
  const std::size_t end = std::min(count_, at + n);
  for (std::size_t i = at; i < end; ++i) heights_.set(i, heights_.height(i), false);
  for (auto it = live_.lower_bound(at); it != live_.end() && it->first < end;) {
    if (kindOf(it->first) != it->second.kind) {
      release(it++);  // the next layout binds a widget of the new kind
    } else {
      rows_.bind(*it->second.widget, it->first);
      it->second.look = lookOf(it->first);
      ++it;
    }
  }
  relayout();
}

void VirtualList::reset(std::size_t count) {
  // The model has already changed: the viewed row's id was taken when the list last placed it.
  const std::string viewedId = anchorId_;
  const bool findViewed = rows_.idOf && count_ > 0 && !stickToEnd_ && !viewedId.empty();
  releaseAll();
  const std::size_t oldAnchor = anchorIndex_;
  count_ = count;
  heights_.assign(estimates(0, count_));
  pendingScroll_ = pendingScroll_ && scrollTarget_.index < count_;
  if (count_ == 0) {
    anchorIndex_ = 0;
    anchorOffset_ = 0;
  } else if (findViewed) {
    // Search outward from where the row was: after a refresh it is usually close by.
    const std::size_t base = std::min(oldAnchor, count_ - 1);
    bool found = false;
    for (std::size_t d = 0; !found && (d <= base || base + d < count_); ++d) {
      if (base + d < count_ && rows_.idOf(base + d) == viewedId) {
        anchorIndex_ = base + d;
        found = true;
      } else if (d > 0 && d <= base && rows_.idOf(base - d) == viewedId) {
        anchorIndex_ = base - d;
        found = true;
      }
    }
    if (!found) {
      anchorIndex_ = base;
      anchorOffset_ = 0;
    }
  } else {
    anchorIndex_ = std::min(anchorIndex_, count_ - 1);
  }
  followContent();
  relayout();
}

// ---- scrolling

void VirtualList::scrollToIndex(std::size_t index, VirtualListAlign align) {
  if (count_ == 0) return;
  pendingScroll_ = true;
  scrollTarget_ = {std::min(index, count_ - 1), align};
  stickToEnd_ = false;
  relayout();
}

void VirtualList::scrollToEnd() {
  pendingScroll_ = false;
  if (anchor_ == VirtualListAnchor::Bottom) {
    stickToEnd_ = true;
    relayout();
  } else if (count_ > 0) {
    scrollToIndex(count_ - 1, VirtualListAlign::End);
  }
}

bool VirtualList::isAtEnd() const { return viewportTop() >= std::max<std::int64_t>(0, heights_.total() - page_); }

void VirtualList::setOverscan(int pixels) {
  overscan_ = std::max(0, pixels);
  relayout();
}

void VirtualList::setPreparesAhead(bool prepares) {
  preparesAhead_ = prepares;
  if (!prepares) stopAhead();
}

void VirtualList::setAccessibleName(const Glib::ustring& name) {
  atk_object_set_name(gtk_widget_get_accessible(Gtk::Widget::gobj()), name.c_str());
}

std::int64_t VirtualList::viewportTop() const {
  if (count_ == 0) return 0;
  if (stickToEnd_) return std::max<std::int64_t>(0, heights_.total() - page_);
  return clampTop(heights_.top(anchorIndex_) + anchorOffset_);
}

std::size_t VirtualList::firstVisibleIndex() const { return heights_.indexAt(viewportTop()); }

Gtk::Widget* VirtualList::widgetFor(std::size_t index) const {
  const auto it = live_.find(index);
  return it == live_.end() ? nullptr : it->second.widget;
}

std::vector<std::size_t> VirtualList::rowsWithWidgets() const {
  std::vector<std::size_t> rows;
  rows.reserve(live_.size());
  for (const auto& entry : live_) rows.push_back(entry.first);
  return rows;
}

// ---- adjustments

void VirtualList::onVadjustmentSet() {
  Glib::RefPtr<Gtk::Adjustment> adjustment = get_vadjustment();
  attachVadjustment(adjustment ? adjustment : Gtk::Adjustment::create(0, 0, 0));
}

void VirtualList::onHadjustmentSet() {
  hadj_ = get_hadjustment();
  relayout();
}

void VirtualList::attachVadjustment(Glib::RefPtr<Gtk::Adjustment> adjustment) {
  if (adjustment == vadj_) return;
  valueChanged_.disconnect();
  vadj_ = std::move(adjustment);
  valueChanged_ = vadj_->signal_value_changed().connect(sigc::mem_fun(*this, &VirtualList::onValueChanged));
  relayout();
}

void VirtualList::onValueChanged() {
  if (updatingAdjustment_) return;
  // The user (or the owner) scrolled: the row now at the top becomes the one to keep still.
  const std::int64_t top = clampTop(std::llround(vadj_->get_value()));
  pendingScroll_ = false;
  noteScroll(top);
  setAnchorFromTop(top);
  if (anchor_ == VirtualListAnchor::Bottom) stickToEnd_ = top >= std::max<std::int64_t>(0, heights_.total() - page_);
  relayout();
}

void VirtualList::configureAdjustments(std::int64_t top) {
  updatingAdjustment_ = true;
  const double page = page_;
  const double upper = static_cast<double>(std::max<std::int64_t>(heights_.total(), page_));
  vadj_->configure(static_cast<double>(top), 0, upper, kDefaultEstimate, page * 0.9, page);
  if (hadj_) hadj_->configure(0, 0, width_, width_ * 0.1, width_ * 0.9, width_);
  updatingAdjustment_ = false;
}

// ---- layout

// Rows added, taken or measured above the viewed one move it in the content. The adjustment
// follows at once, not at the next layout: a scroll in between (a held Page Up as older rows
// arrive) then counts from the rows on screen, not from where they were.
void VirtualList::followContent() {
  if (lastTop_ < 0 || page_ <= 0) return;
  lastTop_ = viewportTop();
  configureAdjustments(lastTop_);
}

void VirtualList::relayout() {
  if (!get_realized()) return;
  prepareNeeded_ = true;
  queue_allocate();
}

std::int64_t VirtualList::clampTop(std::int64_t top) const {
  return std::clamp<std::int64_t>(top, 0, std::max<std::int64_t>(0, heights_.total() - page_));
}

std::int64_t VirtualList::targetTop() {
  if (pendingScroll_) {
    pendingScroll_ = false;
    const std::size_t index = scrollTarget_.index;
    measure(index);
    anchorIndex_ = index;
    anchorOffset_ = scrollTarget_.align == VirtualListAlign::Start ? 0 : heights_.height(index) - page_;
  }
  if (stickToEnd_) return std::max<std::int64_t>(0, heights_.total() - page_);
  return clampTop(heights_.top(anchorIndex_) + anchorOffset_);
}

int VirtualList::overscanFor(std::int64_t top) const {
  // Overscan lets a small step find its rows bound already; after a jump of a page or more the
  // rows around the viewport would only be bound to be dropped on the next jump.
  return lastTop_ >= 0 && std::llabs(top - lastTop_) >= page_ ? 0 : overscan_;
}

void VirtualList::prepareRows() {
  if (!prepareNeeded_ || count_ == 0 || page_ <= 0) return;
  prepareNeeded_ = false;
  // Binding changes the rows' sizes, which makes GTK measure the window again. Done here, before
  // the window's own layout in this frame, that happens once; done inside size-allocate it would
  // take a second layout pass.
  const std::int64_t top = targetTop();
  const int overscan = overscanFor(top);
  releaseOutside(keptFrom(top, overscan), keptTo(top, overscan));
  measureRange(top - overscan, top + page_ + overscan);
}

std::int64_t VirtualList::keptFrom(std::int64_t top, int overscan) const {
  return top - overscan - (ahead_ < 0 ? page_ : 0);
}

std::int64_t VirtualList::keptTo(std::int64_t top, int overscan) const {
  return top + page_ + overscan + (ahead_ > 0 ? page_ : 0);
}

// A scroll of a page or more keeps the page beyond it, in its direction, for the next one; a
// shorter one ends that. Heights corrected by a layout move nothing here.
void VirtualList::noteScroll(std::int64_t top) {
  if (lastTop_ < 0 || top == lastTop_) return;
  if (!preparesAhead_ || std::llabs(top - lastTop_) < page_) {
    stopAhead();
    return;
  }
  ahead_ = top < lastTop_ ? -1 : 1;
}

// Once a layout placed the rows, the page ahead is bound while the window idles.
void VirtualList::scheduleAhead() {
  if (ahead_ == 0 || aheadIdle_ != 0) return;
  // Below the frame clock's priority: a frame that is due always comes first.
  aheadIdle_ = g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      +[](gpointer self) -> gboolean {
        auto* list = static_cast<VirtualList*>(self);
        if (list->prepareAheadStep()) return G_SOURCE_CONTINUE;
        list->aheadIdle_ = 0;
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void VirtualList::stopAhead() {
  ahead_ = 0;
  if (aheadIdle_ != 0) g_source_remove(aheadIdle_);
  aheadIdle_ = 0;
}

// Binds and measures one row of the page ahead; false once that page has its rows. Each row is
// placed outside the viewport at once, so no frame shows it where its widget was before. Rows
// measured above the viewport move it in the content; the adjustment follows, so the next jump
// counts from what is on screen. The rows on screen keep their places in the viewport.
bool VirtualList::prepareAheadStep() {
  if (ahead_ == 0 || count_ == 0 || page_ <= 0 || lastTop_ < 0 || !get_mapped()) return false;
  const std::int64_t from = ahead_ < 0 ? lastTop_ - page_ : lastTop_ + page_;
  const std::int64_t to = from + page_;
  std::size_t index = heights_.indexAt(std::max<std::int64_t>(0, from));
  for (std::int64_t y = heights_.top(index); index < count_ && y < to; y += heights_.height(index), ++index) {
    if (live_.count(index) != 0) continue;
    measure(index);
    Gtk::Widget* widget = live_.at(index).widget;
    int minWidth = 0, naturalWidth = 0;
    widget->get_preferred_width(minWidth, naturalWidth);
    const int height = heights_.height(index);
    widget->size_allocate(
        Gtk::Allocation(0, ahead_ < 0 ? -page_ - height : 2 * page_, std::max(width_, minWidth), height));
    followContent();
    return true;
  }
  return false;
}

void VirtualList::layout() {
  // Heights measured at another width are kept, but only as estimates.
  if (get_allocated_width() != width_) heights_.forgetMeasurements();
  width_ = get_allocated_width();
  page_ = get_allocated_height();
  if (count_ == 0) {
    releaseAll();
    hidePooled();
    anchorIndex_ = 0;
    anchorOffset_ = 0;
    configureAdjustments(0);
    return;
  }
  prepareNeeded_ = false;
  std::int64_t top = targetTop();
  const int overscan = overscanFor(top);
  for (int pass = 0; pass < kMaxLayoutPasses; ++pass) {
    // Free the rows that left before binding the ones that came, so a jump reuses them.
    releaseOutside(keptFrom(top, overscan), keptTo(top, overscan));
    const bool changed = measureRange(top - overscan, top + page_ + overscan);
    // Corrected heights above the viewed row move it in the content; follow it.
    const std::int64_t next = stickToEnd_ ? std::max<std::int64_t>(0, heights_.total() - page_)
                                          : clampTop(heights_.top(anchorIndex_) + anchorOffset_);
    if (!changed && next == top) break;
    top = next;
  }
  releaseOutside(keptFrom(top, overscan), keptTo(top, overscan));
  hidePooled();
  lastTop_ = top;
  scheduleAhead();
  setAnchorFromTop(top);
  if (anchor_ == VirtualListAnchor::Bottom) stickToEnd_ = top >= std::max<std::int64_t>(0, heights_.total() - page_);

  // A short bottom-anchored list sits at the bottom, as a chat does.
  const std::int64_t gap =
      anchor_ == VirtualListAnchor::Bottom ? std::max<std::int64_t>(0, page_ - heights_.total()) : 0;
  for (const auto& [index, slot] : live_) {
    int minWidth = 0, naturalWidth = 0;
    slot.widget->get_preferred_width(minWidth, naturalWidth);
    const Gtk::Allocation allocation(0, static_cast<int>(heights_.top(index) - top + gap),
                                     std::max(width_, minWidth), heights_.height(index));
    slot.widget->size_allocate(allocation);
  }
  configureAdjustments(top);

  if (!live_.empty()) {
    const std::size_t first = live_.begin()->first, last = live_.rbegin()->first;
    if (!hadRange_ || first != rangeFirst_ || last != rangeLast_) {
      hadRange_ = true;
      rangeFirst_ = first;
      rangeLast_ = last;
      rangeChanged_.emit(first, last);
    }
  }
}

bool VirtualList::measureRange(std::int64_t from, std::int64_t to) {
  bool changed = false;
  std::size_t index = heights_.indexAt(std::max<std::int64_t>(0, from));
  for (std::int64_t y = heights_.top(index); index < count_ && y < to; ++index) {
    changed = measure(index) || changed;
    y += heights_.height(index);
  }
  return changed;
}

bool VirtualList::measure(std::size_t index) {
  Gtk::Widget* widget = ensureWidget(index);
  int minWidth = 0, naturalWidth = 0;
  widget->get_preferred_width(minWidth, naturalWidth);
  naturalWidth_ = std::max(naturalWidth_, naturalWidth);
  int minHeight = 0, naturalHeight = 0;
  widget->get_preferred_height_for_width(std::max(width_, minWidth), minHeight, naturalHeight);
  return heights_.set(index, std::max(minHeight, naturalHeight), true);
}

Gtk::Widget* VirtualList::ensureWidget(std::size_t index) {
  if (const auto it = live_.find(index); it != live_.end()) return it->second.widget;
  const int kind = kindOf(index);
  std::string id = rows_.idOf ? rows_.idOf(index) : std::string();
  const int look = lookOf(index);
  Gtk::Widget* widget = nullptr;
  bool fresh = false;
  if (auto& free = pool_[kind]; !free.empty()) {
    // Its own widget, else the newest of the same look, else the newest.
    auto taken = id.empty() ? free.rend()
                            : std::find_if(free.rbegin(), free.rend(), [&](const Free& entry) { return entry.id == id; });
    if (taken == free.rend()) {
      taken = std::find_if(free.rbegin(), free.rend(), [&](const Free& entry) { return entry.look == look; });
    }
    if (taken == free.rend()) taken = free.rbegin();
    widget = taken->widget;
    free.erase(std::prev(taken.base()));
  } else {
    widget = Gtk::manage(rows_.create(kind));
    widget->set_child_visible(false);  // shown below, once bound
    widget->set_parent(*this);
    widget->show_all();
    children_.push_back(widget);
    fresh = true;
  }
  rows_.bind(*widget, index);
  if (fresh) {
    AtkObject* accessible = gtk_widget_get_accessible(widget->gobj());
    if (isGenericRole(atk_object_get_role(accessible))) atk_object_set_role(accessible, ATK_ROLE_LIST_ITEM);
  }
  widget->set_child_visible(true);
  live_.emplace(index, Slot{widget, kind, std::move(id), look});
  return widget;
}

void VirtualList::releaseOutside(std::int64_t from, std::int64_t to) {
  const Gtk::Widget* focused = get_focus_child();
  for (auto it = live_.begin(); it != live_.end();) {
    const std::int64_t rowTop = heights_.top(it->first);
    const bool outside = rowTop + heights_.height(it->first) <= from || rowTop >= to;
    // A row that holds the keyboard focus keeps its widget, so typing is never cut off.
    if (outside && it->second.widget != focused) {
      release(it++);
    } else {
      ++it;
    }
  }
}

void VirtualList::release(std::map<std::size_t, Slot>::iterator it) {
  // Hidden only at the end of the layout: a widget that is bound again in the same layout (every
  // row of a jump) is then never unmapped and mapped again.
  pool_[it->second.kind].push_back(Free{it->second.widget, std::move(it->second.id), it->second.look});
  live_.erase(it);
}

void VirtualList::hidePooled() {
  for (auto& [kind, free] : pool_) {
    for (const Free& entry : free) {
      if (entry.widget->get_child_visible()) entry.widget->set_child_visible(false);
    }
  }
}

void VirtualList::releaseAll() {
  while (!live_.empty()) release(live_.begin());
}

void VirtualList::setAnchorFromTop(std::int64_t top) {
  if (count_ == 0) {
    anchorIndex_ = 0;
    anchorOffset_ = 0;
    anchorId_.clear();
    return;
  }
  anchorIndex_ = heights_.indexAt(top);
  anchorOffset_ = top - heights_.top(anchorIndex_);
  if (rows_.idOf) anchorId_ = rows_.idOf(anchorIndex_);
}

int VirtualList::kindOf(std::size_t index) const { return rows_.kindOf ? rows_.kindOf(index) : 0; }

int VirtualList::lookOf(std::size_t index) const { return rows_.lookOf ? rows_.lookOf(index) : 0; }

int VirtualList::estimateOf(std::size_t index) const {
  return rows_.estimateHeight ? std::max(0, rows_.estimateHeight(index)) : kDefaultEstimate;
}

std::vector<int> VirtualList::estimates(std::size_t from, std::size_t n) const {
  std::vector<int> result(n);
  for (std::size_t i = 0; i < n; ++i) result[i] = estimateOf(from + i);
  return result;
}

// ---- widget plumbing

Gtk::SizeRequestMode VirtualList::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_CONSTANT_SIZE; }

void VirtualList::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = 0;
  natural = naturalWidth_;
}

void VirtualList::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = 0;
  natural = static_cast<int>(std::min<std::int64_t>(heights_.total(), kMaxNaturalHeight));
}

void VirtualList::get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const {
  get_preferred_height_vfunc(minimum, natural);
}

void VirtualList::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void VirtualList::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  if (get_realized()) {
    get_window()->move_resize(allocation.get_x(), allocation.get_y(), allocation.get_width(),
                              allocation.get_height());
  }
  layout();
  // The rows share the list's window, so GTK grows the list's clip over every row placed in it,
  // in the window's coordinates, and draws the list within that clip rather than its window: rows
  // kept outside the viewport would be painted over what lies around the list, as over a strip
  // its parent keeps free below it. The list draws only its viewport and the room of its top
  // margin, which rows scroll through up to the edge of their parent.
  Gdk::Rectangle clip = drawnArea();
  clip.set_x(clip.get_x() + allocation.get_x());
  clip.set_y(clip.get_y() + allocation.get_y());
  set_clip(clip);
}

void VirtualList::on_realize() {
  set_realized();
  // The window clips the rows to the viewport; scroll and touch events reach the scrolled window
  // through it, as with a viewport.
  createOwnChildWindow(Gtk::Widget::gobj(),
                       GDK_EXPOSURE_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_TOUCH_MASK);
  // Connected once, this handler runs before the window's sizer, which GTK connects anew in each
  // frame that needs a layout.
  frameClock_ = gtk_widget_get_frame_clock(Gtk::Widget::gobj());
  if (frameClock_ != nullptr) {
    layoutHandler_ = g_signal_connect_swapped(frameClock_, "layout", G_CALLBACK(+[](VirtualList* self) {
      self->prepareRows();
    }), this);
  }
}

void VirtualList::on_unrealize() {
  stopAhead();
  if (frameClock_ != nullptr) g_signal_handler_disconnect(frameClock_, layoutHandler_);
  frameClock_ = nullptr;
  layoutHandler_ = 0;
  Gtk::Container::on_unrealize();
}

Gdk::Rectangle VirtualList::drawnArea() const {
  const int room = get_margin_top();
  return Gdk::Rectangle(0, -room, get_allocated_width(), get_allocated_height() + room);
}

bool VirtualList::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const Gdk::Rectangle area = drawnArea();
  cr->rectangle(area.get_x(), area.get_y(), area.get_width(), area.get_height());
  cr->clip();
  get_style_context()->render_background(cr, 0, 0, get_allocated_width(), get_allocated_height());
  return Gtk::Container::on_draw(cr);
}

void VirtualList::on_add(Gtk::Widget*) {
  g_warning("VirtualList: rows come from its row factory; add() does nothing");
}

void VirtualList::on_remove(Gtk::Widget* child) {
  const auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  for (auto live = live_.begin(); live != live_.end(); ++live) {
    if (live->second.widget == child) {
      live_.erase(live);
      break;
    }
  }
  for (auto& [kind, free] : pool_) {
    std::erase_if(free, [child](const Free& entry) { return entry.widget == child; });
  }
  child->unparent();
  relayout();
}

GType VirtualList::child_type_vfunc() const { return G_TYPE_NONE; }

void VirtualList::forall_vfunc(gboolean, GtkCallback callback, gpointer callback_data) {
  // The rows with widgets first, top to bottom, so assistive technology reads them in the order
  // they are shown whatever widgets they reuse; the pooled ones after. A copy: the callback may
  // remove (destroy) the child it is given.
  std::vector<Gtk::Widget*> children;
  children.reserve(children_.size());
  for (const auto& [index, slot] : live_) children.push_back(slot.widget);
  const std::size_t shown = children.size();
  for (Gtk::Widget* child : children_) {
    if (std::find(children.begin(), children.begin() + static_cast<std::ptrdiff_t>(shown), child) ==
        children.begin() + static_cast<std::ptrdiff_t>(shown)) {
      children.push_back(child);
    }
  }
  for (Gtk::Widget* child : children) callback(child->gobj(), callback_data);
}

}  // namespace qv
