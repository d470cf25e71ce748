#include "app/core/core_app_state.h"

#include <gio/gio.h>

namespace qv::core {
namespace {

constexpr const char* kFileName = "app_state.json";

struct SaveJob {
  std::string folder;
  std::string text;
};

// Runs on a GIO worker thread.
void writeStateFile(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<SaveJob*>(data);
  g_autoptr(GError) error = nullptr;
  if (g_mkdir_with_parents(job->folder.c_str(), 0700) != 0) {
    g_task_return_new_error(task, G_IO_ERROR, g_io_error_from_errno(errno),
                            "cannot create %s", job->folder.c_str());
    return;
  }
  g_autofree gchar* path = g_build_filename(job->folder.c_str(), kFileName, nullptr);
  g_autofree gchar* tmp = g_strconcat(path, ".tmp", nullptr);
  if (!g_file_set_contents(tmp, job->text.data(), static_cast<gssize>(job->text.size()), &error)) {
    g_task_return_error(task, g_steal_pointer(&error));
    return;
  }
  g_autoptr(GFile) from = g_file_new_for_path(tmp);
  g_autoptr(GFile) to = g_file_new_for_path(path);
  if (!g_file_move(from, to, G_FILE_COPY_OVERWRITE, nullptr, nullptr, nullptr, &error)) {
    g_task_return_error(task, g_steal_pointer(&error));
    return;
  }
  g_task_return_boolean(task, TRUE);
}

}  // namespace

std::string AppState::filePath() const {
  g_autofree gchar* path = g_build_filename(folder_.c_str(), kFileName, nullptr);
  return path;
}

void AppState::load(const std::string& folder,
                    std::function<void(std::shared_ptr<AppState>)> done) {
  std::shared_ptr<AppState> state(new AppState(folder));
  g_autoptr(GFile) file = g_file_new_for_path(state->filePath().c_str());
  struct Pending {
    std::shared_ptr<AppState> state;
    std::function<void(std::shared_ptr<AppState>)> done;
  };
  g_file_load_contents_async(
      file, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        gchar* contents = nullptr;
        gsize length = 0;
        g_autoptr(GError) error = nullptr;
        if (g_file_load_contents_finish(G_FILE(source), result, &contents, &length, nullptr,
                                        &error)) {
          Json parsed = Json::parse(std::string(contents, length), nullptr, false);
          if (parsed.is_object()) {
            pending->state->values_ = std::move(parsed);
          } else {
            g_warning("app_state.json is not a JSON object; starting from an empty state");
          }
          g_free(contents);
        } else if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND)) {
          g_warning("app_state.json could not be read: %s", error->message);
        }
        auto state = pending->state;
        auto done = std::move(pending->done);
        if (!state->deviceId().empty()) return done(state);
        g_autofree gchar* id = g_uuid_string_random();
        state->values_["device_id"] = id;
        state->save([state, done](const std::string& saveError) {
          if (!saveError.empty()) g_warning("app_state.json could not be saved: %s", saveError.c_str());
          done(state);
        });
      },
      new Pending{state, std::move(done)});
}

std::string AppState::deviceId() const {
  auto it = values_.find("device_id");
  return it != values_.end() && it->is_string() ? it->get<std::string>() : "";
}

std::string AppState::language() const {
  auto it = values_.find("language");
  return it != values_.end() && it->is_string() ? it->get<std::string>() : "";
}

bool AppState::alwaysOnTop() const {
  auto it = values_.find("always_on_top");
  return it != values_.end() && it->is_boolean() && it->get<bool>();
}

void AppState::setAlwaysOnTop(bool on) { values_["always_on_top"] = on; }

void AppState::save(std::function<void(const std::string& error)> done) {
  if (done) waiting_.push_back(std::move(done));
  if (saving_) {
    saveAgain_ = true;
    return;
  }
  saving_ = true;
  auto callbacks = std::move(waiting_);
  waiting_.clear();
  auto self = shared_from_this();
  struct Pending {
    std::shared_ptr<AppState> state;
    std::vector<std::function<void(const std::string&)>> callbacks;
  };
  GTask* task = g_task_new(
      nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        g_autoptr(GError) error = nullptr;
        g_task_propagate_boolean(G_TASK(result), &error);
        const std::string text = error ? error->message : "";
        auto state = pending->state;
        state->saving_ = false;
        for (auto& callback : pending->callbacks) callback(text);
        if (state->saveAgain_) {
          state->saveAgain_ = false;
          state->save();
        }
      },
      new Pending{self, std::move(callbacks)});
  g_task_set_task_data(task, new SaveJob{folder_, values_.dump(2)},
                       [](gpointer data) { delete static_cast<SaveJob*>(data); });
  g_task_run_in_thread(task, writeStateFile);
  g_object_unref(task);
}

void AppState::loadAccounts(std::function<void()> done) {
  g_idle_add_once([](gpointer data) {
    std::unique_ptr<std::function<void()>> callback(static_cast<std::function<void()>*>(data));
    (*callback)();
  }, new std::function<void()>(std::move(done)));
}

}  // namespace qv::core
