/*
 * Turns a channel kind key into its label, colour and list position by searching a fixed table of
 * spellings. Several spellings may share one row, and a key that no row has gets a style made from
 * the key itself.
 */
#include "app/chat/conversations/conversations_channel_kind.h"

#include <glibmm/ustring.h>

#include <vector>

#include "app/ui_kit/ui_kit_text.h"

namespace qv::chat {

namespace {

struct KnownKind {
  std::vector<std::string> keys;
  // A function rather than a text: the table is built once, but the label is translated at each
  // lookup.
  std::string (*label)();
  ui::AppColor colour;
  int sortOrder;
};

const std::vector<KnownKind>& knownKinds() {
  namespace c = ui::channelColour;
  static const std::vector<KnownKind> kinds = {
      {{"internal"}, [] { return ui::translateText("Nội bộ"); }, c::internal, 0},
      {{"person_zalo"}, [] { return ui::translateText("Zalo cá nhân"); }, c::personZalo, 1},
      {{"zalo", "zalo_oa", "zalooa"}, [] { return std::string("Zalo OA"); }, c::zaloOa, 2},
      {{"facebook", "messenger", "fb"}, [] { return std::string("Facebook"); }, c::facebook, 3},
      {{"instagram"}, [] { return std::string("Instagram"); }, c::instagram, 4},
      {{"tiktok"}, [] { return std::string("TikTok"); }, c::tiktok, 5},
      {{"website", "web", "livechat"}, [] { return std::string("Website"); }, c::website, 6},
      {{"email"}, [] { return std::string("Email"); }, c::email, 7},
  };
  return kinds;
}

}  // namespace

// "ZaloOA" is lowered to "zalooa", matches the third row and gives "Zalo OA" with order 2. The
// keys in the table must therefore be written in lower case, or they can never match.
ChannelKindStyle channelKindStyle(const std::string& key) {
  const std::string lowered = Glib::ustring(key).lowercase();
  for (const KnownKind& kind : knownKinds()) {
    for (const std::string& known : kind.keys) {
      if (known == lowered) {
        return {kind.label(), kind.colour, kind.sortOrder};
      }
    }
  }
  // An unlisted "shop" becomes "SHOP" with order 9, after all the known kinds.
  const std::string label = key.empty() ? ui::translateText("Khác") : std::string(Glib::ustring(key).uppercase());
  return {label, ui::channelColour::other, 9};
}

}  // namespace qv::chat
