// Stand-ins of the pieces the info panel places that come with the channel and task sections:
// the customer card, the labels dialog and the label chip. Each shows what it is given and
// edits nothing.
#pragma once

#include <gtkmm/box.h>

#include <string>

#include "app/store/store_records.h"
#include "platform/json/platform_json.h"

namespace qv::chat {

// The customer card of a business conversation's detail; until it exists, its empty text.
class ConversationCustomerCard : public Gtk::Box {
 public:
  explicit ConversationCustomerCard(Json detail);
  const Json& detail() const { return detail_; }

 private:
  Json detail_;
};

// The "Nhãn hội thoại" dialog of one conversation; until it exists, it lists the labels.
void showConversationLabelsDialog(Gtk::Widget& context, const store::ConversationRow& row);

// One conversation label as a pill.
class LabelChip : public Gtk::Box {
 public:
  LabelChip(std::string label, bool compact);
  const std::string& label() const { return label_; }

 private:
  std::string label_;
};

}  // namespace qv::chat
