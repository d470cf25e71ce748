// The results block under a checklist item that is not a plain check, and under the task's own
// expected result: the summary with its progress, the recorded results with their evidence,
// the button that records a new one and the control that removes a wrong one. One request of
// the panel runs at a time; every change ends by raising the task refresh counter.
#pragma once

#include <memory>
#include <string>

#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

struct ResultsPanelInputs {
  std::string taskId;
  std::string itemKey;  // the item's "id", or "__task__" for the task's own results
  std::string title;
  Json item = Json::object();  // the checklist item, or the task's "work" map
  bool completed = false;
  bool canWork = false;
  bool canManage = false;
  bool approved = false;
  std::string myId;

  bool operator==(const ResultsPanelInputs&) const = default;
};

class ResultsPanel : public View {
 public:
  explicit ResultsPanel(ResultsPanelInputs inputs);
  ~ResultsPanel() override;
  // New inputs from the host's rebuild; what the panel holds (the open list, a request on its
  // way) stays, and it draws again only when they changed.
  void setInputs(ResultsPanelInputs inputs);
  bool expanded() const { return expanded_; }

  void record();
  void recordInspection();
  // action with params through the task module; nothing while another request runs.
  void runMutation(const std::string& action, Json params, const std::string& successText);
  // Sends an inspection entry: each photo by "result_photo", then "result_add" with their addresses.
  void sendInspection(Json entry);
  bool busy() const { return busy_; }

 protected:
  Gtk::Widget* build() override;

 private:
  // Where a request's answer lands. A request outlives the panel: panel is used only while
  // alive holds, else the answer shows on the message host it was started under.
  struct Landing {
    Scope* scope;
    std::shared_ptr<bool> alive;
    ResultsPanel* panel;
    Gtk::Widget* host;
    WidgetGuard hostAlive;
    void land(const std::string& text) const;
  };
  struct PhotoRun {
    Landing landing;
    std::string taskId, itemKey;
  };
  Landing landing(Scope& scope);
  static void sendPhotosFrom(PhotoRun run, std::shared_ptr<Json> entry, std::size_t next, Json urls);
  void finished(const std::string& text);
  Gtk::Widget* resultRow(const Json& result, const std::string& serverAddress);

  ResultsPanelInputs in_;
  bool expanded_ = false;
  bool busy_ = false;
  // The unit the summary shows, which the record dialog shows too.
  std::string shownUnit_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::tasks
