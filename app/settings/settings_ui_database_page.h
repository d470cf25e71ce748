// The local data page: read only, what the account's database holds (tables in catalogue order
// with their row counts, total rows, file size, encryption, last sync mark), and under a table
// with rows a preview of its 20 newest rows in which anything that looks secret is masked.
#pragma once

#include <gtkmm/box.h>

#include <memory>
#include <optional>
#include <string>

#include "app/store/store_stats.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::settings {

inline constexpr const char* kMaskedText = "••••••";

// Whether a column or settings key looks secret (token, secret, password, passwd, cookie,
// session or key, in any letter case).
bool looksSecret(const std::string& name);
// The text of one preview cell: masked for a secret column, a secret settings key's value or a
// secret key inside JSON; else on one line, cut to 60 characters and "…".
std::string previewCellText(const std::string& table, const db::DbRow& row, std::size_t column);

// The newest rows of one table, loaded once when built.
class TablePreview : public View {
 public:
  explicit TablePreview(std::string table);
  const std::string& table() const { return table_; }
  // The cell texts shown, row by row (empty while loading or after a failure).
  const std::vector<std::vector<std::string>>& cells() const { return cells_; }

 protected:
  Gtk::Widget* build() override;

 private:
  std::string table_;
  bool started_ = false;
  bool loaded_ = false;
  std::optional<std::string> error_;
  std::vector<std::string> headings_;
  std::vector<std::vector<std::string>> cells_;
};

class DatabasePage : public View {
 public:
  DatabasePage();
  const std::optional<std::string>& selectedTable() const { return selected_; }
  void select(const std::string& table);
  const store::LocalDbStats* stats() const { return stats_.get(); }

 protected:
  Gtk::Widget* build() override;

 private:
  void load();
  bool started_ = false;
  std::shared_ptr<const store::LocalDbStats> stats_;
  std::optional<std::string> error_;
  std::optional<std::string> selected_;
};

}  // namespace qv::settings
