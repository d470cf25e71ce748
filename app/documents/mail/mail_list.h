// The message list of the mailbox: the search field over the messages of the current folder in
// the server's order, unread ones in bold, the open one highlighted. Choosing a message only
// records its id. Interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_hover.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
}

namespace qv {
class VirtualList;
}

namespace qv::documents {

// What one tile shows of a message summary.
struct MailSummaryRow {
  std::string id;       // "message_id", else "id"
  std::string sender;   // "from_name", else "from_email"
  std::string subject;  // references decoded
  std::string snippet;  // references decoded
  std::string age;      // relative to now; "" without a readable time
  bool unread = false;
  bool attachments = false;
};
MailSummaryRow mailSummaryRow(const Json& message, std::int64_t nowMs);

// One message tile, bound again for each row it shows in the virtual list.
class MailMessageTile : public ui::HoverRegion {
 public:
  MailMessageTile();
  void bind(const MailSummaryRow& row, bool selected);
  const std::string& messageId() const { return id_; }
  std::function<void(const std::string& id)> onChoose;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  std::string id_;
  bool selected_ = false;
  Gtk::Widget* dot_ = nullptr;
  Gtk::Label* sender_ = nullptr;
  Gtk::Widget* clip_ = nullptr;
  Gtk::Label* age_ = nullptr;
  Gtk::Label* subject_ = nullptr;
  Gtk::Label* snippet_ = nullptr;
};

// The rows of a "mail_messages" answer in a virtual list; a row is read from its map only when it
// is bound, so a long mailbox costs what shows. selected and onChoose are read at each bind.
struct MailListRows {
  Json answer;
  std::vector<const Json*> messages;  // the maps of its "messages", in order
  std::string selected;
  std::int64_t nowMs = 0;
  std::function<void(const std::string& id)> onChoose;
  // Takes the answer and finds its messages (other items skipped).
  void setAnswer(Json next);
};
VirtualList* buildMailMessageVirtualList(std::shared_ptr<MailListRows> model);

class MailMessageList : public View {
 public:
  MailMessageList();

 protected:
  Gtk::Widget* build() override;

 private:
  std::shared_ptr<MailListRows> model_ = std::make_shared<MailListRows>();
  VirtualList* list_ = nullptr;
};

}  // namespace qv::documents
