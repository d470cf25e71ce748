/*
 * Computes what the message list shows from stored rows and JSON columns, keeping no state between
 * calls. Group flags feed bubbleCorners(), whose radii fittedCorners() then limits to the bubble's
 * size. Parsed reactions go on to summarizeReactions(), and a parsed reply preview to
 * replyQuoteText(). Broken or missing JSON ends as an empty result instead of an exception.
 */
#include "app/chat/messages/messages_rules.h"

#include <algorithm>

#include "app/chat/sync/chat_sync_normalize.h"
#include "app/core/core_calendar.h"
#include "app/core/core_translate.h"

namespace qv::chat {

using store::MessageKind;
using store::MessageRow;

bool isSameLocalDay(std::int64_t aMs, std::int64_t bMs) {
  const core::TimeZone zone = core::TimeZone::local();
  // Calendar dates are compared, not distance: 23:59 and 00:01 are two minutes apart but on
  // different days.
  return zone.dateOf(aMs) == zone.dateOf(bMs);
}

bool isSystemNote(const MessageRow& message) {
  return message.kind == MessageKind::system && (!message.extra || message.extra->empty());
}

std::vector<GroupFlags> computeGroupFlags(const std::vector<MessageRow>& oldestFirst) {
  // The explicit return type matters: without it the lambda would return a copy, and the reference
  // handed on would point to a destroyed temporary.
  return computeGroupFlags(oldestFirst.size(), [&](std::size_t i) -> const MessageRow& { return oldestFirst[i]; });
}

// Splits the messages in one pass. With one sender on one day at 0 s, 200 s and 400 s, the second
// joins the first, but the third starts a new group: it is 400 s from the group's first message,
// over the 300 s limit, though only 200 s after its neighbour.
std::vector<GroupFlags> computeGroupFlags(std::size_t count,
                                          const std::function<const MessageRow&(std::size_t)>& oldestAt) {
  std::vector<GroupFlags> flags(count);
  std::size_t groupStart = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const MessageRow& m = oldestAt(i);
    bool starts = i == 0;
    if (!starts) {
      // References to up to three messages are held at once, so oldestAt must return ones that
      // stay valid across further calls.
      const MessageRow& before = oldestAt(i - 1);
      const MessageRow& first = oldestAt(groupStart);
      starts = isSystemNote(m) || isSystemNote(before) || m.senderId != before.senderId ||
               m.createdAt - first.createdAt > kGroupSpanMs || !isSameLocalDay(m.createdAt, first.createdAt);
    }
    if (starts) {
      groupStart = i;
      if (i > 0) flags[i - 1].endsGroup = true;
    } else {
      flags[i - 1].endsGroup = false;
    }
    // Each message counts as the end of its group until the next one joins and clears that flag;
    // the last message keeps it.
    flags[i] = GroupFlags{starts, true};
  }
  return flags;
}

std::optional<std::int64_t> newestSeqOf(const std::vector<SharedMessageRow>& newestFirst) {
  for (const SharedMessageRow& m : newestFirst) {
    if (m->seq) return m->seq;
  }
  return std::nullopt;
}

std::optional<std::int64_t> oldestSeqOf(const std::vector<SharedMessageRow>& newestFirst) {
  for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) {
    if ((*it)->seq) return (*it)->seq;
  }
  return std::nullopt;
}

// Marks the step from read to unread. With a last read seq of 10, message 11 after 10 gets the
// divider, while 12 after 11 doesn't. An older neighbour without a seq counts as 0, thus as read.
bool showsUnreadDivider(const MessageRow& message, const MessageRow* olderNeighbour, const std::string& userId,
                        std::int64_t lastReadSeqAtOpen) {
  if (!message.seq || message.senderId == userId || lastReadSeqAtOpen < 1) return false;
  if (*message.seq <= lastReadSeqAtOpen) return false;
  return !olderNeighbour || olderNeighbour->seq.value_or(0) <= lastReadSeqAtOpen;
}

Reactions parseReactions(const store::OptText& column) {
  Reactions out;
  if (!column) return out;
  // Stored order matters (the tooltip follows it), so the object is read without sorting keys.
  const auto parsed = nlohmann::ordered_json::parse(*column, nullptr, false);
  if (!parsed.is_object()) return out;
  for (const auto& [emoji, ids] : parsed.items()) {
    if (!ids.is_array() || ids.empty()) continue;
    std::vector<std::string> users;
    // An id that isn't a string is kept as its JSON text, so the number 42 becomes "42".
    for (const auto& id : ids) users.push_back(id.is_string() ? id.get<std::string>() : id.dump());
    out.emplace_back(emoji, std::move(users));
  }
  return out;
}

