// The transcript side of a recording: "Lời thoại" with its search field, then one row per spoken
// segment (only rows near the view have widgets), or why there is none to show. The panel stays
// while the dialog reloads the recording, so what is typed in the search survives.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>

#include <string>
#include <vector>

#include "app/calls/recordings/recordings_rules.h"
#include "platform/json/platform_json.h"

namespace qv {
class VirtualList;
}
namespace qv::ui {
class SearchBox;
}

namespace qv::calls {

class TranscriptPanel : public Gtk::Box {
 public:
  TranscriptPanel();
  // Shows the segments of recording under the current search.
  void show(const Json& recording);
  Gtk::Entry& search();

  // What is shown: the segments' indices and their speaker colours (0 ... 7), in order.
  const std::vector<std::size_t>& shownSegments() const { return shown_; }
  const std::vector<int>& shownColours() const { return colours_; }
  VirtualList* list() const { return list_; }

 private:
  void refresh();
  void showText(const std::string& text);
  void replaceArea(Gtk::Widget* shown);

  ui::SearchBox* searchBox_ = nullptr;
  Gtk::Box area_;
  VirtualList* list_ = nullptr;
  Gtk::Widget* areaChild_ = nullptr;
  std::vector<TranscriptSegment> segments_;
  std::vector<std::size_t> shown_;
  std::vector<int> colours_;
  std::string status_;
  std::string query_;
};

}  // namespace qv::calls
