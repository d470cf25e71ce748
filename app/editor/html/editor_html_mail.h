// Foreign mail HTML prepared before the mail reader draws it.
#pragma once

#include <string>

namespace qv::richtext {
class DomNode;
}

namespace qv::editor {

// The table and its own sections, rows, cells and caption become divs that keep their alignment,
// background colour, style and class, and take over their content.
void regroupStrayTableParts(richtext::DomNode& table);
// Tables inside table cells turned into divs; the outer tables, and a mail without nested
// tables, come back unchanged.
std::string mailHtmlWithTables(const std::string& html);

}  // namespace qv::editor
