// The one chooser of the AI that answers: a button with the current AI that opens a menu of the
// company default, the AIs reached through an API and the staff machines' command-line AIs. It
// keeps no choice of its own: the caller stores the id it reports and builds it again.
#pragma once

#include <gtkmm/button.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_attached_popover.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
class Window;
}  // namespace Gtk

namespace qv::ai {

// A provider map's title: a staff machine's trimmed "engine_name" (else the part of "name" before
// its first "·") with " · " and "cli_model_label"; an API provider's trimmed "name", else "model".
std::string providerEntryTitle(const Json& entry);
// Its second line, parts joined with " · ": a machine's device and owner (else "Máy nhân viên");
// an API provider's model when it differs from the name, and "không tra được dữ liệu" when it
// cannot use tools.
std::string providerEntrySubtitle(const Json& entry);

class AiProviderPickerMenu;

class AiProviderPicker : public Gtk::Button {
 public:
  // entries: provider maps as the server gives them; selectedId "" is the company default.
  // expanded: the button fills its width, else it is as narrow as its content with the label at
  // most labelMaxWidth wide. Choosing calls onChanged(id) once and closes the menu.
  AiProviderPicker(std::vector<Json> entries, std::string selectedId, std::function<void(const std::string&)> onChanged,
                   bool expanded, int labelMaxWidth, std::optional<std::string> defaultTitle = std::nullopt,
                   std::optional<std::string> defaultSubtitle = std::nullopt);
  ~AiProviderPicker() override;

  // The button's label as shown.
  std::string labelText() const;
  // The menu while it is open.
  AiProviderPickerMenu* menu() const { return menu_; }
  void openMenu();
  void closeMenu();

 private:
  friend class AiProviderPickerMenu;
  void choose(const std::string& id);

  std::vector<Json> entries_;
  std::string selectedId_;
  std::function<void(const std::string&)> onChanged_;
  std::optional<std::string> defaultTitle_;
  std::optional<std::string> defaultSubtitle_;
  Gtk::Label* label_ = nullptr;
  Gtk::Widget* frame_ = nullptr;
  AiProviderPickerMenu* menu_ = nullptr;
  AttachedPopover popover_;
};

}  // namespace qv::ai
