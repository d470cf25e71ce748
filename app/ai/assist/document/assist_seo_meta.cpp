/*
 * Holds the SEO texts, keywords and hand-edited flags of one article and calls the registered
 * listeners after a change. The setters for the texts and the flags stay silent when the value is
 * the same, while clear and applyJson write all five fields first and then give a single notice,
 * so listeners do not see a half-loaded state. toJson and applyJson use the same five keys, so a
 * stored map reads back into the state it was made from.
 */
#include "app/ai/assist/document/assist_seo_meta.h"

#include "platform/json/platform_json_fields.h"

namespace qv::ai {

void SeoMetaController::setTitle(std::string title) {
  if (title == title_) return;
  title_ = std::move(title);
  notify();
}

void SeoMetaController::setDescription(std::string description) {
  if (description == description_) return;
  description_ = std::move(description);
  notify();
}

// There is no comparison here, unlike in the other setters: setting an equal list still notifies.
void SeoMetaController::setKeywords(std::vector<std::string> keywords) {
  keywords_ = std::move(keywords);
  notify();
}

void SeoMetaController::setTitleEdited(bool edited) {
  if (edited == titleEdited_) return;
  titleEdited_ = edited;
  notify();
}

void SeoMetaController::setDescriptionEdited(bool edited) {
  if (edited == descriptionEdited_) return;
  descriptionEdited_ = edited;
  notify();
}

void SeoMetaController::clear() {
  title_.clear();
  description_.clear();
  keywords_.clear();
  titleEdited_ = false;
  descriptionEdited_ = false;
  notify();
}

Json SeoMetaController::toJson() const {
  return {{"title", title_},
          {"desc", description_},
          {"keywords", keywords_},
          {"title_edited", titleEdited_},
          {"desc_edited", descriptionEdited_}};
}

// Anything but an object returns before a field is touched and without a notice. A value of the
// wrong type counts as missing, so {"title": 5} gives an empty title.
void SeoMetaController::applyJson(const Json& map) {
  if (!map.is_object()) return;
  const auto text = [&](const char* key) {
    const Json value = map.value(key, Json());
    return value.is_string() ? value.get<std::string>() : std::string();
  };
  const auto flag = [&](const char* key) {
    const Json value = map.value(key, Json());
    return value.is_boolean() && value.get<bool>();
  };
  title_ = text("title");
  description_ = text("desc");
  keywords_.clear();
  const Json keywords = map.value("keywords", Json());
  if (keywords.is_array()) {
    for (const Json& keyword : keywords) keywords_.push_back(jsonTextForm(keyword));
  }
  titleEdited_ = flag("title_edited");
  descriptionEdited_ = flag("desc_edited");
  notify();
}

Subscription SeoMetaController::listen(std::function<void()> listener) {
  const int id = nextListener_++;
  listeners_.emplace(id, std::move(listener));
  // The weak pointer expires with the controller, so cancelling later skips the erase instead of
  // touching a destroyed map.
  return Subscription([this, id, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.lock()) listeners_.erase(id);
  });
}

void SeoMetaController::notify() {
  const auto listeners = listeners_;  // a listener may unsubscribe while it runs
  for (const auto& [id, listener] : listeners) {
    // The copy still holds a listener that an earlier one removed in this round; the lookup in the
    // live map keeps it from being called.
    if (listeners_.count(id)) listener();
  }
}

}  // namespace qv::ai
