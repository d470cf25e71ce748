// The stand-in of the label chip, which comes with the task section: it shows what it is given.
#pragma once

#include <gtkmm/box.h>

#include <string>

#include "app/store/store_records.h"
#include "platform/json/platform_json.h"

namespace qv::chat {

// One conversation label as a pill.
class LabelChip : public Gtk::Box {
 public:
  LabelChip(std::string label, bool compact);
  const std::string& label() const { return label_; }

 private:
  std::string label_;
};

}  // namespace qv::chat
