// The "USB Token & Máy in" card of the signing home: whether USB-token signing and the print
// station work on this computer, with the install dialog, the token settings and the connector's
// page. It reads the bridge settings and status and the connector's state and release from the
// scope of the view it is placed in.
#pragma once

#include "engine/toolkit/toolkit_view.h"

namespace qv::connector {

class ConnectorCard : public View {
 public:
  ConnectorCard();
  ~ConnectorCard() override;

 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::connector
