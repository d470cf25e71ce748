/*
 * Converts tables between HTML, the RichTable model and the JSON text stored in a document's
 * embed. tableFromHtml reads the DOM; toJson and fromJson mirror each other, leaving defaults out
 * and filling them in again. The fromJson side throws on wrong kinds, and richTableFromJsonText
 * turns that into an empty result. The registry ties a model to the exact embed text it came from,
 * and renewTableIds looks there before it parses the text.
 */
#include "app/editor/html/editor_html_table.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include "platform/json/platform_json_parse.h"
#include "platform/richtext/richtext_dom.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::editor {

using nlohmann::json;
using nlohmann::ordered_json;
using richtext::DomNode;
using richtext::Pattern;

namespace {

// ordered_json writes keys in insertion order, so the text follows the map's order.
ordered_json mapToJson(const StyleMap& map) {
  ordered_json out = ordered_json::object();
  for (const auto& [name, value] : map) out[name] = value;
  return out;
}

// A value that is not a string becomes its JSON text: 5 gives "5".
std::string tableTextOf(const json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// A missing key gives an empty map, but a present null throws, because null is not an object.
StyleMap mapFromJson(const json& json, const char* key) {
  StyleMap out;
  if (!json.contains(key)) return out;
  const auto& value = json.at(key);
  if (!value.is_object()) throw std::invalid_argument(std::string("not a map: ") + key);
  for (const auto& [name, item] : value.items()) out.set(name, tableTextOf(item));
  return out;
}

// Missing and null both mean no value; any other kind than a string throws.
std::optional<std::string> optionalText(const json& json, const char* key) {
  if (!json.contains(key) || json.at(key).is_null()) return std::nullopt;
  if (!json.at(key).is_string()) throw std::invalid_argument(std::string("not a text: ") + key);
  return json.at(key).get<std::string>();
}

int wholeNumber(const json& json, const char* key) {
  if (!json.contains(key)) return 1;
  const auto& value = json.at(key);
  if (!value.is_number()) throw std::invalid_argument(std::string("not a number: ") + key);
  // Read as a double first, so 2.0 is accepted; a fraction is cut off, 2.9 giving 2.
  return static_cast<int>(value.get<double>());
}

const json& objectOf(const json& value) {
  if (!value.is_object()) throw std::invalid_argument("not an object");
  return value;
}

std::string base36(unsigned long long value) {
  const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string out;
  // The loop runs at least once, so 0 gives "0". Digits come lowest first and go in front: 36
  // gives "10".
  do {
    out.insert(out.begin(), digits[value % 36]);
    value /= 36;
  } while (value > 0);
  return out;
}

// A width as the export compares it: 20 as "20.0".
std::string realText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  std::string text = buffer;
  // A text with a point or exponent stays as it is; the "n" keeps "inf" and "nan" from getting
  // ".0".
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

int spanOf(const DomNode& cell, const char* name) {
  const std::string text = trimText(cell.attributeOr(name));
  if (text.empty()) return 1;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number of at least 1: "2px", "0" and "-3" all count as 1.
  if (end == text.c_str() || *end != '\0' || value < 1) return 1;
  // The cap bounds the work in grid(), which marks every column a span covers: "5000" becomes
  // 1000.
  return static_cast<int>(std::min(value, 1000L));
}

// The skipped names are those the model keeps in fields of their own.
AttributeMap attributesExcept(const DomNode& element, const std::set<std::string>& skipped) {
  AttributeMap out;
  for (const auto& [name, value] : element.attributes()) {
    if (!skipped.count(name)) out.set(name, value);
  }
  return out;
}

// Looks at direct children only, so the rows of a table nested in a cell stay inside that cell's
// html and don't mix with these.
void readRows(const DomNode& container, std::optional<std::string> section, std::vector<RichTableRow>& rows) {
  for (DomNode* tr : container.childElements()) {
    if (tr->tag() != "tr") continue;
    RichTableRow row;
    row.section = section;
    row.style = parseInlineStyle(tr->attributeOr("style"));
    row.attributes = attributesExcept(*tr, {"style"});
    for (DomNode* cellElement : tr->childElements()) {
      if (cellElement->tag() != "td" && cellElement->tag() != "th") continue;
      RichTableCell cell;
      cell.html = trimText(cellElement->innerHtml());
      cell.header = cellElement->tag() == "th";
      cell.colspan = spanOf(*cellElement, "colspan");
      cell.rowspan = spanOf(*cellElement, "rowspan");
      cell.style = parseInlineStyle(cellElement->attributeOr("style"));
      cell.attributes = attributesExcept(*cellElement, {"style", "colspan", "rowspan"});
      row.cells.push_back(std::move(cell));
    }
    // A row without td or th cells is not taken over.
    if (!row.cells.empty()) rows.push_back(std::move(row));
  }
}

// The first number counts, without its unit, and must be above zero. A width in the style decides
// alone: with "width:auto" the width attribute is not consulted and the result is empty.
std::optional<double> widthOf(const DomNode& col) {
  static const Pattern number("([\\d.]+)");
  const auto read = [&](const std::string& text) -> std::optional<double> {
    richtext::RegexMatch match;
    if (!number.find(text, match)) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(match.group(1).c_str(), &end);
    if (end == match.group(1).c_str() || value <= 0) return std::nullopt;
    return value;
  };
  if (auto width = parseInlineStyle(col.attributeOr("style")).get("width")) return read(*width);
  if (auto width = col.attribute("width")) return read(*width);
  return std::nullopt;
}

}  // namespace

// A plain cell is just {"h":"..."}. The spans left out here are read back as 1 by wholeNumber.
ordered_json RichTableCell::toJson() const {
  ordered_json out = ordered_json::object();
  out["h"] = html;
  if (header) out["th"] = true;
  if (colspan > 1) out["cs"] = colspan;
  if (rowspan > 1) out["rs"] = rowspan;
  if (!style.empty()) out["s"] = mapToJson(style);
  if (!attributes.empty()) out["a"] = mapToJson(attributes);
  return out;
}

RichTableCell RichTableCell::fromJson(const json& value) {
  const json& j = objectOf(value);
  RichTableCell cell;
  cell.html = j.contains("h") ? tableTextOf(j.at("h")) : "";
  // Only the JSON value true makes a header cell; 1 or "true" reads as false and does not throw.
  cell.header = j.contains("th") && j.at("th") == true;
  cell.colspan = wholeNumber(j, "cs");
  cell.rowspan = wholeNumber(j, "rs");
  cell.style = mapFromJson(j, "s");
  cell.attributes = mapFromJson(j, "a");
  return cell;
}

ordered_json RichTableRow::toJson() const {
  ordered_json out = ordered_json::object();
  ordered_json list = ordered_json::array();
  for (const auto& cell : cells) list.push_back(cell.toJson());
  out["c"] = std::move(list);
  if (!style.empty()) out["s"] = mapToJson(style);
  if (!attributes.empty()) out["a"] = mapToJson(attributes);
  // Only head and foot rows read from HTML carry a section; a body row has none, like a row placed
  // directly in the table.
  if (section) out["sec"] = *section;
  return out;
}

RichTableRow RichTableRow::fromJson(const json& value) {
  const json& j = objectOf(value);
  RichTableRow row;
  if (j.contains("c")) {
    if (!j.at("c").is_array()) throw std::invalid_argument("cells are a list");
    for (const auto& cell : j.at("c")) row.cells.push_back(RichTableCell::fromJson(cell));
  }
  row.style = mapFromJson(j, "s");
  row.attributes = mapFromJson(j, "a");
  row.section = optionalText(j, "sec");
  return row;
}

ordered_json RichTable::toJson() const {
  ordered_json out = ordered_json::object();
  out["v"] = 1;
  // The id has to stay ahead of the rows and attributes: tableIdOf takes the first "id" in the
  // text, and an attribute map may hold an id of its own.
  out["id"] = id;
  ordered_json list = ordered_json::array();
  for (const auto& row : rows) list.push_back(row.toJson());
  out["r"] = std::move(list);
  if (!style.empty()) out["s"] = mapToJson(style);
  if (!attributes.empty()) out["a"] = mapToJson(attributes);
  if (widths) out["w"] = *widths;
  // Unlike style, wrap is optional, so an empty but present map is written as {} and stays present
  // after reading.
  if (wrap) out["wr"] = mapToJson(*wrap);
  if (caption) out["cap"] = *caption;
  if (colgroup) out["cg"] = *colgroup;
  if (colgroupKeyAtImport) out["cgf"] = *colgroupKeyAtImport;
  return out;
}

RichTable RichTable::fromJson(const json& value) {
  const json& j = objectOf(value);
  RichTable table;
  if (j.contains("r")) {
    if (!j.at("r").is_array()) throw std::invalid_argument("rows are a list");
    for (const auto& row : j.at("r")) table.rows.push_back(RichTableRow::fromJson(row));
  }
  table.style = mapFromJson(j, "s");
  table.attributes = mapFromJson(j, "a");
  if (j.contains("w") && !j.at("w").is_null()) {
    if (!j.at("w").is_array()) throw std::invalid_argument("widths are a list");
    std::vector<double> widths;
    // get throws for an entry that is not a number, which rejects the whole table.
    for (const auto& width : j.at("w")) widths.push_back(width.get<double>());
    table.widths = std::move(widths);
  }
  // value_or evaluates its argument first, so a sequence number is used up even when the id is
  // there.
  table.id = optionalText(j, "id").value_or(newRichTableId());
  if (j.contains("wr") && !j.at("wr").is_null()) table.wrap = mapFromJson(j, "wr");
  table.caption = optionalText(j, "cap");
  table.colgroup = optionalText(j, "cg");
  table.colgroupKeyAtImport = optionalText(j, "cgf");
  return table;
}

// Lays the cells out by column, row by row, with spans from above taking their columns first. With
// A (rowspan 2) and B in row 0 and C in row 1, row 1 gets a covered slot at column 0 and C at
// column 1. A cell with a colspan gets one slot at its first column, while covered positions get
// one slot for each column.
std::vector<std::vector<RichTableSlot>> RichTable::grid() const {
  std::vector<std::vector<RichTableSlot>> out;
  // For each row, the columns that a rowspan from an earlier row occupies.
  std::vector<std::set<int>> covered(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::vector<RichTableSlot> slots;
    int column = 0;
    auto skipCovered = [&] {
      while (covered[r].count(column)) slots.push_back({-1, column++, true});
    };
    for (std::size_t c = 0; c < rows[r].cells.size(); ++c) {
      skipCovered();
      const RichTableCell& cell = rows[r].cells[c];
      slots.push_back({static_cast<int>(c), column, false});
      // A rowspan that reaches past the last row is cut off there, which keeps the index into
      // covered valid.
      for (int below = 1; below < cell.rowspan && r + static_cast<std::size_t>(below) < rows.size(); ++below) {
        for (int k = 0; k < cell.colspan; ++k) covered[r + static_cast<std::size_t>(below)].insert(column + k);
      }
      column += cell.colspan;
    }
    // Columns covered to the right of the last cell need their slots too, or columnCount would
    // miss them.
    skipCovered();
    out.push_back(std::move(slots));
  }
  return out;
}

int RichTable::columnCount() const {
  int widest = 0;
  const auto slotsOfRows = grid();
  for (std::size_t r = 0; r < slotsOfRows.size(); ++r) {
    int sum = 0;
    // A covered slot stands for one column and has cell -1, so it must not be used as an index. In
    // the example at grid(), row 0 sums to 1 + 1 and row 1 also to 1 + 1.
    for (const auto& slot : slotsOfRows[r]) sum += slot.covered ? 1 : rows[r].cells[static_cast<std::size_t>(slot.cell)].colspan;
    widest = std::max(widest, sum);
  }
  // At least one column, even for a table without rows.
  return std::max(widest, 1);
}

// Depends on both rows and widths, so changing either can change the key. Without widths it ends
// at the bar, as in "3|".
std::string RichTable::colgroupKey() const {
  std::string key = std::to_string(columnCount()) + "|";
  if (widths) {
    for (std::size_t i = 0; i < widths->size(); ++i) {
      if (i > 0) key += ",";
      key += realText((*widths)[i]);
    }
  }
  return key;
}

std::string newRichTableId() {
  // Imports run on worker threads too.
  static std::atomic<unsigned long long> sequence = 0;
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  // The sequence number tells apart ids made in the same microsecond, and the atomic increment
  // gives each thread a different one.
  return "t" + base36(static_cast<unsigned long long>(micros)) + base36(sequence++);
}

std::optional<RichTable> richTableFromJsonText(const std::string& text) {
  const json parsed = parseBoundedJson(text, "rich table");
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  // Catches the JSON library's exceptions as well as those thrown by the helpers here, as both
  // derive from std::exception.
  try {
    return RichTable::fromJson(parsed);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

RichTable tableFromHtml(const DomNode& element) {
  RichTable table;
  table.id = newRichTableId();
  const auto children = element.childElements();
  if (std::any_of(children.begin(), children.end(), [](DomNode* c) { return c->tag() == "tr"; })) {
    readRows(element, std::nullopt, table.rows);
  }
  // Sections are read in this fixed order, whatever their order in the HTML: a tfoot written
  // before the tbody still ends up last.
  for (const char* section : {"thead", "tbody", "tfoot"}) {
    for (DomNode* child : children) {
      if (child->tag() != section) continue;
      const std::string name = section;
      readRows(*child, name == "tbody" ? std::nullopt : std::optional<std::string>(name), table.rows);
    }
  }
  std::vector<double> widths;
  bool everyWidth = true;
  const auto cols = element.childSelector("colgroup", "col");
  for (DomNode* col : cols) {
    if (auto width = widthOf(*col)) {
      widths.push_back(*width);
    } else {
      everyWidth = false;
    }
  }
  // Widths are all or nothing. One col without a readable width drops them all, since a shorter
  // list would no longer line up with the columns.
  if (!cols.empty() && everyWidth) table.widths = widths;
  // A table always ends up with at least one row and one empty cell.
  if (table.rows.empty()) table.rows.push_back(RichTableRow{{RichTableCell{}}, {}, {}, std::nullopt});
  table.style = parseInlineStyle(element.attributeOr("style"));
  table.attributes = attributesExcept(element, {"style"});
  for (DomNode* child : children) {
    if (child->tag() == "colgroup" && !table.colgroup) {
      table.colgroup = child->outerHtml();
      // Must come after the rows and widths are filled, because the key is computed from them.
      // Only the first colgroup is kept, and the same goes for the caption.
      table.colgroupKeyAtImport = table.colgroupKey();
    }
    if (child->tag() == "caption" && !table.caption) table.caption = child->outerHtml();
  }
  return table;
}

std::optional<std::string> tableIdOf(const std::string& data) {
  static const Pattern id("\"id\"\\s*:\\s*\"([^\"]+)\"");
  richtext::RegexMatch match;
  if (!id.find(data, match)) return std::nullopt;
  return match.group(1);
}

richtext::Delta renewTableIds(const richtext::Delta& delta) {
  richtext::Delta out;
  for (const auto& op : delta.ops()) {
    if (!op.isEmbedInsert() || op.embed->type != "rich-table") {
      out.push(op);
      continue;
    }
    std::optional<RichTable> model;
    // The live model comes first because it may hold typed changes that the embed's text does not
    // have yet. It is copied, so the registered original stays untouched.
    if (const RichTable* live = richTableRegistry().findFor(op.embed->data)) model = *live;
    if (!model) model = richTableFromJsonText(op.embed->data);
    if (!model) {
      // Data that can't be read as a table passes through unchanged, with its old id.
      out.push(op);
      continue;
    }
    ordered_json withoutId = model->toJson();
    // Without an id, fromJson makes a new one. The round trip through text is needed because
    // toJson gives ordered_json and fromJson takes json.
    withoutId.erase("id");
    RichTable copy = RichTable::fromJson(json::parse(withoutId.dump()));
    // Taken before the copy is moved away. The embed and the registry get this same text, so
    // findFor will match them.
    const std::string text = copy.toJsonText();
    richTableRegistry().put(std::move(copy), text);
    out.insert(richtext::Embed{"rich-table", text}, op.attributes);
  }
  return out;
}

// The pointer goes into the map and is valid until the entry is removed or the registry cleared; a
// put with the same id overwrites the table it points to.
const RichTable* RichTableRegistry::find(const std::string& id) const {
  auto it = tables_.find(id);
  return it == tables_.end() ? nullptr : &it->second.table;
}

const RichTable* RichTableRegistry::findFor(const std::string& data) const {
  const std::optional<std::string> id = tableIdOf(data);
  if (!id) return nullptr;
  auto it = tables_.find(*id);
  // The id alone is not enough. After an undo the embed holds the same id with other text, so the
  // result is null and the caller has to rebuild the model from the data.
  return it == tables_.end() || it->second.source != data ? nullptr : &it->second.table;
}

void RichTableRegistry::put(RichTable table) {
  auto it = tables_.find(table.id);
  if (it != tables_.end()) {
    // The source stays as it was, so the embed still finds its model although the model's own JSON
    // now differs.
    it->second.table = std::move(table);
    return;
  }
  std::string source = table.toJsonText();
  put(std::move(table), std::move(source));
}

// Replaces both the model and its source for a known id; the caller vouches that source is the
// embed's text.
void RichTableRegistry::put(RichTable table, std::string source) {
  // Copied first, because the table is moved from in the next statement.
  const std::string id = table.id;
  tables_.insert_or_assign(id, Entry{std::move(table), std::move(source)});
}

void RichTableRegistry::remove(const std::string& id) { tables_.erase(id); }

// Created on the first call. The map takes no lock, so callers must not use it from several
// threads at once.
RichTableRegistry& richTableRegistry() {
  static RichTableRegistry registry;
  return registry;
}

}  // namespace qv::editor
