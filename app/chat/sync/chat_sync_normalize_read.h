// The loose value readers the normalisers share: the chat server sends one fact under several
// keys and in several kinds (texts, numbers, {"$oid": ...} maps), so every field goes through
// one of these.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "app/store/store_records.h"
#include "platform/json/platform_json.h"

namespace qv::chat {

// The value under key of a map; null for a missing key or a value that is no map.
const Json& fieldOf(const Json& map, std::string_view key);
// The text form of a value: a text as it is, null as "null", anything else as its JSON.
std::string textForm(const Json& value);
// The text trimmed of Unicode white space at both ends.
std::string trimText(std::string_view text);
// The trimmed text form; none for null, an empty text and "null".
store::OptText readText(const Json& value);
// readText, after taking the "$oid" entry of a map.
store::OptText readId(const Json& value);
// The value when it is a map, else null.
const Json& readMap(const Json& value);
// A whole number as is, another number truncated, else the text form as a decimal whole number.
store::OptInt readInt(const Json& value);
// readText, none when the text holds "no-avatar" in any case.
store::OptText avatarText(const Json& value);
// The value equals the JSON true (the text "true" does not count).
inline bool isTrue(const Json& value) { return value.is_boolean() && value.get<bool>(); }
inline bool isTrueAt(const Json& map, std::string_view key) { return isTrue(fieldOf(map, key)); }
// readText of the first key of the map whose value has text.
store::OptText firstText(const Json& map, std::initializer_list<std::string_view> keys);
// The first non-null value under the keys of the map; null when there is none.
const Json& firstPresent(const Json& map, std::initializer_list<std::string_view> keys);
// The value under a key that must hold a list: null for a missing or null value; a PayloadError
// for any other kind.
const Json& listAt(const Json& map, std::string_view key);
// Lower case of a UTF-8 text by Unicode rules; a text that is not UTF-8 comes back unchanged.
std::string lowerText(const std::string& text);

}  // namespace qv::chat
