/*
 * Turns a channel's detail into an editable form and turns that form back into the parameters of
 * an update. loadFromDetail lays the nested ai entries flat in the form and puts the text inputs
 * in a separate map. On saving, channelUpdateParams takes typed values from that map and switches,
 * lists and maps from the form, and channelAiSettings nests the AI part again. The results are new
 * values, so neither direction changes its input.
 */
#include "app/channels/settings/channel_settings_form.h"

#include <charconv>
#include <utility>

#include "app/channels/settings/channel_settings_kit.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

// loadFromDetail fills one text per key, but the save functions name the keys one by one, so a new
// input has to be added there as well.
const std::vector<std::string> kChannelTextInputs{
    "channel_name", "owner_phone", "greeting_message", "fallback_message", "offline_message",
    "agent_role",   "agent_tone",  "response_delay",   "max_auto_responses"};

namespace {

// A key that is missing from texts counts as an empty input.
std::string textIn(const std::map<std::string, std::string>& texts, const std::string& key) {
  const auto it = texts.find(key);
  return it == texts.end() ? std::string() : it->second;
}

// The deep copy of a JSON value; nlohmann copies by value, a dump and parse would add nothing.
Json deepCopy(const Json& value) { return Json(value); }

}  // namespace

Json cloneMapList(const Json& value) {
  Json out = Json::array();
  if (!value.is_array()) return out;
  for (const Json& item : value) {
    if (item.is_object()) out.push_back(deepCopy(item));
  }
  return out;
}

Json cloneJsonMap(const Json& value) { return value.is_object() ? deepCopy(value) : Json::object(); }

long long wholeNumberOrZero(const std::string& text) {
  const std::string number = trimmedText(text);
  long long value = 0;
  const char* begin = number.data();
  const char* end = begin + number.size();
  // std::from_chars accepts a minus sign but no plus sign, so a leading one is stepped over by
  // hand.
  if (!number.empty() && *begin == '+') ++begin;
  const auto [at, error] = std::from_chars(begin, end, value);
  // The whole text has to be used up: "12" gives 12, while "12a", a lone "+" and a number too
  // large for long long give 0.
  return error == std::errc() && at == end && begin != end ? value : 0;
}

ChannelFormFill loadFromDetail(const Json& detail) {
  const Json source = detail.is_object() ? detail : Json::object();
  ChannelFormFill fill;
  Json& form = fill.form;
  form = Json::object();
  form["channel_name"] = jsonText(source, "name");
  form["is_active"] = switchOn(source, "is_active");
  form["is_autobot"] = switchOn(source, "is_autobot");
  form["owner_phone"] = jsonText(source, "owner_phone");
  const Json ai = memberOf(source, "ai");
  if (ai.is_object()) {
    // The order matters: an ai entry replaces a form value of the same name set above, while the
    // automation, handoff, adv and list values assigned below replace what ai brought in.
    for (const auto& [key, value] : ai.items()) form[key] = value;
  }
  form["automation"] = cloneJsonMap(memberOf(source, "automation"));
  const Json handoff = memberOf(source, "handoff");
  form["handoff_to_human"] = handoff.is_object() && switchOn(handoff, "handoff_to_human");
  form["manager_id"] = memberText(handoff, "manager_id");
  Json assigned = Json::array();
  const Json staff = memberOf(handoff, "assigned_staff");
  if (staff.is_array()) {
    // Staff ids are kept as text, so numeric and textual ids look alike in the form.
    for (const Json& id : staff) assigned.push_back(jsonTextForm(id));
  }
  form["assigned_staff"] = std::move(assigned);
  form["adv"] = cloneJsonMap(memberOf(source, "advanced"));
  for (const char* list : {"tags", "quick_replies", "quick_reply_categories", "stages"}) {
    form[list] = cloneMapList(memberOf(source, list));
  }
  const Json widget = memberOf(source, "widget");
  if (widget.is_object()) form["widget"] = deepCopy(widget);
  const Json comment = memberOf(source, "fb_comment");
  fill.fbComment = comment.is_object() ? deepCopy(comment) : Json();
  // Has to run after the ai entries are in the form, because the greeting, role, delay and other
  // AI inputs take their text from there. A missing number shows "0", any other missing input is
  // empty.
  for (const std::string& key : kChannelTextInputs) {
    const bool number = key == "response_delay" || key == "max_auto_responses";
    const auto it = form.find(key);
    const bool missing = it == form.end() || it->is_null();
    fill.texts[key] = missing ? (number ? "0" : "") : jsonTextForm(*it);
  }
  return fill;
}

