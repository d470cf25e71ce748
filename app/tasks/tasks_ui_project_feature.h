// A project's server-built report ("project_feature" by key) in a dialog: a header with refresh,
// the same report on the web and close; the KPI grid, alerts and sections of the answer; rows
// that open the task or the project they name.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

class ProjectKpiGrid;

class ProjectFeaturePage : public Gtk::Box {
 public:
  // title shows until the answer gives one; close ends the dialog around the page.
  ProjectFeaturePage(std::string projectId, std::string key, std::string title, std::function<void()> close);

  // (Re)loads the report; what is shown stays until the answer replaces it.
  void load();
  // Opens the row's task, else its project's tasks, and closes the dialog; nothing for neither.
  void openRow(const Json& row);
  void openOnWeb();

  bool loading() const { return loading_; }
  const std::optional<std::string>& error() const { return error_; }
  // The KPI grid on screen, or none.
  ProjectKpiGrid* kpiGrid() const { return grid_; }

 protected:
  void on_map() override;

 private:
  void redraw();
  Gtk::Widget* buildHeader();
  Gtk::Widget* buildBody();

  std::string projectId_;
  std::string key_;
  std::string title_;
  std::function<void()> close_;
  std::optional<Json> data_;
  std::optional<std::string> error_;
  bool loading_ = true;
  bool started_ = false;
  Gtk::Box header_;
  Gtk::Box body_;
  ProjectKpiGrid* grid_ = nullptr;
};

// The dialog around a page: the whole window on a phone-width one, else at most 980 px wide with
// 40 px beside it and 28 px above and below. Its opener shows it.
class ProjectFeatureDialog : public ui::SelfClosingWindow {
 public:
  ProjectFeatureDialog(Gtk::Window* parent, std::string projectId, std::string key, std::string title);
  ProjectFeaturePage& page() { return page_; }
  void close();

 protected:
  void dismiss() override { close(); }

 private:
  ui::MessageBarHost host_;  // where the page's messages show
  ProjectFeaturePage page_;
};

// Opens featureItem's report ("key", "label") of the project over from's window; nothing without
// an open account.
void showProjectFeatureDialog(Gtk::Widget& from, std::int64_t projectId, const Json& featureItem);

}  // namespace qv::tasks
