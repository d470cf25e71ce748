// A table block: its model, the rich-table JSON it is stored as inside a document, its reading
// from an HTML table, and the process-wide registry of live table models by id.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/editor/html/editor_html_style.h"
#include "platform/richtext/richtext_delta.h"

namespace qv::richtext {
class DomNode;
}

namespace qv::editor {

struct RichTableCell {
  std::string html;
  bool header = false;
  int colspan = 1;
  int rowspan = 1;
  StyleMap style;
  AttributeMap attributes;

  nlohmann::ordered_json toJson() const;
  static RichTableCell fromJson(const nlohmann::json& json);
};

struct RichTableRow {
  std::vector<RichTableCell> cells;
  StyleMap style;
  AttributeMap attributes;
  std::optional<std::string> section;

  nlohmann::ordered_json toJson() const;
  static RichTableRow fromJson(const nlohmann::json& json);
};

struct RichTableSlot {
  // The cell's index in its row, or -1 where a rowspan from above covers the position.
  int cell = -1;
  int column = 0;
  bool covered = false;
};

struct RichTable {
  std::string id;
  std::vector<RichTableRow> rows;
  StyleMap style;
  AttributeMap attributes;
  std::optional<std::vector<double>> widths;
  std::optional<AttributeMap> wrap;
  std::optional<std::string> caption;
  std::optional<std::string> colgroup;
  std::optional<std::string> colgroupKeyAtImport;

  nlohmann::ordered_json toJson() const;
  std::string toJsonText() const { return toJson().dump(); }
  // Throws on values of the wrong kind; a missing id gets a new one.
  static RichTable fromJson(const nlohmann::json& json);

  std::vector<std::vector<RichTableSlot>> grid() const;
  int columnCount() const;
  // "3|20.0,30.0,50.0": tells whether a kept column group still fits.
  std::string colgroupKey() const;
};

// "t", the time in microseconds and a sequence number, both in base 36.
std::string newRichTableId();
std::optional<RichTable> richTableFromJsonText(const std::string& text);
RichTable tableFromHtml(const richtext::DomNode& table);
// The first "id" written in the data, read without decoding the JSON.
std::optional<std::string> tableIdOf(const std::string& data);
// Copies of pasted tables get new ids and are registered.
richtext::Delta renewTableIds(const richtext::Delta& delta);

// The live models of the process by table id, each with the embed data it was made from. The
// document is the source of truth: a model stands for an embed only while that embed still holds
// the data the model came from, so an undone change rebuilds it. Owners release what they
// registered; an account's close empties it.
class RichTableRegistry {
 public:
  const RichTable* find(const std::string& id) const;
  // The model of an embed holding data; nothing when the embed's data moved on from the model's.
  const RichTable* findFor(const std::string& data) const;
  // A model edited in place (its cells typed in) keeps the data it was made from.
  void put(RichTable table);
  void put(RichTable table, std::string source);
  void remove(const std::string& id);
  void clear() { tables_.clear(); }
  std::size_t size() const { return tables_.size(); }

 private:
  struct Entry {
    RichTable table;
    std::string source;
  };
  std::map<std::string, Entry> tables_;
};
RichTableRegistry& richTableRegistry();

}  // namespace qv::editor
