// The application state file "app_state.json" in the application support folder: choices needed
// before an account opens. Loading and saving run off the interface thread (GIO).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/json/platform_json.h"

namespace qv::core {

class AppState : public std::enable_shared_from_this<AppState> {
 public:
  // Reads the file in folder (missing or unreadable: an empty state); a state without a
  // "device_id" gets a new one and is saved before done runs.
  static void load(const std::string& folder, std::function<void(std::shared_ptr<AppState>)> done);

  const std::string& folder() const { return folder_; }
  std::string filePath() const;
  const Json& values() const { return values_; }

  std::string deviceId() const;
  std::string language() const;  // "" when not set
  bool alwaysOnTop() const;      // true only for the boolean true

  void setAlwaysOnTop(bool on);

  // Writes "app_state.json.tmp" and moves it over "app_state.json"; saves are serialised, the
  // last state wins. done (optional) runs on the interface thread with an error text or "".
  void save(std::function<void(const std::string& error)> done = {});

  // Saved accounts arrive with the accounts work; until then there are none.
  void loadAccounts(std::function<void()> done);

 private:
  explicit AppState(std::string folder) : folder_(std::move(folder)) {}

  std::string folder_;
  Json values_ = Json::object();
  bool saving_ = false;
  bool saveAgain_ = false;
  std::vector<std::function<void(const std::string&)>> waiting_;
};

}  // namespace qv::core
