// The failures of the call room as the user reads them, and the tests the join and the devices
// make of them: a refused device, a media connection that failed, a relay among the ICE servers.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/server/server_api_errors.h"
#include "platform/json/platform_json.h"

namespace qv::calls {

// An error of the room client's channel ("quorvel/room_client"): its code ("connect",
// "media-connect", "permission", "device", "no_room", "library", ...) and message.
struct RoomClientError {
  std::string kind;
  std::string message;
};

// What a call operation can fail with: a server call's failure, a room client's error, or a
// plain text.
using CallError = std::variant<server::Failure, RoomClientError, std::string>;

// The error's own text: a server failure's display text, a room client's message, the text.
std::string callErrorDisplayText(const CallError& error);

// True only for the room client's and the devices' refusals ("permission", or a message with
// "NotAllowed", "ermission" or "denied"): a server's text with "denied" is the server's to say.
bool isMediaPermissionError(const CallError& error);
// The room client's failed media connection, or a text naming "MediaConnectException" or
// "PeerConnection".
bool isMediaConnectError(const CallError& error);

// The text shown for any failure of the call room.
std::string callRoomErrorText(const CallError& error);

struct IceServer {
  std::vector<std::string> urls;
  std::optional<std::string> username;
  std::optional<std::string> credential;
  bool operator==(const IceServer&) const = default;
};

// The "ice_servers" of a "config" answer: map entries only; "urls" a list of texts, or one text.
std::vector<IceServer> parseIceServers(const Json& iceServers);
// True when some URL of some server begins with "turn" (the secure scheme too).
bool hasTurnServer(const std::vector<IceServer>& servers);
// The servers as the room client's "connect" takes them.
Json iceServersJson(const std::vector<IceServer>& servers);

}  // namespace qv::calls
