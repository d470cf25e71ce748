// The Socket.IO v5 packet format and the Engine.IO v4 framing it travels in, as text frames of
// a WebSocket. Pure functions: no I/O, no GLib.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/platform_json.h"

namespace qv::socketio {

// Engine.IO packet types: the first character of every WebSocket text frame.
enum class EngineType : char {
  Open = '0',
  Close = '1',
  Ping = '2',
  Pong = '3',
  Message = '4',
  Upgrade = '5',
  Noop = '6',
};

// The server's opening packet "0{...}".
struct EngineHandshake {
  std::string sid;
  std::int64_t pingIntervalMs = 25000;
  std::int64_t pingTimeoutMs = 20000;
  std::int64_t maxPayload = 0;  // 0: not announced
};

// Parses the JSON after "0"; none when it is not an object with a text "sid".
std::optional<EngineHandshake> parseEngineHandshake(std::string_view json);

// Socket.IO packet types: the first character after the Engine.IO "4".
enum class PacketType : int {
  Connect = 0,
  Disconnect = 1,
  Event = 2,
  Ack = 3,
  ConnectError = 4,
  BinaryEvent = 5,
  BinaryAck = 6,
};

struct Packet {
  PacketType type = PacketType::Event;
  std::string nsp = "/";
  std::optional<std::int64_t> id;  // ack id of an event, or the id an ack answers
  Json data;                       // null when the packet carries none
};

// The text after the Engine.IO "4": type digit, "nsp," unless the namespace is "/", the ack id,
// then the JSON data.
std::string encodePacket(const Packet& packet);

// Decodes the text after the Engine.IO "4". None for malformed text, for binary packets (this
// client speaks text only) and for data that does not fit the type: Connect takes an object or
// nothing, Disconnect nothing, ConnectError an object or a text, Event an array that starts with
// a text name, Ack an array.
std::optional<Packet> decodePacket(std::string_view text);

// The namespace that a URL path names: "/" for an empty path, else the path itself.
std::string namespaceOfPath(std::string_view path);

}  // namespace qv::socketio
