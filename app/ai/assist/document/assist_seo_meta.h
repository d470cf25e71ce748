// The SEO meta of an article being written: title, description, keywords and whether the title
// and the description were edited by hand. Every change tells the listeners.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_subscription.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

class SeoMetaController {
 public:
  SeoMetaController() = default;
  SeoMetaController(const SeoMetaController&) = delete;
  SeoMetaController& operator=(const SeoMetaController&) = delete;

  const std::string& title() const { return title_; }
  const std::string& description() const { return description_; }
  const std::vector<std::string>& keywords() const { return keywords_; }
  bool titleEdited() const { return titleEdited_; }
  bool descriptionEdited() const { return descriptionEdited_; }

  void setTitle(std::string title);
  void setDescription(std::string description);
  void setKeywords(std::vector<std::string> keywords);
  void setTitleEdited(bool edited);
  void setDescriptionEdited(bool edited);
  // Empty texts, no keywords, both flags false; one notice.
  void clear();
  // {"title", "desc", "keywords", "title_edited", "desc_edited"}.
  Json toJson() const;
  // A stored map read back key by key; what is missing reads as empty or false.
  void applyJson(const Json& map);

  Subscription listen(std::function<void()> listener);

 private:
  void notify();

  std::string title_;
  std::string description_;
  std::vector<std::string> keywords_;
  bool titleEdited_ = false;
  bool descriptionEdited_ = false;
  std::map<int, std::function<void()>> listeners_;
  int nextListener_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::ai
