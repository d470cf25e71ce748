/*
 * Turns the three kinds of call failure into the text a user reads, and carries ICE servers from
 * the server's JSON to the room client's. callRoomErrorText asks its tests in a fixed order and
 * the first match wins; the error's own cleaned text is left for what none of them knows. Nothing
 * here keeps state between calls.
 */
#include "app/calls/room/calls_room_errors.h"


#include "app/core/core_translate.h"

namespace qv::calls {
namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Null for the other kinds of error; otherwise it points into error and lives no longer than that.
const RoomClientError* roomError(const CallError& error) { return std::get_if<RoomClientError>(&error); }

// The error's text without any "Bad state: " and without a leading "ApiException" with its colon.
std::string cleanedText(const CallError& error) {
  std::string text = callErrorDisplayText(error);
  const std::string badState = "Bad state: ";
  // Runs before the prefix test so that "Bad state: ApiException: busy" becomes "ApiException:
  // busy" and then "busy"; the other way round the name would not yet stand at the start.
  for (size_t at; (at = text.find(badState)) != std::string::npos;) text.erase(at, badState.size());
  const std::string api = "ApiException";
  if (text.rfind(api, 0) == 0) {
    size_t end = api.size();
    if (end < text.size() && text[end] == ':') ++end;
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t' || text[end] == '\n' || text[end] == '\r')) ++end;
    text.erase(0, end);
  }
  return text;
}

bool isConnectionHttpError(const CallError& error) {
  const auto* failure = std::get_if<server::Failure>(&error);
  if (failure == nullptr) return false;
  if (std::holds_alternative<server::NetworkFailure>(*failure)) return true;
  const auto* http = std::get_if<HttpError>(failure);
  return http != nullptr && (http->kind == HttpErrorKind::Connection || http->kind == HttpErrorKind::ConnectionTimeout);
}

}  // namespace

std::string callErrorDisplayText(const CallError& error) {
  if (const auto* failure = std::get_if<server::Failure>(&error)) return server::failureDisplayText(*failure);
  if (const auto* room = roomError(error)) return room->message;
  // Relies on the two tests above: a further alternative in CallError without its own test would
  // make this get throw.
  return std::get<std::string>(error);
}

bool isMediaPermissionError(const CallError& error) {
  const auto* room = roomError(error);
  if (room == nullptr) return false;
  if (room->kind == "permission") return true;
  // "ermission" matches both "Permission" and "permission".
  return contains(room->message, "NotAllowed") || contains(room->message, "ermission") ||
         contains(room->message, "denied");
}

bool isMediaConnectError(const CallError& error) {
  if (const auto* room = roomError(error); room != nullptr && room->kind == "media-connect") return true;
  // Unlike the permission test, this reads the text of every kind of error, a server failure's
  // included.
  const std::string text = callErrorDisplayText(error);
  return contains(text, "MediaConnectException") || contains(text, "PeerConnection");
}

std::string callRoomErrorText(const CallError& error) {
  const std::string text = cleanedText(error);
  if (isMediaPermissionError(error)) {
    return core::translateText("macOS chưa cho Quorvel dùng micro/camera — Cài đặt hệ thống → Quyền riêng tư & Bảo mật");
  }
  // Must stay ahead of the next test: "MediaConnectException" contains "ConnectException" and
  // would otherwise get the server's message.
  if (isMediaConnectError(error)) {
    return "Không nối được âm thanh/hình ảnh cuộc gọi (mạng chặn kết nối WebRTC). Kiểm tra VPN / tường lửa / Wi-Fi "
           "công ty rồi thử lại.";
  }
  const auto* room = roomError(error);
  if ((room != nullptr && room->kind == "connect") || isConnectionHttpError(error) || contains(text, "ConnectException")) {
    return core::translateText("Không kết nối được máy chủ cuộc gọi — thử lại sau");
  }
  const auto* failure = std::get_if<server::Failure>(&error);
  // The HTTP errors that get this far are not connection failures, which the test above has taken;
  // their text does not ask to try again later.
  if ((failure != nullptr && std::holds_alternative<HttpError>(*failure)) || contains(text, "DioException")) {
    return core::translateText("Không kết nối được máy chủ cuộc gọi");
  }
  return text;
}

std::vector<IceServer> parseIceServers(const Json& iceServers) {
  std::vector<IceServer> servers;
  if (!iceServers.is_array()) return servers;
  for (const auto& entry : iceServers) {
    if (!entry.is_object()) continue;
    IceServer server;
    const Json urls = entry.value("urls", Json());
    if (urls.is_array()) {
      for (const auto& url : urls) {
        if (url.is_string()) server.urls.push_back(url.get<std::string>());
      }
    } else if (urls.is_string()) {
      server.urls.push_back(urls.get<std::string>());
    }
    if (const Json user = entry.value("username", Json()); user.is_string()) server.username = user.get<std::string>();
    if (const Json pass = entry.value("credential", Json()); pass.is_string()) server.credential = pass.get<std::string>();
    // An entry without usable "urls" is still kept, with an empty list; a username or credential
    // that is not a text stays unset.
    servers.push_back(std::move(server));
  }
  return servers;
}

bool hasTurnServer(const std::vector<IceServer>& servers) {
  for (const auto& server : servers) {
    for (const auto& url : server.urls) {
      if (url.rfind("turn", 0) == 0) return true;
    }
  }
  return false;
}

Json iceServersJson(const std::vector<IceServer>& servers) {
  Json list = Json::array();
  for (const auto& server : servers) {
    // "urls" goes out as a list even when it came as one text, and unset credentials leave their
    // keys out instead of writing null.
    Json entry = {{"urls", server.urls}};
    if (server.username) entry["username"] = *server.username;
    if (server.credential) entry["credential"] = *server.credential;
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace qv::calls
