/*
 * Translates between Socket.IO text and Packet values, and reads the settings in the server's
 * opening packet. decodePacket walks the text once from left to right (type digit, namespace, id,
 * JSON), moving one position forward past each optional part, and then checks the JSON against the
 * type. encodePacket writes the parts in the same order but checks nothing, so it can produce text
 * that decodePacket refuses.
 */
#include "platform/socketio/platform_socketio_packet.h"

#include <cctype>
#include <limits>

#include "platform/json/platform_json_parse.h"

namespace qv::socketio {

std::optional<EngineHandshake> parseEngineHandshake(std::string_view json) {
  Json value = parseBoundedJson(json, "Engine.IO handshake");
  if (!value.is_object()) return std::nullopt;
  auto sid = value.find("sid");
  if (sid == value.end() || !sid->is_string()) return std::nullopt;
  EngineHandshake handshake;
  handshake.sid = sid->get<std::string>();
  // A missing, non-integer or negative value leaves the field's default: a pingInterval of -1
  // keeps 25000.
  auto number = [&](const char* key, std::int64_t& out) {
    auto it = value.find(key);
    if (it != value.end() && it->is_number_integer() && it->get<std::int64_t>() >= 0) {
      out = it->get<std::int64_t>();
    }
  };
  number("pingInterval", handshake.pingIntervalMs);
  number("pingTimeout", handshake.pingTimeoutMs);
  number("maxPayload", handshake.maxPayload);
  return handshake;
}

std::string encodePacket(const Packet& packet) {
  std::string out(1, static_cast<char>('0' + static_cast<int>(packet.type)));
  // An Event for "/chat" with id 7 and data ["hi"] becomes 2/chat,7["hi"]; for "/" it is 27["hi"].
  if (packet.nsp != "/" && !packet.nsp.empty()) {
    out += packet.nsp;
    out += ',';
  }
  if (packet.id) out += std::to_string(*packet.id);
  if (!packet.data.is_null()) out += packet.data.dump();
  return out;
}

std::optional<Packet> decodePacket(std::string_view text) {
  if (text.empty() || text[0] < '0' || text[0] > '6') return std::nullopt;
  Packet packet;
  packet.type = static_cast<PacketType>(text[0] - '0');
  if (packet.type == PacketType::BinaryEvent || packet.type == PacketType::BinaryAck) {
    return std::nullopt;
  }
  std::size_t pos = 1;
  if (pos < text.size() && text[pos] == '/') {
    std::size_t comma = text.find(',', pos);
    if (comma == std::string_view::npos) {
      packet.nsp = std::string(text.substr(pos));
      pos = text.size();
    } else {
      packet.nsp = std::string(text.substr(pos, comma - pos));
      pos = comma + 1;
    }
  }
  // In 3/chat,12[] pos is 7 and digits stops at 9, so the id is 12 and the JSON starts at the
  // bracket.
  std::size_t digits = pos;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  if (digits > pos) {
    // An id longer than 18 digits cannot come from a counter; refuse instead of overflowing.
    if (digits - pos > 18) return std::nullopt;
    packet.id = std::stoll(std::string(text.substr(pos, digits - pos)));
    pos = digits;
  }
  // Without remaining text data stays null, which the switch accepts for Connect and Disconnect
  // only.
  if (pos < text.size()) {
    packet.data = parseBoundedJson(text.substr(pos), "Socket.IO packet");
    if (packet.data.is_discarded()) return std::nullopt;
  }
  const Json& data = packet.data;
  switch (packet.type) {
    case PacketType::Connect:
      if (!data.is_null() && !data.is_object()) return std::nullopt;
      break;
    case PacketType::Disconnect:
      if (!data.is_null()) return std::nullopt;
      break;
    case PacketType::ConnectError:
      if (!data.is_object() && !data.is_string()) return std::nullopt;
      break;
    case PacketType::Event:
      // The empty test must precede data[0], since indexing past the end of a const array is
      // undefined.
      if (!data.is_array() || data.empty() || !data[0].is_string()) return std::nullopt;
      break;
    case PacketType::Ack:
      // Without an id, nothing tells which event the ack answers.
      if (!data.is_array() || !packet.id) return std::nullopt;
      break;
    default:
      return std::nullopt;
  }
  return packet;
}

std::string namespaceOfPath(std::string_view path) {
  if (path.empty()) return "/";
  std::string nsp(path);
  // decodePacket recognises a namespace only by its leading slash, so "chat" becomes "/chat".
  if (nsp[0] != '/') nsp.insert(nsp.begin(), '/');
  return nsp;
}

}  // namespace qv::socketio
