// The centre of the tasks workspace while the filter names a project: the project's header
// (progress, members, feature menu, view switch, more menu), the strip of its items and the
// chosen view of its tasks.
#pragma once

#include <gtkmm/drawingarea.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::planning {

// A 5 px rounded bar: the project's colour (the accent without one) over the accent tint.
class ProjectProgressBar : public Gtk::DrawingArea {
 public:
  ProjectProgressBar(double fraction, std::optional<std::uint32_t> argb);
  double fraction() const { return fraction_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  double fraction_;
  std::optional<std::uint32_t> argb_;
};

class ProjectPage : public View {
 public:
  explicit ProjectPage(std::string projectId);
  const std::string& projectId() const { return projectId_; }

  // The "Thêm" menu: "ai", "schedule", "web" or "template".
  void runMoreAction(const std::string& value);
  // The "Chức năng" menu: "sub_projects" or a feature item's key.
  void openFeature(const std::string& key);

 protected:
  Gtk::Widget* build() override;

 private:
  // The project map once loaded, else null.
  Json loadedProject();
  std::string projectName();
  void saveAsTemplate();
  void openProject(const std::string& id);

  std::string projectId_;
};

// Asks the server for the project as an Excel file, offers the save dialog with its name and
// writes it where the user chose; every step tells the page while it is still shown.
void exportProjectExcel(Gtk::Widget& page, const std::string& projectId);

}  // namespace qv::planning
