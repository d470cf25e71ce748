// The pane of the channels waiting for activation: a search over their names and subtitles, a
// ticked selection (in ticking order) and one bulk activation of it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/channels/channels_connect.h"
#include "app/channels/channels_list.h"
#include "app/channels/channels_ui_connect_pane.h"

namespace qv {
class VirtualList;
}

namespace qv::channels {

class PendingChannelsView : public ConnectPaneView {
 public:
  explicit PendingChannelsView(NarrowWindow narrow);

  const PendingSelection& selection() const { return selection_; }
  const std::string& query() const { return query_; }
  bool busy() const { return busy_; }
  std::size_t visibleCount() const { return visible_.size(); }
  const Json& visibleItem(std::size_t index) const { return (*items_)[visible_[index]]; }

  void setQuery(const std::string& typed);
  void setSelected(const std::string& id, bool selected);
  void setAllVisible(bool selected);
  // Sends the selection for activation.
  void activatePendingChannels();

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildHeader(bool narrow);
  Gtk::Widget* buildBody(const PendingChannelsLoad& load);
  Gtk::Widget* buildFooter();
  VirtualList& rows();
  // Filters the items again only when the load or the query changed, so a tick costs no pass
  // over thousands of waiting channels.
  void refilter(const PendingChannelsLoad& load);

  PendingSelection selection_;
  std::string query_;
  bool busy_ = false;
  SharedValue<std::vector<Json>> items_;  // the load's, shared
  std::optional<std::string> filteredQuery_;
  std::vector<std::size_t> visible_;     // places in items_
  std::vector<std::string> visibleIds_;  // their ids, for the ticks and the select-all box
};

}  // namespace qv::channels
