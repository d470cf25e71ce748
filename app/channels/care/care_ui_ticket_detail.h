// A care ticket's detail: header with badges, customer and the handling buttons, the exchange,
// and the reply box with its response types. In the list's side pane, or in a full-window
// dialog on narrow windows (then with "Đóng").
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/channels/care/care_ticket_detail.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::ui {
class NoteField;
}

namespace qv::care {

class CareTicketDetailView : public View {
 public:
  // onChanged runs after each successful action; onClose, when given, adds the close button.
  CareTicketDetailView(std::string ticketId, std::function<void()> onChanged, std::function<void()> onClose = {});
  ~CareTicketDetailView() override;
  CareTicketDetail* state() { return detail_.get(); }
  const std::string& ticketId() const { return ticketId_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildHeader();
  Gtk::Widget* buildThread();
  Gtk::Widget* buildReplyBox();
  void assign();

  std::string ticketId_;
  std::function<void()> onChanged_;
  std::function<void()> onClose_;
  std::unique_ptr<CareTicketDetail> detail_;
  ValueNotifier<int> revision_{0};
};

// Opens the ticket in a dialog that fills the window of context; onChanged as above.
void showCareTicketDialog(Gtk::Widget& context, Scope& scope, const std::string& ticketId,
                          std::function<void()> onChanged);

}  // namespace qv::care
