// The company's quick-reply templates as this machine keeps them: the server's last answer of
// "get_quick_replies" as JSON text in the setting "quick_replies.cache", read back into a
// catalogue; the store that talks to the server; and the holders the composer and pickers read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/server/server_outcome.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_holder.h"

namespace qv::server {
class ApiClient;
}

namespace qv::chat {

inline constexpr const char* kQuickRepliesCacheKey = "quick_replies.cache";

struct QuickReply {
  std::string id;
  std::string title;
  std::string content;
  std::string shortcut;  // without "/"
  std::string category = "general";
  bool isPublic = false;
  std::optional<std::string> createdById;
  std::int64_t usageCount = 0;

  // An empty query fits every template; else the shortcut's start (case ignored), or the folded
  // title or content containing the folded query.
  bool matches(const std::string& query) const;
  bool operator==(const QuickReply&) const = default;
};

struct QuickReplyCategory {
  std::string id;
  std::string name;
  std::int64_t count = 0;
  bool operator==(const QuickReplyCategory&) const = default;
};

struct QuickReplyCatalog {
  std::vector<QuickReply> templates;  // most used first
  std::vector<QuickReplyCategory> categories;
  bool operator==(const QuickReplyCatalog&) const = default;
};

// The colour and glyph of a category id; every unknown id is grey.
struct QuickReplyCategoryStyle {
  ui::AppColor colour;
  char32_t glyph;
};
QuickReplyCategoryStyle quickReplyCategoryStyle(const std::string& category);

// The text in lower case, letters with diacritics included (shortcuts are compared this way).
std::string lowerCaseText(const std::string& text);

// The account session's road to the templates on the server; it owns no data (the data is the
// cached setting).
class QuickReplyStore {
 public:
  explicit QuickReplyStore(std::shared_ptr<const server::ApiClient> api) : api_(std::move(api)) {}

  // The cached text read into a catalogue; missing or unreadable text gives the empty one.
  static QuickReplyCatalog parse(const std::optional<std::string>& text);

  // Asks the server for up to 500 templates and caches the whole answer; a failure reaches done
  // and leaves the cache as it was.
  void refresh(server::OutcomeCallback done = {}) const;
  struct Draft {
    std::string title, content, shortcut, category;
    bool isPublic = false;
  };
  // Creates (no id) or updates a template, then reloads the cache when reload is set.
  void save(const Draft& draft, const std::optional<std::string>& replyId, bool reload,
            server::OutcomeCallback done) const;
  void remove(const std::string& replyId, server::OutcomeCallback done) const;
  // Counts one use on the server without waiting; a failure is ignored.
  void recordUse(const std::string& replyId) const;

 private:
  std::shared_ptr<const server::ApiClient> api_;
};

extern const Holder<std::shared_ptr<const QuickReplyStore>> quickReplyStoreProvider;
// The cached catalogue, followed as the setting changes; its first use asks for a fresh answer
// (a failure only leaves the cache). None until the setting was first read.
extern const Holder<std::optional<QuickReplyCatalog>> quickReplyDataProvider;
// The templates of that catalogue, most used first; none while loading.
extern const Holder<std::optional<std::vector<QuickReply>>> quickRepliesProvider;

}  // namespace qv::chat
