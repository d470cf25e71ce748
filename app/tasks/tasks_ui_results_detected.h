// The amber box of results the server counted from real work that fit several checklist items:
// each pending result with one button per candidate item, and "Bỏ qua". Takes no space while
// nothing is pending. Results are handled one request each; others stay usable meanwhile.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

class DetectedResultsList : public View {
 public:
  explicit DetectedResultsList(std::string taskId);
  ~DetectedResultsList() override;

  void runResultAction(const std::string& resultId, const std::string& action, Json params,
                       const std::string& successText);

 protected:
  Gtk::Widget* build() override;

 private:
  std::string taskId_;
  std::set<std::string> inFlight_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::tasks
