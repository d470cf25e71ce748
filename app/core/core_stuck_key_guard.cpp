/*
 * Filters key records on their way from the engine to the toolkit, and follows raw messages to
 * learn when the toolkit has worked off its queue. filterKeyData judges a record against
 * pressedLogical and sends what fits through passOn, which mirrors it in queue_. filterRawMessage
 * empties that mirror once a message was dispatched. Installing saves the engine's existing
 * handlers and puts both filters, sharing one guard, in front of them.
 */
#include "app/core/core_stuck_key_guard.h"

#include <memory>
#include <string>

#include "engine/toolkit/toolkit_debug_print.h"
#include "platform/clock/platform_clock.h"

namespace qv::core {

std::optional<std::uint64_t> StuckKeyGuard::pressedLogical(std::uint64_t physical) const {
  std::optional<std::uint64_t> logical;
  if (toolkitPressed_) logical = toolkitPressed_(physical);
  // Replays the queue in arrival order over the toolkit's own map, so the last down or up wins and
  // a repeat changes nothing. A key the toolkit holds whose up is still queued counts as released.
  for (const KeyData& queued : queue_) {
    if (queued.physical != physical) continue;
    if (queued.kind == KeyKind::down) logical = queued.logical;
    if (queued.kind == KeyKind::up) logical.reset();
  }
  return logical;
}

bool StuckKeyGuard::passOn(const KeyData& record, const KeyDataSink& previous) {
  bool answer = previous ? previous(record) : false;
  // The toolkit dispatches a synthesized record at once when nothing is queued, so it never
  // enters the toolkit's queue in that case.
  if (!(record.synthesized && queue_.empty())) queue_.push_back(record);
  return answer;
}

bool StuckKeyGuard::filterKeyData(const KeyData& record, const KeyDataSink& previous) {
  // With both keys 0 there is nothing to look up, so the record skips the checks but is still
  // mirrored.
  if (record.physical == 0 && record.logical == 0) return passOn(record, previous);

  const std::optional<std::uint64_t> held = pressedLogical(record.physical);
  if (record.kind == KeyKind::up || record.kind == KeyKind::repeat) {
    if (!held) return false;  // the toolkit never saw this key go down
    if (*held == record.logical) return passOn(record, previous);
    KeyData fixed = record;
    // A release or repeat must name the logical key that went down: if 0x61 is held and the up
    // says 0x41, the toolkit gets 0x61.
    fixed.logical = *held;
    return passOn(fixed, previous);
  }
  if (held) {
    // A second down for a held key gets a release of the old logical key put before it, so the
    // toolkit sees up, then down. The answer to that release is dropped; the caller gets the one
    // for the down.
    KeyData up;
    up.timestampUs = record.timestampUs;
    up.kind = KeyKind::up;
    up.physical = record.physical;
    up.logical = *held;
    up.synthesized = true;
    up.device = QV_KEY_DEVICE_KEYBOARD;
    passOn(up, previous);
  }
  return passOn(record, previous);
}

Json StuckKeyGuard::filterRawMessage(const Json& message, const RawMessageSink& manager) {
  bool dispatched = true;
  if (message.is_object() && message.contains("type") && message.contains("scanCode") &&
      message["scanCode"].is_number_unsigned()) {
    const std::uint64_t physical = message["scanCode"].get<std::uint64_t>();
    const std::string type = message["type"].is_string() ? message["type"].get<std::string>() : "";
    if (type == "keydown") {
      const bool dispatch = message.value("dispatch", true);
      if (dispatch) {
        skipped_.erase(physical);
      } else {
        skipped_.insert(physical);
      }
      dispatched = dispatch;
    } else if (type == "keyup") {
      // When the matching down was skipped, erase returns 1 and this up counts as not dispatched
      // either. The entry is then gone, so the next press starts afresh.
      dispatched = skipped_.erase(physical) == 0;
    }
  }
  try {
    Json answer = manager(message);
    // A message the toolkit does not dispatch leaves its records pending, so the mirror keeps them
    // too.
    if (dispatched) queue_.clear();
    return answer;
  } catch (const std::exception& e) {
    // Cleared even for a skipped key, so that leftover records cannot decide later lookups.
    queue_.clear();
    debugPrint(std::string("[keyboard] gỡ kẹt hàng sự kiện phím sau lỗi: ") + e.what());
    return Json{{"handled", false}};
  }
}

namespace {

// The installed guard and what it wraps; lives for the rest of the process.
struct InstalledGuard {
  QvEngine* engine = nullptr;
  StuckKeyGuard guard{[](std::uint64_t physical) {
    return HardwareKeyboard::instance().lookUpLayout(physical);
  }};
  QvKeyDataCallback previousCallback = nullptr;
  gpointer previousCallbackData = nullptr;
  QvKeyEventHandler manager = nullptr;
  gpointer managerData = nullptr;
  int checksLeft = 50;
};

QvKeyData toEngine(const KeyData& data) {
  QvKeyData out{};
  out.timestamp_us = data.timestampUs;
  out.kind = data.kind == KeyKind::up       ? QV_KEY_UP
             : data.kind == KeyKind::repeat ? QV_KEY_REPEAT
                                            : QV_KEY_DOWN;
  out.physical = data.physical;
  out.logical = data.logical;
  out.synthesized = data.synthesized;
  out.device_kind = data.device;
  return out;
}

gboolean guardedKeyData(const QvKeyData* data, gpointer user_data) {
  auto* installed = static_cast<InstalledGuard*>(user_data);
  return installed->guard.filterKeyData(keyDataFromEngine(*data), [installed](const KeyData& r) {
    QvKeyData raw = toEngine(r);
    return installed->previousCallback(&raw, installed->previousCallbackData) != FALSE;
  });
}

gchar* guardedRawMessage(const gchar* raw, gpointer user_data) {
  auto* installed = static_cast<InstalledGuard*>(user_data);
  Json message = Json::parse(raw, nullptr, false);
  // The manager gets the raw text as it came; the parsed message serves only the guard's own
  // bookkeeping.
  Json answer = installed->guard.filterRawMessage(message, [&](const Json&) -> Json {
    if (installed->manager == nullptr) return Json{{"handled", false}};
    gchar* reply = installed->manager(raw, installed->managerData);
    if (reply == nullptr) return Json{{"handled", false}};
    Json parsed = Json::parse(reply, nullptr, false);
    g_free(reply);
    // filterRawMessage catches this, empties the queue and answers "handled": false. The reply is
    // already freed by then.
    if (parsed.is_discarded()) throw std::runtime_error("the key-event manager answered no JSON");
    return parsed;
  });
  return g_strdup(answer.dump().c_str());
}

void tryInstall(InstalledGuard* installed) {
  QvKeyDataCallback callback = nullptr;
  gpointer callbackData = nullptr;
  qv_engine_get_key_data_callback(installed->engine, &callback, &callbackData);
  if (callback == nullptr) {
    // The first check runs at once and up to 49 follow, 100 ms apart, so it gives up after about
    // 4.9 seconds.
    if (--installed->checksLeft <= 0) {
      debugPrint("[keyboard] không cài được bộ chặn kẹt phím: keyDataCallback chưa có");
      return;
    }
    clock().startTimer(100, [installed] { tryInstall(installed); });
    return;
  }
  installed->previousCallback = callback;
  installed->previousCallbackData = callbackData;
  // The old handlers must be read before the guard's are set, or the guard would end up calling
  // itself.
  qv_engine_get_key_event_handler(installed->engine, &installed->manager, &installed->managerData);
  qv_engine_set_key_data_callback(installed->engine, guardedKeyData, installed);
  qv_engine_set_key_event_handler(installed->engine, guardedRawMessage, installed);
  debugPrint("[keyboard] đã cài bộ chặn kẹt phím");
}

}  // namespace

void installStuckKeyGuard(QvEngine* engine) {
  static bool started = false;
  if (started) return;
  started = true;
  // The timer and both callbacks hold this raw pointer, so it must outlive them.
  auto* installed = new InstalledGuard();  // process lifetime
  installed->engine = engine;
  // The answer is not needed; asking primes the engine's keyboard state.
  g_free(qv_engine_get_keyboard_state(engine));
  tryInstall(installed);
}

}  // namespace qv::core
