// The pane of the channels waiting for activation: a search over their names and subtitles, a
// ticked selection (in ticking order) and one bulk activation of it.
#pragma once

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
  const std::vector<Json>& visible() const { return visible_; }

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

  PendingSelection selection_;
  std::string query_;
  bool busy_ = false;
  std::vector<Json> visible_;
};

}  // namespace qv::channels
