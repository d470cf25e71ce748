// A scrollable list for lists that grow without bound (conversations, messages, logs, orders).
// Only rows near the viewport have widgets; a row that scrolls away gives its widget back to a
// pool of its kind, and the next row of that kind to come into view reuses it. Heights start as
// estimates and are corrected by measuring the rows that get widgets.
//
// Put it straight into a Gtk::ScrolledWindow (it is a Gtk::Scrollable), or use it alone: then
// it makes its own vertical adjustment. Interface thread only.
#pragma once

#include <gtkmm/adjustment.h>
#include <gtkmm/container.h>
#include <gtkmm/scrollable.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/toolkit/toolkit_virtual_list_heights.h"

namespace qv {

// How a virtual list makes its rows. create and bind are required.
struct VirtualListRows {
  // The kind of row index; widgets are recycled only among rows of one kind. Default: kind 0.
  std::function<int(std::size_t index)> kindOf;
  // A new widget for a row of this kind. The list owns it and shows it (show_all) once.
  std::function<Gtk::Widget*(int kind)> create;
  // Fills a widget of the row's kind, new or recycled, with row index.
  std::function<void(Gtk::Widget& widget, std::size_t index)> bind;
  // The height row index is expected to have before it is measured. Default: 48 px.
  std::function<int(std::size_t index)> estimateHeight;
  // A stable key of row index, so reset() finds the row the user was looking at again.
  std::function<std::string(std::size_t index)> idOf;
  // What row index shows besides its texts (a bold title, a badge, a kind of picture), as a
  // number: a free widget that last showed a row of the same look is taken first, as it has less
  // to change. Default: every row looks alike.
  std::function<int(std::size_t index)> lookOf;
};

// Which edge the list holds on to. A bottom-anchored list (a chat) opens at the end, follows
// appended rows while the user is at the end, and sits at the bottom when it is short.
enum class VirtualListAnchor { Top, Bottom };

enum class VirtualListAlign { Start, End };

class VirtualList : public Gtk::Scrollable, public Gtk::Container {
 public:
  VirtualList(std::size_t count, VirtualListRows rows, VirtualListAnchor anchor = VirtualListAnchor::Top);
  ~VirtualList() override;
  VirtualList(const VirtualList&) = delete;
  VirtualList& operator=(const VirtualList&) = delete;

  std::size_t count() const { return count_; }
  VirtualListAnchor anchor() const { return anchor_; }

  // Data changes, told after the model changed (the row factory already answers for the new
  // rows). The row at the top of the viewport stays where it is on screen, unless the user is
  // at the end of a bottom-anchored list, which then stays at the end.
  void notifyInserted(std::size_t at, std::size_t n);
  void notifyRemoved(std::size_t at, std::size_t n);
  // Rebinds the rows that have widgets and measures them again.
  void notifyChanged(std::size_t at, std::size_t n);
  // Everything may have changed: rows are bound again and the viewed row is found by its id
  // (the id it had when the list last laid out or was scrolled).
  void reset(std::size_t count);

  // Scrolls so row index is at the top (Start) or bottom (End) of the viewport, as far as the
  // content allows. Applied on the next layout.
  void scrollToIndex(std::size_t index, VirtualListAlign align = VirtualListAlign::Start);
  void scrollToEnd();
  bool isAtEnd() const;

  // Pixels above and below the viewport that also get rows, so a small scroll step seldom has
  // to bind a row. Not applied in a layout that jumped a page or more. Default: 200.
  void setOverscan(int pixels);
  // After a jump of a page or more, the list binds the page beyond it in the same direction while
  // the window is idle, one row at a time, so the next jump only places and draws its rows.
  // Default: off.
  void setPreparesAhead(bool prepares);
  void setAccessibleName(const Glib::ustring& name);

  // What the list shows, for its owner and for tests.
  std::int64_t viewportTop() const;  // content offset at the top of the viewport
  std::size_t firstVisibleIndex() const;
  std::int64_t contentHeight() const { return heights_.total(); }
  std::int64_t rowTop(std::size_t index) const { return heights_.top(index); }
  int rowHeight(std::size_t index) const { return heights_.height(index); }
  bool isMeasured(std::size_t index) const { return heights_.measured(index); }
  Gtk::Widget* widgetFor(std::size_t index) const;  // nullptr unless the row has a widget
  std::vector<std::size_t> rowsWithWidgets() const;
  std::size_t createdWidgetCount() const { return children_.size(); }
  Glib::RefPtr<Gtk::Adjustment> verticalAdjustment() const { return vadj_; }

