// The toolkit's keyboard: the map of pressed keys and the key-event manager that the engine's
// key-data callback and raw key messages feed.
//
// The engine reports every key transition twice: a key-data record first, then a raw key message.
// The manager queues the records and dispatches them to HardwareKeyboard when the raw message that
// follows arrives; its answer says whether a handler used the key.
#pragma once

#include <quorvel/engine_keyboard.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>

#include "platform/json/platform_json.h"

namespace qv {

enum class KeyKind { down, up, repeat };

struct KeyData {
  std::int64_t timestampUs = 0;
  KeyKind kind = KeyKind::down;
  std::uint64_t physical = 0;
  std::uint64_t logical = 0;
  bool synthesized = false;
  QvKeyDeviceKind device = QV_KEY_DEVICE_KEYBOARD;

  bool operator==(const KeyData&) const = default;
};

KeyData keyDataFromEngine(const QvKeyData& data);

// Which keys the toolkit believes are held, and who wants to hear about key presses.
class HardwareKeyboard {
 public:
  using Handler = std::function<bool(const KeyData&)>;

  static HardwareKeyboard& instance();

  // The logical key held for a physical key, or none.
  std::optional<std::uint64_t> lookUpLayout(std::uint64_t physical) const;
  const std::map<std::uint64_t, std::uint64_t>& pressedKeys() const { return pressed_; }

  // Updates the pressed map and asks the handlers, newest first. A transition that does not fit
  // the map (a down of a held key, an up or repeat of a key not held) is reported as a toolkit
  // error and ignored.
  bool dispatch(const KeyData& data);

  int addHandler(Handler handler);
  void removeHandler(int id);
  // Forgets every pressed key (tests, focus loss).
  void clearState();

 private:
  std::map<std::uint64_t, std::uint64_t> pressed_;
  std::map<int, Handler> handlers_;
  int nextHandler_ = 1;
};

// Queues key-data records until the raw message that follows them.
class KeyEventManager {
 public:
  explicit KeyEventManager(HardwareKeyboard& keyboard) : keyboard_(keyboard) {}

  // The key-data callback: queues the record, except a synthesized record that arrives while the
  // queue is empty, which is dispatched at once.
  bool handleKeyData(const KeyData& data);
  // The raw key message: dispatches the queued records; answers {"handled": bool}.
  Json handleRawKeyMessage(const Json& message);

  std::size_t queuedRecords() const { return queue_.size(); }

 private:
  HardwareKeyboard& keyboard_;
  std::deque<KeyData> queue_;
};

// Installs the toolkit's manager as the engine's key-data callback and raw key-event handler.
void installToolkitKeyboard(QvEngine* engine);
KeyEventManager& toolkitKeyEventManager();

}  // namespace qv
