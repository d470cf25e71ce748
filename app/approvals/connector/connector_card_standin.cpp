/*
 * Gives the card a minimal body, a single label with its title, and reads no state.
 */
#include <gtkmm/label.h>

#include "app/approvals/connector/connector_card.h"

namespace qv::connector {

ConnectorCard::ConnectorCard() = default;
ConnectorCard::~ConnectorCard() = default;

Gtk::Widget* ConnectorCard::build() { return Gtk::make_managed<Gtk::Label>("USB Token & Máy in"); }

}  // namespace qv::connector
