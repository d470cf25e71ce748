/*
 * Reads, sets and removes the "link" attribute of a document's selection, and builds the small
 * popover that drives this. The popover is filled from the selection's current link; text typed
 * there passes through linkAddressOf before applyLink sees it, while the remove button goes
 * straight to removeLink. applyLink does not check the address itself, so other callers should
 * pass one that linkAddressOf returned.
 */
#include "app/editor/tools/editor_link_editor.h"

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/popover.h>

#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_attached_popover.h"
#include "platform/html/platform_html.h"

namespace qv::editor {

using core::translateText;

std::optional<std::string> linkAddressOf(const std::string& text) {
  std::string address = core::trimmedText(text);
  if (address.empty() || address.find_first_of(" \t\r\n") != std::string::npos) return std::nullopt;
  // Without a scheme the address is taken for a web one.
  const std::size_t colon = address.find(':');
  const bool hasScheme = colon != std::string::npos && colon < address.find_first_of("/?#.");
  if (!hasScheme) address = "https://" + address;
  if (!html::isOpenableLink(address)) return std::nullopt;
  return address;
}

void applyLink(richtext::DocumentController& document, const std::string& address) {
  const richtext::TextSelection& selection = document.selection();
  if (!selection.valid() || document.readOnly()) return;
  if (!selection.isCollapsed()) {
    document.formatSelection("link", address);
    return;
  }
  const std::size_t at = selection.start();
  // The address serves as both the visible text and the link value. The caret ends after it: at 5,
  // with a utf8Length of 12, it moves to 17.
  document.replaceText(at, 0, richtext::Delta().insert(address, {{"link", address}}),
                       richtext::TextSelection::collapsed(at + richtext::utf8Length(address)));
}

void removeLink(richtext::DocumentController& document) {
  const richtext::TextSelection& selection = document.selection();
  if (!selection.valid() || document.readOnly()) return;
  // The whole run of the link around the selection, not only the selected part of it.
  const auto style = document.selectionStyle();
  const auto link = style.find("link");
  // Without a link in the selection's style, this range is what gets cleared.
  std::size_t start = selection.start(), end = selection.end();
  if (link != style.end()) {
    std::size_t offset = 0;
    std::optional<std::size_t> runStart;
    // A link can span several ops when other attributes split it, so neighbours with an equal link
    // value count as one run. With a link over ops 2–4 and 4–6 and the caret at 3, the first op
    // gives 2–4, and the second widens it to 2–6. An op without that link resets the run, so the
    // same address further on is left alone.
    for (const richtext::Op& op : document.document().ops()) {
      const std::size_t next = offset + op.length();
      const auto it = op.attributes.find("link");
      const bool same = it != op.attributes.end() && it->second == link->second;
      if (same && !runStart) runStart = offset;
      if (!same) runStart.reset();
      if (same && runStart && *runStart <= start && next >= end) {
        start = *runStart;
        end = next;
      }
      if (!same && offset >= end) break;
      offset = next;
    }
  }
  document.formatText(start, end - start, "link", nullptr);
}

void showLinkEditor(AttachedPopover& holder, Gtk::Widget& under, richtext::DocumentController& document) {
  Gtk::Popover* popover = &holder.ensure(under);
  popover->set_position(Gtk::POS_BOTTOM);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column->set_border_width(10);
  auto* field = Gtk::make_managed<Gtk::Entry>();
  field->set_width_chars(34);
  field->set_placeholder_text("https://…");
  setAccessible(*field, translateText("Địa chỉ liên kết"), AccessibleRole::textEntry);
  const auto style = document.selectionStyle();
  const auto current = style.find("link");
  const bool linked = current != style.end() && current->second.is_string();
  if (linked) field->set_text(current->second.get<std::string>());
  column->pack_start(*field, Gtk::PACK_SHRINK);
  auto* note = Gtk::make_managed<Gtk::Label>();
  note->set_xalign(0);
  note->get_style_context()->add_class("qv-fg-muted");
  // Keeps show_all below from revealing the empty note; a refused address shows it.
  note->set_no_show_all(true);
  column->pack_start(*note, Gtk::PACK_SHRINK);

  const auto apply = [popover, field, note, &document] {
    const std::optional<std::string> address = linkAddressOf(field->get_text());
    if (!address) {
      note->set_text(translateText("Địa chỉ không hợp lệ: chỉ nhận http, https, mailto, tel"));
      note->show();
      return;
    }
    popover->popdown();
    applyLink(document, *address);
  };
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_halign(Gtk::ALIGN_END);
  if (linked) {
    row->pack_start(*Gtk::make_managed<ui::RichDialogButton>(translateText("Gỡ liên kết"), ui::RichBtnKind::text,
                                                             [popover, &document] {
                                                               popover->popdown();
                                                               removeLink(document);
                                                             }),
                    Gtk::PACK_SHRINK);
  }
  row->pack_start(*Gtk::make_managed<ui::RichDialogButton>(translateText("Áp dụng"), ui::RichBtnKind::primary, apply),
                  Gtk::PACK_SHRINK);
  column->pack_start(*row, Gtk::PACK_SHRINK);
  field->signal_activate().connect(apply);
  popover->add(*column);
  // The handlers above still use their captures after popdown, so the popover is destroyed later
  // rather than inside the closing signal.
  popover->signal_closed().connect([popover] { destroyLater(*popover); });
  column->show_all();
  popover->popup();
  field->grab_focus();
}

}  // namespace qv::editor
