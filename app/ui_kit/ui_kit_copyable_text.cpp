#include "app/ui_kit/ui_kit_copyable_text.h"

#include <gtkmm/button.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {

CopyableCodeText::CopyableCodeText(std::string text, bool copyable) : text_(std::move(text)) {
  auto* label = makeText(text_, 12.5, 400, "qv-fg-muted", true);
  setFont(*label, 12.5, 400, "Menlo, monospace");
  label->set_xalign(0);
  if (!copyable) {
    add(*label);
    return;
  }
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->get_style_context()->add_class("flat");
  applyCss(*button, "* { border-radius: 6px; padding: 2px 6px; min-height: 0; }");
  button->add(*label);
  setAccessible(*button, text_, AccessibleRole::pushButton);
  button->signal_clicked().connect([this] { copy(); });
  add(*button);
}

void CopyableCodeText::copy() {
  Gtk::Clipboard::get()->set_text(text_);
  if (get_mapped()) showSnack(*this, translateText("Đã sao chép."));
}

}  // namespace qv::ui
