// The documents list's rows, cards and statistics cards: a document map shown as the server sent
// it, its status, type and sharing chips, and its menu; the choice goes back as an action key.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/documents/documents_ui_pieces.h"
#include "app/ui_kit/ui_kit_hover.h"

namespace qv::documents {

// A document status's colour (anything else slate).
std::uint32_t documentStatusColour(const std::string& status);
// "Xem", "Chỉnh sửa", "Mở trên web" and, for a manager, "Xoá".
std::vector<MenuEntry> documentActionMenuEntries(const Json& document);
Gtk::Widget* buildDocumentStatusChip(const Json& document);
Gtk::Widget* buildDocumentSharingChip(const Json& document);
Gtk::Widget* buildDocumentTypeChip(const std::string& typeName);

// One document of the list: wide (cells under the list's column titles) or compact; a tap runs
// "view".
class DocumentRow : public ui::HoverRegion {
 public:
  DocumentRow(const Json& document, bool wide, ActionCallback onAction);
};

// The column titles over wide rows, on the panel colour.
Gtk::Widget* buildDocumentTableHeader();

// One document of the grid; a tap runs "view".
class DocumentCard : public ui::HoverRegion {
 public:
  DocumentCard(const Json& document, ActionCallback onAction);
};

// A count of the documents list: glyph tile, label over value; framed in its colour (none: the
// palette's muted text colour) when selected.
class StatCard : public ui::HoverRegion {
 public:
  StatCard(const std::string& label, const std::string& value, char32_t glyph, std::optional<std::uint32_t> rgb,
           bool selected, std::function<void()> onTap);
};

}  // namespace qv::documents
