// Files dragged over and dropped through a hidden engine view holding the real drop plug-in, as GTK
// reports them: at a point of the view's content, or on a widget of any window of the
// application, which the plug-in makes a drop target too. For tests that link the drop plug-in.
#pragma once

#include <glib.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/window.h>
#include <gtkmm/windowgroup.h>

#include <optional>
#include <string>
#include <vector>

#include "file_drop/file_drop_items.h"
#include "tests/support/ui/ui_engine_view.h"
#include "tests/support/ui/ui_test_drag.h"

namespace qv::test {

inline void dragFilesOver(PluginHostView& host, int x, int y) {
  gboolean handled = FALSE;
  g_signal_emit_by_name(host.view(), "drag-motion", nullptr, x, y, 0u, &handled);
}

inline std::string uriListOf(const std::vector<std::string>& paths) {
  std::string list;
  for (const auto& path : paths) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    list += std::string(uri) + "\r\n";
    g_free(uri);
  }
  return list;
}

inline void dropFiles(PluginHostView& host, int x, int y, const std::vector<std::string>& paths) {
  plugins::drop::deliverUriList(host.messenger(), x, y, uriListOf(paths));
}

// The middle of a widget in its window's coordinates and on the screen.
struct WindowPoint {
  Gtk::Widget* window = nullptr;
  int x = 0, y = 0;
  int rootX = 0, rootY = 0;
};

// None while the widget's window is not realized.
inline std::optional<WindowPoint> middleOf(Gtk::Widget& widget) {
  WindowPoint point;
  point.window = widget.get_toplevel();
  if (!point.window || !point.window->get_window() ||
      !widget.translate_coordinates(*point.window, widget.get_allocated_width() / 2, widget.get_allocated_height() / 2,
                                    point.x, point.y)) {
    return std::nullopt;
  }
  point.window->get_window()->get_origin(point.rootX, point.rootY);
  point.rootX += point.x;
  point.rootY += point.y;
  return point;
}

// The files dragged over the middle of target, in whichever window it is, and dropped there: the
// motion GTK reports to target's window, then the drop at that point of the screen. False when
// target's window is not on screen.
inline bool dropFilesOn(PluginHostView& host, Gtk::Widget& target, const std::vector<std::string>& paths) {
  const auto point = middleOf(target);
  if (!point) return false;
  gboolean handled = FALSE;
  g_signal_emit_by_name(point->window->gobj(), "drag-motion", nullptr, point->x, point->y, 0u, &handled);
  plugins::drop::deliverUriListAtRoot(host.messenger(), point->rootX, point->rootY, uriListOf(paths));
  return true;
}

// A small window at the top left of the screen that files are dragged from, as from a file
// manager: a press on it and a move of the pointer start a real drag (the X drag-and-drop
// protocol) offering the files as a text/uri-list.
class FileDragSource {
 public:
  explicit FileDragSource(const std::vector<std::string>& paths) : list_(uriListOf(paths)) {
    window_.set_default_size(60, 60);
    window_.move(0, 0);
    window_.add(grip_);
    // A group of its own, as another program's window: a modal dialog's grab does not hold it.
    group_->add_window(window_);
    grip_.drag_source_set({Gtk::TargetEntry("text/uri-list")}, Gdk::BUTTON1_MASK, Gdk::ACTION_COPY);
    grip_.signal_drag_data_get().connect([this](const Glib::RefPtr<Gdk::DragContext>&, Gtk::SelectionData& data,
                                                guint, guint) {
      gchar** uris = g_uri_list_extract_uris(list_.c_str());
      gtk_selection_data_set_uris(data.gobj(), uris);
      g_strfreev(uris);
    });
    window_.show_all();
  }

  // Drags the files from the source onto the middle of target, through XTest, and runs
  // beforeRelease over it before the button goes up. False when either is not on screen.
  bool dragOnto(Gtk::Widget& target, const std::function<void()>& beforeRelease) {
    const auto point = middleOf(target);
    if (!point || !waitUntil([&] { return window_.get_mapped(); })) return false;
    int sourceX = 0, sourceY = 0;
    window_.get_window()->get_origin(sourceX, sourceY);
    return dragPointerHolding(grip_, 30, 30, point->rootX - sourceX, point->rootY - sourceY, beforeRelease);
  }

 private:
  std::string list_;
  Glib::RefPtr<Gtk::WindowGroup> group_ = Gtk::WindowGroup::create();
  Gtk::Window window_;
  Gtk::EventBox grip_;
};

}  // namespace qv::test
