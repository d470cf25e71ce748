// The connections page of the documents section ("Kết nối"): the Drive browser or the mailbox of
// the account on show, the Google invitation while nothing is connected, or the company mailbox's
// offer; and the side menu's block of connected accounts.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/documents/documents_browse.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::documents {

// The account to show: the stored selection when an account of its kind has its id, else the
// first Drive account, else the first mail account, else none.
std::optional<Connection> chosenConnection(const Json& bootstrap, const std::optional<Connection>& stored);

class ConnectionsPanel : public View {
 public:
  ConnectionsPanel();

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildInternalBlock(const Json& bootstrap);
  // The choice written after the frame, once per differing choice.
  void storeLater(Connection choice);
  std::optional<Connection> pendingStore_;
};

// One row of the documents side menu, as the menu draws it.
using MenuRowFactory = std::function<Gtk::Widget*(const std::string& name, Gtk::Widget* leading, const std::string& label,
                                                   const std::string& trailing, bool selected, std::function<void()> onTap)>;
// The side menu's block of connected accounts from the connections answer: the heading (with the
// "Kết nối thêm" menu when Google may be connected), the Drive, Gmail and internal rows, the
// connect rows and the company mailbox's offer. connectShown: the connections page is on show.
Gtk::Widget* buildConnectionsMenuBlock(Gtk::Widget& context, Scope& scope, const Json& bootstrap, bool connectShown,
                                       const std::optional<Connection>& selection, const MenuRowFactory& row);

}  // namespace qv::documents