ReactionSummary summarizeReactions(const Reactions& reactions, const std::string& userId) {
  ReactionSummary summary;
  std::vector<std::pair<std::string, std::size_t>> counts;
  for (const auto& [emoji, users] : reactions) {
    // A user who reacted with two emojis counts twice in the total.
    summary.total += users.size();
    if (std::find(users.begin(), users.end(), userId) != users.end()) summary.mine = true;
    counts.emplace_back(emoji, users.size());
    if (!summary.tooltip.empty()) summary.tooltip += "   ";
    summary.tooltip += emoji + " " + std::to_string(users.size());
  }
  // The stable sort leaves emojis with equal counts in stored order, so the top three don't depend
  // on how the sort breaks ties.
  std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (std::size_t i = 0; i < counts.size() && i < 3; ++i) summary.top.push_back(counts[i].first);
  return summary;
}

Json parseReplyPreview(const store::OptText& column) {
  if (!column) return Json::object();
  Json parsed = Json::parse(*column, nullptr, false);
  return parsed.is_object() ? parsed : Json::object();
}

BubbleCorners bubbleCorners(bool own, const GroupFlags& flags) {
  constexpr double kTight = 5;
  BubbleCorners corners;
  // Only the side where the sender's bubbles line up is tightened. An own message in the middle of
  // a group gets 5 at both right corners and keeps 18 on the left.
  double& upper = own ? corners.topRight : corners.topLeft;
  double& lower = own ? corners.bottomRight : corners.bottomLeft;
  if (!flags.startsGroup) upper = kTight;
  if (!flags.endsGroup) lower = kTight;
  return corners;
}

BubbleCorners fittedCorners(BubbleCorners c, double w, double h) {
  // A 100 x 20 bubble allows radii up to 10, so 18 becomes 10 and 5 stays. The lower bound of 0
  // covers negative sizes.
  const double most = std::max(0.0, std::min(w, h) / 2);
  for (double* r : {&c.topLeft, &c.topRight, &c.bottomRight, &c.bottomLeft}) *r = std::min(*r, most);
  return c;
}

// Trims the stored error first, so blank text counts as no error text. After that "Exception:
// Timeout" gives "Timeout"; at most one such prefix is removed.
std::string outboxErrorText(const store::OptText& lastError) {
  std::string error = lastError.value_or("");
  const auto first = error.find_first_not_of(" \t\r\n");
  error = first == std::string::npos ? "" : error.substr(first, error.find_last_not_of(" \t\r\n") - first + 1);
  if (error.empty()) return core::translateText("Chưa gửi được");
  // The outbox keeps a network failure's text behind "net:".
  if (error.rfind("net:", 0) == 0) return core::translateText("Mất kết nối máy chủ");
  for (const char* prefix : {"Bad state:", "Exception:"}) {
    const std::string p = prefix;
    if (error.rfind(p, 0) == 0) {
      error = error.substr(p.size());
      error.erase(0, error.find_first_not_of(" \t\r\n"));
      break;
    }
  }
  return error;
}

namespace {

std::string textOf(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string replyQuoteText(const std::optional<MessageRow>& replied, const Json& preview) {
  const auto deletedInPreview = preview.find("d");
  if (!replied && preview.empty()) return core::translateText("Tin nhắn gốc chưa có trên máy");
  // A stored message decides alone whether it was deleted; the preview's flag counts only when
  // there is none.
  if (replied ? replied->deleted : (deletedInPreview != preview.end() && *deletedInPreview == true)) {
    return core::translateText("Tin nhắn đã thu hồi");
  }
  const std::string text = replied ? replied->body.value_or("") : textOf(preview, "t");
  const bool attachmentKind = replied && replied->kind != MessageKind::text;
  // On a stored attachment, a body that is just a picture count is treated like an empty one and
  // gives way to the kind's label.
  if (text.empty() || (attachmentKind && isPictureCountCaption(text))) {
    const std::string k = textOf(preview, "k");
    // Either source can mark an image, and image is tested before sticker. Whatever matches
    // neither gets the attachment label.
    const bool image = (replied && replied->kind == MessageKind::image) || k == "image" || k == "images";
    const bool sticker = (replied && replied->kind == MessageKind::sticker) || k == "sticker";
    if (image) return core::translateText("[Hình ảnh]");
    if (sticker) return core::translateText("[Sticker]");
    return core::translateText("[Tệp đính kèm]");
  }
  return text;
}

}  // namespace qv::chat