Json channelAiSettings(const Json& form, const std::map<std::string, std::string>& texts) {
  Json ai = Json::object();
  ai["enabled"] = switchOn(form, "enabled");
  // The two switches differ when nothing is stored: enabled is then off and auto_response on.
  ai["auto_response"] = switchOnUnlessFalse(form, "auto_response");
  ai["ai_provider_id"] = memberText(form, "ai_provider_id");
  for (const char* key : {"greeting_message", "fallback_message", "offline_message", "agent_role", "agent_tone"}) {
    ai[key] = textIn(texts, key);
  }
  // The role and tone drop-downs show their default while empty, and the save sends what they show.
  if (trimmedText(textIn(texts, "agent_role")).empty()) ai["agent_role"] = "sales";
  if (trimmedText(textIn(texts, "agent_tone")).empty()) ai["agent_tone"] = "friendly";
  // Blank or unreadable input is sent as 0.
  for (const char* key : {"response_delay", "max_auto_responses"}) ai[key] = wholeNumberOrZero(textIn(texts, key));
  ai["working_hours_only"] = switchOn(form, "working_hours_only");
  ai["automation"] = memberOf(form, "automation").is_object() ? memberOf(form, "automation") : Json::object();
  // adv fills only what the page's own controls do not send: a stale adv entry never undoes them.
  const Json adv = memberOf(form, "adv");
  if (adv.is_object()) {
    for (const auto& [key, value] : adv.items()) {
      // An entry already in ai is kept: with enabled set above, an adv map holding enabled and x
      // adds only x. funnel_intent_map is never copied from adv.
      if (key == "funnel_intent_map" || ai.contains(key)) continue;
      ai[key] = value;
    }
  }
  // This and the handoff entries below are assigned after the adv loop, so they replace adv
  // entries of the same name.
  ai["quick_reply_categories"] = cloneMapList(memberOf(form, "quick_reply_categories"));
  ai["handoff_to_human"] = switchOn(form, "handoff_to_human");
  const std::string manager = memberText(form, "manager_id");
  // No manager is sent as null, not as an empty text.
  ai["manager_id"] = manager.empty() ? Json() : Json(manager);
  const Json assigned = memberOf(form, "assigned_staff");
  ai["assigned_staff"] = assigned.is_array() ? assigned : Json::array();
  return ai;
}

// Topics travel inside ai_settings as quick_reply_categories, while the templates that refer to
// them go at the top level as quick_replies.
Json channelUpdateParams(const Json& channelId, const std::string& channelType, const Json& form,
                         const std::map<std::string, std::string>& texts) {
  Json params = Json::object();
  params["id"] = channelId;
  params["channel_name"] = trimmedText(textIn(texts, "channel_name"));
  params["is_active"] = switchOn(form, "is_active");
  params["is_autobot"] = switchOn(form, "is_autobot");
  // The input is called owner_phone in texts but goes out under another name, and other channel
  // types do not send it at all.
  if (channelType == "person_zalo") params["person_zalo_owner_phone"] = trimmedText(textIn(texts, "owner_phone"));
  params["ai_settings"] = channelAiSettings(form, texts);
  params["tags"] = cloneMapList(memberOf(form, "tags"));
  params["quick_replies"] = cloneMapList(memberOf(form, "quick_replies"));
  const Json widget = memberOf(form, "widget");
  // Without a widget map the config key is left out altogether rather than sent empty. theme_color
  // repeats the widget's header_bg and is null when there is no colors map or no such colour.
  if (widget.is_object()) {
    const Json colors = memberOf(widget, "colors");
    params["config"] = Json{{"widget", widget}, {"theme_color", colors.is_object() ? memberOf(colors, "header_bg") : Json()}};
  }
  return params;
}

}  // namespace qv::channels
