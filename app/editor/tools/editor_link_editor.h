// The toolbar's link editor: a popover under the link control holding the address of the
// selection's link. "Áp dụng" links the selection (at a caret it inserts the address as linked
// text), "Gỡ liên kết" removes the link. Only addresses a link may open are taken.
#pragma once

#include <optional>
#include <string>

#include "platform/richtext/richtext_document.h"

namespace qv {
class AttachedPopover;
}

namespace Gtk {
class Widget;
}  // namespace Gtk

namespace qv::editor {

// The trimmed text as a link address: a bare host ("quorvel.vn/a") gets "https://"; none for
// blank text, blanks inside, or a scheme other than http, https, mailto and tel.
std::optional<std::string> linkAddressOf(const std::string& text);

// Applies address to the selection as the link editor does.
void applyLink(richtext::DocumentController& document, const std::string& address);

// Removes the link from the whole run it covers around the selection.
void removeLink(richtext::DocumentController& document);

// Opens the link editor in holder, pointing at under; it goes once closed, or with under.
void showLinkEditor(AttachedPopover& holder, Gtk::Widget& under, richtext::DocumentController& document);

}  // namespace qv::editor
