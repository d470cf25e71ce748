/*
 * Turns the editor's custom embeds into HTML and parks that HTML outside the converter's output.
 * renderCustomEmbed gets a block's markup from customEmbedHtml, appends it to the caller's list
 * and returns a marker holding its index. Tables are written by tableToHtml from a RichTable,
 * which comes either from the live registry or from the embed's JSON.
 */
#include "app/editor/html/editor_html_blocks.h"

#include <cstdio>
#include <numeric>

#include "app/editor/html/editor_html_gallery.h"

namespace qv::editor {

bool isRichCustomEmbed(const std::string& type) {
  return type == kRichTableEmbed || type == kRichRawEmbed || type == kRichGalleryEmbed || type == kRichHrEmbed;
}

std::optional<std::string> liveTableHtml(const std::string& type, const std::string& data) {
  if (type != kRichTableEmbed) return std::nullopt;
  const RichTable* live = richTableRegistry().findFor(data);
  if (!live) return std::nullopt;
  return tableToHtml(*live);
}

std::string tableCellToHtml(const RichTableCell& cell) {
  const std::string tag = cell.header ? "th" : "td";
  AttributeMap attributes = cell.attributes;
  // Spans of 1 are the HTML default and are left out; the attributes are a copy, so the cell
  // itself stays unchanged.
  if (cell.colspan > 1) attributes.set("colspan", std::to_string(cell.colspan));
  if (cell.rowspan > 1) attributes.set("rowspan", std::to_string(cell.rowspan));
  return "<" + tag + htmlAttrText(attributes, cell.style) + ">" + cell.html + "</" + tag + ">";
}

std::string tableToHtml(const RichTable& table) {
  std::string out;
  if (table.wrap) out += "<div" + htmlAttrText(*table.wrap, {}) + ">";
  out += "<table" + htmlAttrText(table.attributes, table.style) + ">";
  if (table.caption) out += *table.caption;
  // The imported colgroup is reused word for word as long as its key still equals the one taken at
  // import. Otherwise it is rebuilt from the widths as shares of their sum: 100 and 300 give
  // 25.00% and 75.00%.
  if (table.colgroup && table.colgroupKeyAtImport && *table.colgroupKeyAtImport == table.colgroupKey()) {
    out += *table.colgroup;
  } else if (table.widths && !table.widths->empty()) {
    const double total = std::accumulate(table.widths->begin(), table.widths->end(), 0.0);
    out += "<colgroup>";
    for (double width : *table.widths) {
      char percent[32];
      std::snprintf(percent, sizeof percent, "%.2f", total > 0 ? width / total * 100 : 0.0);
      out += "<col style=\"width: " + std::string(percent) + "%\">";
    }
    out += "</colgroup>";
  }
  std::string open;
  for (const RichTableRow& row : table.rows) {
    const std::string section = row.section.value_or("tbody");
    // A section tag is written only where the section changes, so neighbouring rows share one. A
    // row without a section counts as tbody.
    if (section != open) {
      if (!open.empty()) out += "</" + open + ">";
      out += "<" + section + ">";
      open = section;
    }
    out += "<tr" + htmlAttrText(row.attributes, row.style) + ">";
    for (const RichTableCell& cell : row.cells) out += tableCellToHtml(cell);
    out += "</tr>";
  }
  out += open.empty() ? "<tbody></tbody>" : "</" + open + ">";
  out += "</table>";
  if (table.wrap) out += "</div>";
  return out;
}

namespace {

std::string customEmbedHtml(const std::string& type, const std::string& data, const EmbedRenderer& renderer) {
  if (type == kRichHrEmbed) return "<hr>";
  if (type == kRichRawEmbed) return data;
  if (type == kRichGalleryEmbed) {
    const auto gallery = RichGallery::parse(data);
    return gallery ? gallery->toHtml() : "";
  }
  // Rules, raw HTML and galleries have returned by now. An answer from the renderer is final, even
  // an empty string; without one, a table is read from its data.
  if (renderer) {
    if (auto html = renderer(type, data)) return *html;
  }
  if (type == kRichTableEmbed) {
    const auto table = richTableFromJsonText(data);
    return table ? tableToHtml(*table) : "";
  }
  return "";
}

}  // namespace

std::string renderCustomEmbed(const std::string& type, const std::string& data, const EmbedRenderer& renderer,
                              std::vector<std::string>& rawBlocks) {
  std::string html = customEmbedHtml(type, data, renderer);
  if (html.empty()) return "";
  // Pushed before the marker is built, so the first block gets index 0. Empty blocks returned
  // earlier and use up no index.
  rawBlocks.push_back(std::move(html));
  return "<x-re i=\"" + std::to_string(rawBlocks.size() - 1) + "\"></x-re>";
}

}  // namespace qv::editor