  // Emitted after a layout in which the rows with widgets changed: (first, last) inclusive.
  sigc::signal<void(std::size_t, std::size_t)>& signalRangeChanged() { return rangeChanged_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_realize() override;
  void on_unrealize() override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_add(Gtk::Widget* child) override;
  void on_remove(Gtk::Widget* child) override;
  GType child_type_vfunc() const override;
  void forall_vfunc(gboolean include_internals, GtkCallback callback, gpointer callback_data) override;

 private:
  // What the list paints, in its own coordinates; drawing is clipped to it, as rows placed later
  // grow the clip GTK keeps for the list.
  Gdk::Rectangle drawnArea() const;

  struct Slot {
    Gtk::Widget* widget;
    int kind;
    std::string id;  // idOf of the row it was bound to
    int look;  // lookOf of that row
  };
  struct Free {
    Gtk::Widget* widget;
    std::string id;  // of the row it showed last
    int look;
  };
  struct PendingScroll {
    std::size_t index;
    VirtualListAlign align;
  };

  int kindOf(std::size_t index) const;
  int lookOf(std::size_t index) const;
  int estimateOf(std::size_t index) const;
  std::vector<int> estimates(std::size_t from, std::size_t n) const;

  void onVadjustmentSet();
  void onHadjustmentSet();
  void attachVadjustment(Glib::RefPtr<Gtk::Adjustment> adjustment);
  void onValueChanged();
  void configureAdjustments(std::int64_t top);

  void layout();
  void prepareRows();
  // The rows a layout keeps: the viewport and its overscan, and the page ahead of a jump.
  std::int64_t keptFrom(std::int64_t top, int overscan) const;
  std::int64_t keptTo(std::int64_t top, int overscan) const;
  void noteScroll(std::int64_t top);
  void scheduleAhead();
  void stopAhead();
  void followContent();
  bool prepareAheadStep();
  int overscanFor(std::int64_t top) const;
  std::int64_t clampTop(std::int64_t top) const;
  std::int64_t targetTop();
  bool measureRange(std::int64_t from, std::int64_t to);
  bool measure(std::size_t index);
  Gtk::Widget* ensureWidget(std::size_t index);
  void releaseOutside(std::int64_t from, std::int64_t to);
  void release(std::map<std::size_t, Slot>::iterator it);
  void releaseAll();
  void hidePooled();
  void setAnchorFromTop(std::int64_t top);
  void relayout();

  std::size_t count_;
  VirtualListRows rows_;
  VirtualListAnchor anchor_;
  VirtualListHeights heights_;

  std::map<std::size_t, Slot> live_;                        // rows that have widgets
  // Free widgets per kind, each with the id and look of the row it showed last: a row that comes
  // back (a reset, a reordered list) takes its own widget again, which then has nothing to change.
  std::unordered_map<int, std::vector<Free>> pool_;
  std::vector<Gtk::Widget*> children_;                      // every widget the list made

  // What the user looks at: the viewport top is rowTop(anchorIndex_) + anchorOffset_.
  std::size_t anchorIndex_ = 0;
  std::int64_t anchorOffset_ = 0;
  std::string anchorId_;  // idOf(anchorIndex_) when the list last placed the viewed row
  bool stickToEnd_;  // a bottom-anchored list whose user is at the end
  bool pendingScroll_ = false;
  PendingScroll scrollTarget_{0, VirtualListAlign::Start};

  int overscan_ = 200;
  std::int64_t lastTop_ = -1;  // the viewport top of the previous layout; -1 before the first
  int width_ = -1;  // the width rows were measured for
  int page_ = 0;
  int naturalWidth_ = 0;
  std::size_t rangeFirst_ = 0, rangeLast_ = 0;
  bool hadRange_ = false;
  bool updatingAdjustment_ = false;
  bool prepareNeeded_ = false;  // rows to bind before the next layout
  GdkFrameClock* frameClock_ = nullptr;
  gulong layoutHandler_ = 0;
  bool preparesAhead_ = false;
  int ahead_ = 0;  // -1 up, 1 down: the direction of the last jump, while its next page is kept
  guint aheadIdle_ = 0;

  Glib::RefPtr<Gtk::Adjustment> vadj_;
  Glib::RefPtr<Gtk::Adjustment> hadj_;
  sigc::connection valueChanged_;
  sigc::connection vadjustmentSet_;
  sigc::connection hadjustmentSet_;
  sigc::signal<void(std::size_t, std::size_t)> rangeChanged_;
};

}  // namespace qv
