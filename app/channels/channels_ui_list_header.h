// The head of the channel list: the title and what the section is for, a reload of the list,
// the section switch and "Thêm kết nối" (an icon alone in a phone-sized window). Narrower than
// 640 px the actions go on a line of their own below the title, which keeps its room.
#pragma once

#include <memory>

#include "engine/toolkit/toolkit_view.h"

namespace qv::ui {
class WindowWidthWatch;
}

namespace qv::channels {

inline constexpr int kChannelHeaderOneLineWidth = 640;

class ChannelListHeader : public View {
 public:
  ChannelListHeader();
  ~ChannelListHeader() override;

 protected:
  Gtk::Widget* build() override;

 private:
  std::unique_ptr<ui::WindowWidthWatch> notPhone_;
};

}  // namespace qv::channels
