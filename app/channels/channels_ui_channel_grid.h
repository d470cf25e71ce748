// The channel list's body: a ring while the first answer is on its way, a panel when it failed,
// holds no channel or none that passes the filters, else the channels that pass as a grid of
// cards (columns up to 360 px, every card 250 px high, 14 px apart) or as rows 8 px apart. Only
// the lines near the viewport have widgets.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/toolkit/toolkit_idle.h"
#include "engine/toolkit/toolkit_shared_value.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv {
class VirtualList;
}

namespace qv::channels {

inline constexpr int kChannelCardMaxWidth = 360;
inline constexpr int kChannelCardHeight = 250;
inline constexpr int kChannelCardGap = 14;
inline constexpr int kChannelRowGap = 8;

class ChannelGrid : public View {
 public:
  ChannelGrid();
  // The virtual list shown, or nullptr while the body shows no channels.
  VirtualList* list() const { return list_; }
  int columns() const { return columns_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildPanel(int body, const std::string& error);
  VirtualList& gridList();
  VirtualList& rowList();
  void bindGridLine(Gtk::Widget& line, std::size_t index);
  void bindRow(Gtk::Widget& row, std::size_t index);
  std::size_t lineCount() const;
  void followWidth(int width);

  SharedValue<Json> answer_;
  std::vector<const Json*> shown_;  // the channels of answer_ that pass the filters
  bool grid_ = true;
  int columns_ = 1;
  VirtualList* list_ = nullptr;
  IdleCall relayout_;
};

}  // namespace qv::channels
