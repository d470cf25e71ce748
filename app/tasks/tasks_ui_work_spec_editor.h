// The dialog in which the kind of work of a task or a checklist line is chosen with the result to
// reach. It edits a copy of the WorkSpec and hands back a new one only when confirmed.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/tasks/tasks_work_spec.h"
#include "app/tasks/tasks_work_spec_editing.h"
#include "app/tasks/tasks_loaders.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_subscription.h"

namespace qv::ui {
class FormDialog;
}

namespace qv::tasks {

class WorkSpecEditor : public std::enable_shared_from_this<WorkSpecEditor> {
 public:
  using Done = std::function<void(std::optional<WorkSpec>)>;
  // Opens the editor over context's window; done gets the new spec, or none when cancelled.
  // title is shown as given; subtitle none shows the editor's own.
  static ui::FormDialog* show(Gtk::Widget& context, const WorkSpec& spec, const std::string& title, Done done,
                              const std::optional<std::string>& subtitle = std::nullopt);

  WorkSpecEditor(Scope& scope, const WorkSpec& spec);
  ~WorkSpecEditor();
  // The dialog's body: the kind tiles and what the working kind asks for.
  Gtk::Widget* build(std::function<void()> rebuild);
  // The finished spec; none for an action kind without a catalogue action.
  std::optional<WorkSpec> buildSpec() const;
  // Fetches, one at a time, the server options of the working action's filters not known yet.
  void loadFilterOptions();
  const WorkSpecDraft& draft() const { return draft_; }

 private:
  Gtk::Widget* buildTiles();
  Gtk::Widget* buildKindPart();
  Gtk::Widget* buildTargetField();
  Gtk::Widget* buildCatalogueBox();
  void fillCatalogueList();
  void fetchNextFilter(std::string action, std::vector<std::string> keys);
  std::vector<Json> catalogue() const;

  Scope& scope_;
  WorkSpecDraft draft_;
  std::string query_;
  MapListLoad catalogueLoad_;
  Subscription catalogueWatch_;
  std::function<void()> rebuild_;
  // The kind whose tile the last build showed as chosen, so rebuilt tiles ease on from there.
  std::optional<std::string> shownKind_;
  bool open_ = true;
  Gtk::Box* catalogueList_ = nullptr;
};

}  // namespace qv::tasks
