/*
 * Loads the preview of a linked page and draws it as a card. LinkPreviewCard watches
 * linkPreviewProvider with a key made from message id and address; the provider splits that key
 * and calls fetchLinkPreview, which tries the response cache before the server. Both routes end in
 * parseLinkPreview, so a cached body and a new answer pass the same tests. The result comes back
 * through the provider's emitter, and until then the card shows its fallback.
 */
#include "app/chat/messages/messages_link_preview.h"

#include <gdkmm/general.h>
#include <gdkmm/pixbuf.h>
#include <glib.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <algorithm>

#include "app/chat/messages/messages_links.h"
#include "app/core/core_text_trim.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/store/store_daos.h"
#include "app/store/store_database.h"
#include "app/store/store_incoming.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_network_picture.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::chat {

using ui::AppColor;
using ui::AppPalette;

namespace {

constexpr int kCardWidth = 320;

// A missing key and a null both give "". A value of another type is taken as its JSON text, so the
// number 42 becomes "42" instead of making get<std::string>() throw.
std::string trimmedText(const Json& object, const char* key) {
  if (!object.contains(key)) return "";
  const Json& v = object[key];
  std::string text = v.is_string() ? v.get<std::string>() : (v.is_null() ? "" : v.dump());
  return core::trimmedText(text);
}

// Gives "" for an address that doesn't parse or has no host. The host belongs to uri, so it is
// copied before the unref.
std::string hostOf(const std::string& url) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return "";
  std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  g_uri_unref(uri);
  return host;
}

// The picture filling its area at 1.91 to 1, cut to cover it; empty while it has none.
class CoverPicture : public Gtk::DrawingArea {
 public:
  explicit CoverPicture(const std::string& url) {
    set_size_request(kCardWidth, static_cast<int>(kCardWidth / 1.91));
    // The picture can arrive after the card has been rebuilt and this widget destroyed, so the
    // guard is asked before any member is touched.
    ui::loadNetworkPicture(url, [this, alive = WidgetGuard(*this)](const ImageCache::Image& image) {
      if (!alive.alive() || !image) return;
      image_ = image;
      queue_draw();
    });
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    if (!image_) return true;
    const double w = get_allocated_width(), h = get_allocated_height();
    // The larger ratio covers both sides. A 400 x 400 picture in a 320 x 167 area has ratios 0.8
    // and about 0.42; at 0.8 it is 320 x 320, and the translate below moves it up by 76.5, cutting
    // the same amount from top and bottom. The move comes before the scaling because its offsets
    // are in widget units.
    const double scale = std::max(w / image_->get_width(), h / image_->get_height());
    cr->rectangle(0, 0, w, h);
    cr->clip();
    cr->translate((w - image_->get_width() * scale) / 2, (h - image_->get_height() * scale) / 2);
    cr->scale(scale, scale);
    Gdk::Cairo::set_source_pixbuf(cr, image_, 0, 0);
    cr->paint();
    return true;
  }

 private:
  ImageCache::Image image_;
};

// "preview" of the answer, also when the answer still carries its "data" envelope.
Json previewOf(const Json& answer) {
  if (!answer.is_object()) return Json();
  if (answer.contains("preview")) return answer["preview"];
  // Goes down through nested "data" objects until one has "preview"; anything else ends as a null
  // value, which parseLinkPreview turns into none.
  if (answer.contains("data")) return previewOf(answer["data"]);
  return Json();
}

}  // namespace

std::optional<LinkPreview> parseLinkPreview(const Json& value, const std::string& url) {
  if (!value.is_object()) return std::nullopt;
  LinkPreview preview;
  preview.url = trimmedText(value, "url");
  if (preview.url.empty()) preview.url = url;
  preview.title = trimmedText(value, "title");
  preview.description = trimmedText(value, "description");
  preview.image = trimmedText(value, "image");
  // Runs before the test for a title or image below, so an answer with no title and only a
  // relative image path counts as no preview.
  if (preview.image.rfind("http", 0) != 0) preview.image.clear();
  preview.site = trimmedText(value, "site_name");
  if (preview.site.empty()) preview.site = trimmedText(value, "domain");
  if (preview.title.empty() && preview.image.empty()) return std::nullopt;
  return preview;
}

void fetchLinkPreview(const server::ApiClient& api, const std::string& url, const std::optional<std::string>& messageId,
                      std::function<void(std::optional<LinkPreview>)> done) {
  // The callbacks below hold plain pointers to the client and its database, so both must outlive
  // the pending calls.
  store::ChatDatabase* database = &api.database();
  // The cache key leaves out the message id, so two messages with the same address share one
  // stored answer although linkPreviewProvider loads them separately.
  const std::string key = linkPreviewCacheKey(url);
  const server::ApiClient* client = &api;
  const auto ask = [client, database, key, url, messageId, done] {
    server::FormFields fields{{"url", url}};
    if (messageId) fields.emplace_back("message_id", *messageId);
    client->callForm("get_link_preview", fields, [database, key, url, done](server::Outcome answer) {
      if (!answer.ok()) return done(std::nullopt);
      const Json preview = previewOf(answer.value);
      // The preview is stored as received, before parsing. Without one the body is the text
      // "null", which reads back as none and spares the server until it expires. done doesn't wait
      // for the write.
      database->apiCacheDao().put(key, preview.dump(), [](db::DbOutcome<store::Count>) {});
      done(parseLinkPreview(preview, url));
    });
  };
  database->apiCacheDao().get(key, [ask, url, done](db::DbOutcome<std::optional<store::ApiCacheRow>> row) {
    // An entry 6 days old (518,400,000 ms) is used; at exactly 7 days it is asked for again. A
    // failed read or a missing row also goes on to ask().
    if (row.ok() && row.value() && store::storeNowMillis() - row.value()->updatedAt < kLinkPreviewFreshMs) {
      try {
        return done(parseLinkPreview(Json::parse(row.value()->body), url));
      } catch (const std::exception&) {
        // An unreadable entry is asked for again.
      }
    }
    ask();
  });
}

