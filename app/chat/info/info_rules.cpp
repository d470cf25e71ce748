/*
 * Holds the info panel's decisions as functions without state of their own: titles, counts and
 * labels, who may rename or remove, the members' order, and which links count. They work on rows
 * and server JSON that may be missing or oddly typed, and then fall back to a plain default.
 */
#include "app/chat/info/info_rules.h"

#include <glib.h>

#include <algorithm>

#include "app/chat/messages/messages_links.h"
#include "app/core/core_desktop_words.h"
#include "app/core/core_text_trim.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::chat {

using store::ConversationType;
using ui::translateText;

std::string infoPanelTitle(const std::optional<store::ConversationRow>& row) {
  if (row && row->type == ConversationType::group) return translateText("Thông tin nhóm");
  if (row && row->type == ConversationType::business) return translateText("Thông tin khách hàng");
  return translateText("Thông tin hội thoại");
}

// Refuses unless can_edit is the JSON boolean true; a string "true" or a number does not count.
// The type is tested before get<bool>(), which throws on other types.
bool mayRename(const std::optional<store::ConversationRow>& row, const Json& detail) {
  if (!row || row->type != ConversationType::group || !detail.is_object()) return false;
  const auto permissions = detail.find("permissions");
  if (permissions == detail.end() || !permissions->is_object()) return false;
  const auto canEdit = permissions->find("can_edit");
  return canEdit != permissions->end() && canEdit->is_boolean() && canEdit->get<bool>();
}

// A loaded list wins over the count stored in the row: 3 members against a stored 5 gives 3. The
// stored count serves while the list is empty.
std::int64_t shownMemberCount(const std::optional<store::ConversationRow>& row, const MemberList& members) {
  if (!members.empty()) return static_cast<std::int64_t>(members.size());
  return row ? row->memberCount : 0;
}

std::string memberCountText(std::int64_t count) {
  return translateText("{length} thành viên", {{"length", std::to_string(count)}});
}

namespace {

// Missing and null both give an empty text; a value of another type gives its JSON form, so the
// number 12 becomes "12".
std::string textAt(const Json& map, const char* key) {
  if (!map.is_object()) return "";
  const auto found = map.find(key);
  if (found == map.end() || found->is_null()) return "";
  return found->is_string() ? found->get<std::string>() : found->dump();
}

}  // namespace

std::string customerChannelLabel(const Json& detail) {
  const Json metadata = detail.is_object() && detail.contains("metadata") ? detail["metadata"] : Json(nullptr);
  std::string type = textAt(metadata, "channel_type");
  // The detail's own "channel" is consulted only when the metadata names no type.
  if (type.empty()) type = textAt(detail, "channel");
  std::string label;
  if (type == "person_zalo") {
    label = translateText("Zalo cá nhân");
  } else if (type == "zalo" || type == "zalo_oa") {
    label = "Zalo OA";
  } else if (type == "facebook" || type == "messenger") {
    label = "Facebook";
  } else if (type == "tiktok") {
    label = "TikTok";
  } else {
    label = translateText("Khách hàng");
  }
  // Trimmed first, so a name of blanks adds no dangling separator. Type "tiktok" with the name "
  // Shop A " gives "TikTok · Shop A".
  const std::string name = core::trimmedText(textAt(metadata, "channel_name"));
  return name.empty() ? label : label + " · " + name;
}

// Computes online state and folded name once per member, before sorting. That spares repeated work
// and keeps the comparison consistent, even if online() would answer differently later.
MemberList sortMembers(MemberList members, const std::function<bool(const std::string&)>& online) {
  struct Keyed {
    std::pair<store::UserRow, std::int64_t> member;
    bool online;
    std::string folded;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(members.size());
  for (auto& member : members) {
    const bool on = online(member.first.id);
    std::string folded = core::foldSearchText(member.first.name.value_or(""));
    // The id and name must be read before this line, which moves the member out of the list.
    keyed.push_back({std::move(member), on, std::move(folded)});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    // The higher role number comes first, then online before offline, then the folded name. An
    // offline member of role 2 thus precedes an online one of role 1; full ties keep their
    // incoming order.
    if (a.member.second != b.member.second) return a.member.second > b.member.second;
    if (a.online != b.online) return a.online;
    return a.folded < b.folded;
  });
  MemberList out;
  out.reserve(keyed.size());
  for (auto& k : keyed) out.push_back(std::move(k.member));
  return out;
}

std::optional<std::string> memberRoleLabel(std::int64_t role, bool self) {
  std::optional<std::string> label;
  if (role == kRoleLeader) label = translateText("Trưởng nhóm");
  if (role == kRoleCustomer) label = translateText("Khách hàng");
  if (!self) return label;
  const std::string you = translateText("Bạn");
  // A leader looking at their own row gets "Trưởng nhóm · Bạn"; someone without a labelled role
  // gets just "Bạn".
  return label ? *label + " · " + you : you;
}

// No actions on oneself or on a customer. Removing needs both a group and the current user as its
// owner.
std::vector<MemberAction> memberActions(std::int64_t role, bool self, bool group, bool ownerIsSelf) {
  if (self || role == kRoleCustomer) return {};
  if (group && ownerIsSelf) return {MemberAction::message, MemberAction::remove};
  return {MemberAction::message};
}

std::optional<std::string> presenceText(const UserPresence& presence, std::int64_t nowMs) {
  if (presence.online) return translateText("Đang hoạt động");
  if (!presence.lastSeen) return std::nullopt;
  // Whole units, rounded down: 5,400,000 ms is 90 minutes and reads as 1 hour. A last-seen time
  // ahead of the local clock gives less than 1 and reads as just active. From 30 days on there is
  // no text.
  const std::int64_t minutes = (nowMs - *presence.lastSeen) / 60'000;
  if (minutes < 1) return translateText("Vừa hoạt động");
  if (minutes < 60) return translateText("Hoạt động {inMinutes} phút trước", {{"inMinutes", std::to_string(minutes)}});
  const std::int64_t hours = minutes / 60;
  if (hours < 24) return translateText("Hoạt động {inHours} giờ trước", {{"inHours", std::to_string(hours)}});
  const std::int64_t days = hours / 24;
  if (days < 30) return translateText("Hoạt động {inDays} ngày trước", {{"inDays", std::to_string(days)}});
  return std::nullopt;
}

std::vector<std::string> findLinks(const std::string& text) {
  std::vector<std::string> links;
  for (const TextSpan& span : linkSpans(text)) {
    if (!span.link) continue;
    GUri* uri = g_uri_parse(span.text.c_str(), G_URI_FLAGS_NONE, nullptr);
    // The host string belongs to uri, so it is tested before the unref. Text that does not parse,
    // or has no host, is left out; repeated links stay, in text order.
    const bool hasHost = uri && g_uri_get_host(uri) && *g_uri_get_host(uri);
    if (uri) g_uri_unref(uri);
    if (hasHost) links.push_back(span.text);
  }
  return links;
}

}  // namespace qv::chat
