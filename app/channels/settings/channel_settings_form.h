// The working form of a channel's settings: what a detail fills it with, and what one save sends.
// Plain JSON in and out; the page keeps the form and the texts of its inputs.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::channels {

// The keys of the page's text inputs. The save reads these, not the form.
extern const std::vector<std::string> kChannelTextInputs;

struct ChannelFormFill {
  Json form;                                  // a map
  Json fbComment;                             // a copy of "fb_comment", or null
  std::map<std::string, std::string> texts;  // one per kChannelTextInputs key
};

// A new form from the channel detail: name, switches, the "ai" entries on top, the handoff, adv and
// the lists (map items only), "widget" only when it is a map.
ChannelFormFill loadFromDetail(const Json& detail);

// A deep copy of each map item of value; a value that is not a list gives [].
Json cloneMapList(const Json& value);
// A deep copy of value when it is a map, else {}.
Json cloneJsonMap(const Json& value);

// The trimmed text as a whole number, 0 when it is not one.
long long wholeNumberOrZero(const std::string& text);

// The parameters of "update": id, name, switches, the Zalo phone (only for a "person_zalo" channel),
// ai_settings, tags, quick replies and, with a widget map, config. The inputs come from texts.
Json channelUpdateParams(const Json& channelId, const std::string& channelType, const Json& form,
                         const std::map<std::string, std::string>& texts);
// The "ai_settings" map of the update, in the order later entries replace earlier ones. The page's
// own controls (enabled .. automation, the handoff) win over adv entries of the same name.
Json channelAiSettings(const Json& form, const std::map<std::string, std::string>& texts);

}  // namespace qv::channels
