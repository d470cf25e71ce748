// The agents section of the AI hub: heading, the buttons the user's right allows, the agents as
// cards in one to three columns on a virtual list, and the way to the channels' AI settings.
#pragma once

#include <vector>

#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv {
class VirtualList;
}

namespace qv::ai {

class AiAgentsSection : public View {
 public:
  AiAgentsSection();
  // Columns of the card rows as last built.
  int columns() const { return columns_; }
  VirtualList* list() const { return list_; }

 protected:
  Gtk::Widget* build() override;

 private:
  enum class RowKind { header, state, cards, footer };
  struct Row {
    RowKind kind;
    std::size_t first = 0;  // the cards row's first agent
  };
  void bindRow(Gtk::Widget& widget, std::size_t index);
  Gtk::Widget* headerRow();
  Gtk::Widget* stateRow();
  Gtk::Widget* cardsRow(std::size_t first);
  Gtk::Widget* footerRow();

  std::vector<Row> rows_;
  std::vector<Json> agents_;
  Json bootstrap_ = Json::object();
  bool canManage_ = false;
  bool firstLoad_ = true;
  std::optional<std::string> error_;
  int columns_ = 1;
  int side_ = 28;
  VirtualList* list_ = nullptr;
};

}  // namespace qv::ai
