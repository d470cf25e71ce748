// The care section's screen: the header with search and filter chips over the tickets, loaded 30
// at a time as the list nears its end; from 980 px the chosen ticket's detail stands beside a
// 440 px list, below that a ticket opens in a dialog over the window.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/channels/care/care_ticket_list.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv {
class VirtualList;
}

namespace qv::care {

inline constexpr int kCareWideFromWidth = 980;
inline constexpr int kCareListColumnWidth = 440;

class CareTicketsScreen : public View {
 public:
  CareTicketsScreen();
  ~CareTicketsScreen() override;
  CareTicketList* list() { return list_.get(); }
  VirtualList* ticketList() { return rows_; }

 protected:
  Gtk::Widget* build() override;
  void firstShown() override;

 private:
  Gtk::Widget* buildHeader(int padding);
  Gtk::Widget* buildListArea(int padding);
  Gtk::Widget* buildSidePane();
  void open(const Json& ticket);
  void refreshAfterChange();
  void syncRows();

  std::unique_ptr<CareTicketList> list_;
  ValueNotifier<int> revision_{0};
  bool wide_ = true;
  bool shown_ = false;
  VirtualList* rows_ = nullptr;
  std::size_t shownRows_ = 0;
  int shownGeneration_ = -1;
  std::optional<std::string> shownSelection_;
  bool shownWide_ = true;
};

}  // namespace qv::care
