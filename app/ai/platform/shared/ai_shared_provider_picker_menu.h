// The open menu of AiProviderPicker: a popover under the button, at most 360 x 460, whose rows
// are a virtual list, so a company with thousands of AIs opens it as fast as one with a few.
#pragma once

#include <gtkmm/popover.h>

#include <cstddef>
#include <vector>

#include "app/ai/platform/shared/ai_shared_provider_rows.h"

namespace qv {
class VirtualList;
}

namespace qv::ai {

class AiProviderPicker;

inline constexpr int kProviderMenuMaxWidth = 360;
inline constexpr int kProviderMenuMaxHeight = 460;

class AiProviderPickerMenu : public Gtk::Popover {
 public:
  AiProviderPickerMenu(Gtk::Widget& anchor, AiProviderPicker& picker, std::vector<ProviderMenuRow> rows);
  const std::vector<ProviderMenuRow>& rows() const { return rows_; }
  VirtualList& list() const { return *list_; }
  // What a tap on the entry at index does.
  void chooseRow(std::size_t index);

 private:
  AiProviderPicker* picker_;
  std::vector<ProviderMenuRow> rows_;
  VirtualList* list_ = nullptr;
};

}  // namespace qv::ai
