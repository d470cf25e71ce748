// The agent routing test: for a chosen channel and a sample customer message, which AI agent the
// server would pick and why, without anything sent to a customer.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/textbuffer.h>

#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::channels {

// The dialog over the company's channels (maps with "id", "name" and "type"; at least one): "Kênh",
// the message (the preset question at first), "Chạy thử", the error and the result, and "Đóng".
class AgentRoutingTest : public ui::SelfClosingWindow {
 public:
  AgentRoutingTest(Gtk::Window* parent, Scope& scope, std::vector<Json> channels);

  // "agent_test" {channel_id, message trimmed}; the answer shown so far stays until it is replaced.
  void run();
  bool running() const { return running_; }
  const std::string& chosenChannelId() const { return channelId_; }
  void chooseChannel(const std::string& id) { channelId_ = id; }
  Glib::RefPtr<Gtk::TextBuffer> message() const { return message_; }
  Gtk::Button& runButton() { return *runButton_; }
  Gtk::Button& closeButton() { return *closeButton_; }
  const std::optional<Json>& answer() const { return answer_; }
  const std::optional<std::string>& error() const { return error_; }

 protected:
  void dismiss() override;

 private:
  void showState();

  Scope& scope_;
  std::vector<Json> channels_;
  std::string channelId_;
  Glib::RefPtr<Gtk::TextBuffer> message_;
  std::optional<Json> answer_;
  bool running_ = false;
  std::optional<std::string> error_;
  Gtk::Button* runButton_ = nullptr;
  Gtk::Button* closeButton_ = nullptr;
  Gtk::Box* outcome_ = nullptr;
};

// Opens the test over context's window with the scope around context (none: nothing opens).
AgentRoutingTest* showAgentRoutingTest(Gtk::Widget& context, std::vector<Json> channels);

}  // namespace qv::channels
