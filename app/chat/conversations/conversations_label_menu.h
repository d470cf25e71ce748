// The "Phân loại" submenu of a conversation's menu: for a customer conversation one entry per
// label of the catalogue and of the conversation, ticked when the conversation holds it, in a box
// that scrolls past twelve of them; choosing one sends the changed list to the worker, which
// stores it and queues it for the server. Below them, the entry that opens the labels dialog.
#pragma once

#include <gtkmm/menu.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/store/store_records.h"
#include "engine/toolkit/toolkit_holder.h"

namespace qv::chat {

struct LabelOption {
  std::string name;
  bool held = false;  // the conversation holds it (letter case aside)
  bool operator==(const LabelOption&) const = default;
};

// The catalogue's names, then each label of the conversation no catalogue name matches letter
// case aside, in the conversation's order.
std::vector<LabelOption> labelOptions(const std::vector<std::string>& catalogue, const std::vector<std::string>& held);
// held without every entry equal to option letter case aside when it holds it, else with option added.
std::vector<std::string> toggledLabels(const std::vector<std::string>& held, const std::string& option);

// Opens the labels dialog of the row's conversation over context; supplied by the layer that owns
// the dialog. Without one the submenu has no entry for it.
using LabelsDialogOpener = std::function<void(Gtk::Widget& context, const store::ConversationRow& row)>;
extern const StateHolder<std::shared_ptr<const LabelsDialogOpener>> labelsDialogOpenerProvider;

// Built as the menu opens, from the catalogue and colours the scope around context holds then.
Gtk::Menu* buildLabelsSubmenu(Gtk::Widget& context, const store::ConversationRow& row);

}  // namespace qv::chat
