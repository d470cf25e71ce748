// The HTML of the editor's custom blocks (rule, raw HTML, gallery, table) in an export.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/html/editor_html_table.h"

namespace qv::editor {

inline constexpr const char* kRichTableEmbed = "rich-table";
inline constexpr const char* kRichRawEmbed = "rich-raw";
inline constexpr const char* kRichGalleryEmbed = "rich-gallery";
inline constexpr const char* kRichHrEmbed = "rich-hr";
bool isRichCustomEmbed(const std::string& type);

// Asked first for every custom embed: (type, data) to HTML, or nothing.
using EmbedRenderer = std::function<std::optional<std::string>(const std::string& type, const std::string& data)>;

// The live model's HTML of a rich-table embed whose id is registered.
std::optional<std::string> liveTableHtml(const std::string& type, const std::string& data);

std::string tableToHtml(const RichTable& table);
std::string tableCellToHtml(const RichTableCell& cell);

// The block's HTML goes into rawBlocks and a marker <x-re i="N"></x-re> into the converter's
// output; a block without HTML leaves "".
std::string renderCustomEmbed(const std::string& type, const std::string& data, const EmbedRenderer& renderer,
                              std::vector<std::string>& rawBlocks);

}  // namespace qv::editor
