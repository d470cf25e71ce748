// The channel list: its header, the ZNS wallets, the summary tiles, the filter bar and the
// channels. While it is shown it holds the list's filters; they start afresh when it goes.
#pragma once

#include <memory>
#include <optional>

#include "app/channels/channels_state.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::ui {
class WindowWidthWatch;
}

namespace qv::channels {

// The sides' margins: 14 px in a phone-sized window, else 28.
inline constexpr int kChannelListMargin = 28;
inline constexpr int kChannelListPhoneMargin = 14;

class ChannelListView : public View {
 public:
  ChannelListView();
  ~ChannelListView() override;

 protected:
  Gtk::Widget* build() override;

 private:
  std::unique_ptr<ui::WindowWidthWatch> notPhone_;
  std::optional<ChannelFiltersWatch> filters_;
};

}  // namespace qv::channels