// Id 42 gives "42", a line break and the address; without an id the key starts with the line
// break. The provider cuts at the first one, so an id must not contain any.
std::string linkPreviewKey(const std::optional<std::string>& messageId, const std::string& url) {
  return messageId.value_or("") + "\n" + url;
}

const HolderFamily<LinkPreviewLoad> linkPreviewProvider{
    "linkPreviewProvider", [](Ref& ref, const std::string& key) {
      const auto api = ref.watch(session::apiClientProvider);
      const auto split = key.find('\n');
      const std::string id = key.substr(0, split);
      const std::string url = key.substr(split + 1);
      // Without a client loading is already false, so nothing is left pending and cards stay on
      // their fallback.
      if (!api) return LinkPreviewLoad{false, std::nullopt};
      auto emit = ref.emitter<LinkPreviewLoad>();
      fetchLinkPreview(*api, url, id.empty() ? std::nullopt : std::optional(id),
                       [emit, api](std::optional<LinkPreview> preview) { emit(LinkPreviewLoad{false, std::move(preview)}); });
      // The answer comes later through emit. Until then an earlier value stays in place, so a card
      // doesn't fall back while its preview is loaded again.
      return ref.previous<LinkPreviewLoad>().value_or(LinkPreviewLoad{});
    }};

LinkPreviewCard::LinkPreviewCard(std::string url, std::optional<std::string> messageId, bool own,
                                 std::function<Gtk::Widget*()> fallback)
    : url_(std::move(url)), messageId_(std::move(messageId)), own_(own), fallback_(std::move(fallback)) {}

Gtk::Widget* LinkPreviewCard::build() {
  const LinkPreviewLoad load = watch(linkPreviewProvider(linkPreviewKey(messageId_, url_)));
  // Loading and having no preview look the same here; with no fallback given either, build()
  // returns null.
  if (!load.preview) return fallback_ ? fallback_() : nullptr;
  const LinkPreview preview = *load.preview;
  const AppPalette& p = AppPalette::of(*this);
  const bool own = own_;
  const AppColor title = own ? ui::status::white : p.text;
  const AppColor other = own ? ui::status::white.withOpacity(0.78) : p.muted;
  // The painter gets the palette as an argument and own by value, so it refers to neither this
  // view nor the p above.
  auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 4, [own](const AppPalette& p) {
    const AppColor fill = own ? ui::status::white.withOpacity(0.14)
                              : (p.isDark ? ui::status::white.withOpacity(0.06) : ui::status::black.withOpacity(0.035));
    return ui::BoxDecoration{fill, ui::status::clear, 0, 10};
  });
  card->set_size_request(kCardWidth, -1);
  if (!preview.image.empty()) card->content().pack_start(*Gtk::make_managed<CoverPicture>(preview.image), false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  texts->set_margin_start(10);
  texts->set_margin_end(10);
  texts->set_margin_top(8);
  texts->set_margin_bottom(8);
  // The two-line limit works only with both wrapping and ellipsizing on. The 40-character cap
  // keeps a long title from asking for a wider card.
  const auto twoLines = [](Gtk::Label* label) {
    label->set_line_wrap(true);
    label->set_lines(2);
    label->set_ellipsize(Pango::ELLIPSIZE_END);
    label->set_max_width_chars(40);
    label->set_xalign(0);
    return label;
  };
  if (!preview.title.empty()) texts->pack_start(*twoLines(ui::makeColouredText(preview.title, 13.5, 600, title, false)), false, false);
  if (!preview.description.empty()) {
    texts->pack_start(*twoLines(ui::makeColouredText(preview.description, 12.5, 400, other, false)), false, false);
  }
  // parseLinkPreview has already tried "site_name" and "domain"; here the host follows, then the
  // whole address, so that the bottom row has text.
  std::string site = preview.site.empty() ? hostOf(preview.url) : preview.site;
  if (site.empty()) site = preview.url;
  auto* siteRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  siteRow->pack_start(*ui::makeColouredIcon(ui::glyph::link, 12, other), false, false);
  auto* siteText = ui::makeColouredText(site, 12, 400, other, true);
  siteText->set_xalign(0);
  siteRow->pack_start(*siteText, true, true);
  texts->pack_start(*siteRow, false, false);
  card->content().pack_start(*texts, false, false);
  // The handler keeps its own copy of the address, since preview is gone once build() returns.
  // openWebLink ignores schemes other than http and https, so a tap on such an address does
  // nothing.
  auto* region = Gtk::make_managed<ui::HoverRegion>(preview.title.empty() ? site : preview.title,
                                                    AccessibleRole::link, [url = preview.url] { openWebLink(url); });
  region->add(*card);
  region->set_halign(Gtk::ALIGN_START);
  return region;
}

}  // namespace qv::chat
