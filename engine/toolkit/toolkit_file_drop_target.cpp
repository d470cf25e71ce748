/*
 * Turns the drag events of one channel into a dragging flag and a list of dropped paths. Each
 * enter, update or drop event goes through onEvent to over, which tests the pointer against the
 * area, by screen point if the event has one and by view coordinates otherwise.
 */
#include "engine/toolkit/toolkit_file_drop_target.h"

#include <gtkmm/window.h>

#include "engine/toolkit/toolkit_channel.h"
#include "engine/toolkit/toolkit_visible_point.h"

namespace qv {

namespace {
constexpr char kDropChannel[] = "quorvel/drop";
}  // namespace

FileDropTarget::FileDropTarget(Gtk::Widget& area, std::function<void(std::vector<std::string>)> onDrop,
                               bool withFolders)
    : area_(&area), onDrop_(std::move(onDrop)), withFolders_(withFolders) {
  // The callback captures this. listener_ is the last member declared, so it is destroyed first,
  // while the members its callback uses still exist.
  listener_ = std::make_unique<ChannelListener>(kDropChannel, [this](const Json& event) { onEvent(event); });
}

// Defined here, where ChannelListener is a complete type, as the unique_ptr needs to delete it.
FileDropTarget::~FileDropTarget() = default;

void FileDropTarget::setArea(Gtk::Widget& area) {
  area_ = &area;
  // The flag described the old area; the next enter or update event sets it for the new one.
  dragging_.set(false);
}

bool FileDropTarget::over(const Json& event) const {
  if (!area_->get_mapped()) return false;
  // Tests for the field before indexing, because operator[] on a const Json must not be given a
  // missing key.
  auto number = [&](const char* field) { return event.contains(field) && event[field].is_number(); };
  // The screen's point finds the area in whichever window it is, and not where another window of
  // the application covers it.
  if (number("rootX") && number("rootY")) {
    return rootPointShownOn(*area_, event["rootX"].get<double>(), event["rootY"].get<double>());
  }
  if (!number("x") || !number("y")) return false;
  // Without one, the point is the view's, and the view fills the main window.
  auto* window = dynamic_cast<Gtk::Window*>(area_->get_toplevel());
  Gtk::Widget* view = window ? window->get_child() : nullptr;
  if (!view) return false;
  int x = 0, y = 0;
  if (!view->translate_coordinates(*area_, static_cast<int>(event["x"].get<double>()),
                                   static_cast<int>(event["y"].get<double>()), x, y)) {
    return false;
  }
  // The far edges are outside: an area 200 wide takes x from 0 to 199.
  return x >= 0 && y >= 0 && x < area_->get_allocated_width() && y < area_->get_allocated_height();
}

void FileDropTarget::onEvent(const Json& event) {
  if (!event.is_object()) return;
  const std::string kind = event.value("event", std::string());
  if (kind == "enter" || kind == "update") {
    dragging_.set(over(event));
  } else if (kind == "leave") {
    dragging_.set(false);
  } else if (kind == "drop") {
    // The drop is judged by its own position, not by the last update, and the flag is cleared even
    // when the drop is ignored.
    const bool here = over(event);
    dragging_.set(false);
    if (!here || !event.contains("items") || !event["items"].is_array()) return;
    std::vector<std::string> paths;
    for (const Json& item : event["items"]) {
      if (!item.is_object() || (!withFolders_ && item.value("isDirectory", false))) continue;
      if (item.contains("path") && item["path"].is_string()) paths.push_back(item["path"].get<std::string>());
    }
    // A drop that leaves no usable path, such as folders alone without withFolders, does not call
    // onDrop_.
    if (!paths.empty()) onDrop_(std::move(paths));
  }
}

}  // namespace qv
