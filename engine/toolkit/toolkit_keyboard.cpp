/*
 * Queues the engine's key records and replays them, in order, against the map of held keys and
 * then the handlers. The engine enters through the two C callbacks near the end, which share one
 * process-wide KeyEventManager and guard each call. A press or repeat reaches the handlers only if
 * it fits the map.
 */
#include "engine/toolkit/toolkit_keyboard.h"

#include <string>

#include "engine/toolkit/toolkit_errors.h"
#include "platform/errors/platform_errors.h"

namespace qv {

KeyData keyDataFromEngine(const QvKeyData& data) {
  KeyData out;
  out.timestampUs = data.timestamp_us;
  // A kind other than up or repeat is taken as down.
  out.kind = data.kind == QV_KEY_UP       ? KeyKind::up
             : data.kind == QV_KEY_REPEAT ? KeyKind::repeat
                                          : KeyKind::down;
  out.physical = data.physical;
  out.logical = data.logical;
  out.synthesized = data.synthesized;
  out.device = data.device_kind;
  return out;
}

HardwareKeyboard& HardwareKeyboard::instance() {
  static HardwareKeyboard keyboard;
  return keyboard;
}

std::optional<std::uint64_t> HardwareKeyboard::lookUpLayout(std::uint64_t physical) const {
  auto it = pressed_.find(physical);
  if (it == pressed_.end()) return std::nullopt;
  return it->second;
}

bool HardwareKeyboard::dispatch(const KeyData& data) {
  const bool held = pressed_.count(data.physical) > 0;
  switch (data.kind) {
    case KeyKind::down:
      if (held) {
        reportToolkitError({"a key-down arrived for physical key " +
                                std::to_string(data.physical) + ", which is already pressed",
                            "", "services", false});
        return false;
      }
      // Repeats leave this value alone, so lookUpLayout answers with the logical key of the
      // original press until the release.
      pressed_[data.physical] = data.logical;
      break;
    case KeyKind::up:
      if (!held) {
        reportToolkitError({"a key-up arrived for physical key " + std::to_string(data.physical) +
                                ", which is not pressed",
                            "", "services", false});
        return false;
      }
      pressed_.erase(data.physical);
      break;
    case KeyKind::repeat:
      if (!held) {
        reportToolkitError({"a key repeat arrived for physical key " +
                                std::to_string(data.physical) + ", which is not pressed",
                            "", "services", false});
        return false;
      }
      break;
  }
  // Releases only update the map; handlers never see them.
  if (data.kind == KeyKind::up) return false;
  // Newest handler first: a screen opened later gets the first say.
  for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
    Handler handler = it->second;
    if (handler && handler(data)) return true;
  }
  return false;
}

int HardwareKeyboard::addHandler(Handler handler) {
  // Ids only grow and the map is sorted by them, which is what makes the reverse walk in dispatch
  // run newest first.
  int id = nextHandler_++;
  handlers_[id] = std::move(handler);
  return id;
}

void HardwareKeyboard::removeHandler(int id) { handlers_.erase(id); }

// A key still held at this point has its later release reported as not pressed and ignored.
void HardwareKeyboard::clearState() { pressed_.clear(); }

bool KeyEventManager::handleKeyData(const KeyData& data) {
  // With records waiting, a synthesized one queues behind them, so the map changes in the order of
  // arrival.
  if (data.synthesized && queue_.empty()) return keyboard_.dispatch(data);
  queue_.push_back(data);
  return false;
}

Json KeyEventManager::handleRawKeyMessage(const Json&) {
  bool handled = false;
  std::deque<KeyData> records;
  // Emptied first, so records that arrive while handlers run go into a fresh queue.
  records.swap(queue_);
  for (const KeyData& record : records) {
    // Dispatched as a down, such a record would leave physical key 0 marked as held.
    if (record.physical == 0 && record.logical == 0) continue;
    // dispatch stands left of the || so that it runs for each record; the other way round, one
    // handled key would keep later records out of the map.
    handled = keyboard_.dispatch(record) || handled;
  }
  return Json{{"handled", handled}};
}

KeyEventManager& toolkitKeyEventManager() {
  static KeyEventManager manager(HardwareKeyboard::instance());
  return manager;
}

namespace {

gboolean onKeyData(const QvKeyData* data, gpointer) {
  bool handled = false;
  runGuarded([&] { handled = toolkitKeyEventManager().handleKeyData(keyDataFromEngine(*data)); });
  return handled;
}

gchar* onRawKeyMessage(const gchar* raw, gpointer) {
  Json answer = Json{{"handled", false}};
  runGuarded([&] {
    // Bad text gives a discarded value instead of throwing, and the queued records are dispatched
    // all the same.
    Json message = Json::parse(raw, nullptr, false);
    answer = toolkitKeyEventManager().handleRawKeyMessage(message);
  });
  return g_strdup(answer.dump().c_str());
}

}  // namespace

void installToolkitKeyboard(QvEngine* engine) {
  qv_engine_set_key_data_callback(engine, onKeyData, nullptr);
  qv_engine_set_key_event_handler(engine, onRawKeyMessage, nullptr);
}

}  // namespace qv
