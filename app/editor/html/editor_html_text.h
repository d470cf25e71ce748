// Plain text of HTML and the test that HTML shows nothing, by patterns over the text.
#pragma once

#include <string>

namespace qv::editor {

// Line breaks for br and block ends, a space between cells, tags removed, the common entities
// decoded, runs of empty lines cut to one.
std::string htmlToPlainText(const std::string& html);
// True when the HTML holds no media element and no text.
bool isBlankHtml(const std::string& html);

}  // namespace qv::editor
