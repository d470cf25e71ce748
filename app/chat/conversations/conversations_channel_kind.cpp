#include "app/chat/conversations/conversations_channel_kind.h"

#include <glib.h>

#include <array>
#include <string_view>

#include "app/ui_kit/ui_kit_text.h"

namespace qv::chat {
namespace {

std::string caseChanged(const std::string& text, bool toUpper) {
  gchar* changed = toUpper ? g_utf8_strup(text.c_str(), -1) : g_utf8_strdown(text.c_str(), -1);
  std::string out(changed);
  g_free(changed);
  return out;
}

struct KnownKind {
  std::string_view key;
  int order;
};

constexpr std::array<KnownKind, 14> kKnown{{{"internal", 0},
                                             {"person_zalo", 1},
                                             {"zalo", 2},
                                             {"zalo_oa", 2},
                                             {"zalooa", 2},
                                             {"facebook", 3},
                                             {"messenger", 3},
                                             {"fb", 3},
                                             {"instagram", 4},
                                             {"tiktok", 5},
                                             {"website", 6},
                                             {"web", 6},
                                             {"livechat", 6},
                                             {"email", 7}}};

}  // namespace

ChannelKindStyle channelKindStyle(const std::string& key) {
  const std::string lower = caseChanged(key, false);
  int order = 9;
  for (const KnownKind& known : kKnown) {
    if (known.key == lower) order = known.order;
  }
  switch (order) {
    case 0: return {ui::translateText("Nội bộ"), ui::brand::blue, 0};
    case 1: return {ui::translateText("Zalo cá nhân"), ui::channelKind::personZalo, 1};
    case 2: return {"Zalo OA", ui::channelKind::zaloOa, 2};
    case 3: return {"Facebook", ui::channelKind::facebook, 3};
    case 4: return {"Instagram", ui::channelKind::instagram, 4};
    case 5: return {"TikTok", ui::channelKind::tiktok, 5};
    case 6: return {"Website", ui::channelKind::website, 6};
    case 7: return {"Email", ui::channelKind::email, 7};
    default: break;
  }
  return {key.empty() ? ui::translateText("Khác") : caseChanged(key, true), ui::status::neutral, 9};
}

}  // namespace qv::chat
