#include "app/ai/platform/shared/ai_shared_provider_picker.h"

#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <utility>

#include "app/core/core_text_trim.h"
#include "app/ui_kit/ui_kit_text.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

using ui::translateText;

class AiProviderPickerMenu : public Gtk::Window {};

std::string providerEntryTitle(const Json& entry) {
  return entry.is_object() ? core::trimmedText(jsonTextForm(entry.value("name", Json()))) : std::string();
}

std::string providerEntrySubtitle(const Json&) { return {}; }

AiProviderPicker::AiProviderPicker(std::vector<Json> entries, std::string selectedId,
                                   std::function<void(const std::string&)> onChanged, bool, int,
                                   std::optional<std::string> defaultTitle, std::optional<std::string> defaultSubtitle)
    : entries_(std::move(entries)),
      selectedId_(std::move(selectedId)),
      onChanged_(std::move(onChanged)),
      defaultTitle_(std::move(defaultTitle)),
      defaultSubtitle_(std::move(defaultSubtitle)) {
  label_ = Gtk::make_managed<Gtk::Label>(defaultTitle_.value_or(translateText("AI mặc định")));
  add(*label_);
}

AiProviderPicker::~AiProviderPicker() = default;

std::string AiProviderPicker::labelText() const { return label_->get_text(); }

void AiProviderPicker::openMenu() {}

void AiProviderPicker::closeMenu() {}

void AiProviderPicker::choose(const std::string& id) {
  if (onChanged_) onChanged_(id);
}

}  // namespace qv::ai
