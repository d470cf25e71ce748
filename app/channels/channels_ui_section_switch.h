// The two sides of the channels section, "Kênh nhắn tin" and "AI & Ứng dụng" ("Kênh" and "AI" in
// a window narrower than 1000 px); a choice is stored as the account's section side.
#pragma once

#include <memory>

#include "engine/toolkit/toolkit_view.h"

namespace qv::ui {
class WindowWidthWatch;
}

namespace qv::channels {

inline constexpr int kSectionLabelsFullWidth = 1000;
inline constexpr int kSectionSwitchHeight = 34;

class ChannelsSectionSwitch : public View {
 public:
  ChannelsSectionSwitch();
  ~ChannelsSectionSwitch() override;

 protected:
  Gtk::Widget* build() override;

 private:
  std::unique_ptr<ui::WindowWidthWatch> wide_;
};

}  // namespace qv::channels
