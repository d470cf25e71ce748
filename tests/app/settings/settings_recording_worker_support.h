// A real account in a real window whose sync worker is a stand-in that records every request the
// screen sends, for the settings pages that talk to the worker one way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/session/session_holders.h"
#include "tests/app/server/server_recording_worker.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::settings::test {

class RecordingWorkerWindowTest : public shell::test::ShellWindowTest {
 protected:
  using shell::test::ShellWindowTest::ShellWindowTest;

  void TearDown() override {
    shell::test::ShellWindowTest::TearDown();
    if (recorder_) {
      bool stopped = false;
      recorder_->stop([&] { stopped = true; });
      qv::test::waitUntil([&] { return stopped; });
    }
  }

  // Opens the account with the recording worker; extra overrides go into its scope too.
  void openRecording(std::vector<HolderOverride> extra = {}) {
    server::WorkerHandle::spawnWith(server::test::recordingBody(received_),
                                    [&](std::unique_ptr<server::WorkerHandle> made) { recorder_ = std::move(made); });
    ASSERT_TRUE(qv::test::waitUntil([&] { return recorder_ != nullptr; }));
    extra.push_back(override(session::workerProvider, recorder_.get()));
    open(shell::test::localMillis(2026, 3, 15, 10, 45), std::move(extra));
  }

  // The kinds of the requests received so far, in order.
  std::vector<std::string> sentKinds() {
    std::vector<std::string> kinds;
    for (const auto& e : received_->copy()) kinds.push_back(e.request.kind);
    return kinds;
  }

  std::shared_ptr<server::test::Received> received_ = std::make_shared<server::test::Received>();
  std::unique_ptr<server::WorkerHandle> recorder_;
};

}  // namespace qv::settings::test
