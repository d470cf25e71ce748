/*
 * Draws shared pictures and videos as square tiles, in a short preview and in a full view split by
 * day. Both views watch the gallery holder with a key that differs in the count asked for, take
 * the attachments out of the gallery items and pass them to the same grid builder. The grid works
 * out the tile side from its column count, and a tap on a tile goes through openSharedMedia to the
 * attachment's actions.
 */
#include "app/chat/info/info_media.h"

#include <gtkmm/grid.h>

#include <memory>

#include "app/chat/conversations/conversations_info_pieces.h"
#include "app/chat/info/info_previews.h"
#include "app/chat/info/info_shared_holders.h"
#include "app/chat/media/media_attachment_actions.h"
#include "app/chat/media/media_image_tile.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::chat {

using ui::translateText;

namespace {

constexpr int kGap = 4;
// The panel's content width (340 px less its 16 px margins).
constexpr int kContentWidth = 308;
// One more than is shown: the ninth item is never drawn and just tells that there is more, which
// saves a separate count.
constexpr int kPreviewAsked = 9;
constexpr std::size_t kMediaPreviewShown = 8;

// The gaps lie between tiles, one fewer than the columns. Four columns give (308 - 12) / 4 = 74
// px, three give (308 - 8) / 3 = 100 px. A remainder is dropped, so a row never gets wider than
// the panel; columns must be at least 1.
int tileSide(int columns) { return (kContentWidth - kGap * (columns - 1)) / columns; }

std::vector<store::AttachmentRow> attachmentsOf(const std::vector<store::GalleryItem>& items, std::size_t count) {
  std::vector<store::AttachmentRow> out;
  for (std::size_t i = 0; i < items.size() && i < count; ++i) out.push_back(items[i].attachment);
  return out;
}

}  // namespace

void openSharedMedia(Gtk::Widget& context, const store::AttachmentRow& attachment) {
  // Without actions around the context the tap does nothing.
  if (const auto actions = attachmentActionsAround(context, attachment)) actions->open(context);
}

// The base is initialised before attachment_, so the name is read from the parameter while it is
// still whole; the move comes after. The tap handler reads attachment_ later, when the tile is
// complete.
ConversationMediaTile::ConversationMediaTile(store::AttachmentRow attachment, int side)
    : ui::HoverRegion(attachment.name.value_or(translateText("Ảnh")), AccessibleRole::image,
                      [this] { openSharedMedia(*this, attachment_); }),
      attachment_(std::move(attachment)) {
  ChatImageTileOptions options;
  options.size = ImageSize{side, side};
  options.radius = 6;
  if (attachment_.kind == store::AttachmentKind::video) {
    options.overlay = [] {
      auto* play = ui::makeColouredIcon(ui::glyph::play, 26, ui::status::white);
      play->set_halign(Gtk::ALIGN_CENTER);
      play->set_valign(Gtk::ALIGN_CENTER);
      return play;
    };
  }
  add(*Gtk::make_managed<ChatImageTile>(attachment_, options));
  set_size_request(side, side);
}

Gtk::Widget* buildConversationMediaGrid(const std::vector<store::AttachmentRow>& items, int columns) {
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_row_spacing(kGap);
  grid->set_column_spacing(kGap);
  grid->set_halign(Gtk::ALIGN_START);
  const int side = tileSide(columns);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Fills row by row: with 4 columns, item 5 goes to column 5 % 4 = 1 and row 5 / 4 = 1.
    grid->attach(*Gtk::make_managed<ConversationMediaTile>(items[i], side), static_cast<int>(i) % columns,
                 static_cast<int>(i) / columns);
  }
  return grid;
}

ConversationMediaTab::ConversationMediaTab(std::string conversationId, std::function<void()> openAll)
    : conversationId_(std::move(conversationId)), openAll_(std::move(openAll)) {}

Gtk::Widget* ConversationMediaTab::build() {
  const auto items = watch(conversationGalleryProvider(galleryKey(conversationId_, GalleryKind::media, kPreviewAsked)));
  // The preview shows the same text for a list still loading and for an empty one; the full view
  // tells the two apart.
  if (!items || items->empty()) return buildEmptyText(translateText("Chưa có ảnh, video"), false);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*buildConversationMediaGrid(attachmentsOf(*items, kMediaPreviewShown), 4), false, false);
  // Nine items bring the button; exactly eight are all on show already and bring none.
  if (items->size() > kMediaPreviewShown) column->pack_start(*buildSeeAllButton(openAll_), false, false);
  return column;
}

ConversationMediaView::ConversationMediaView(std::string conversationId) : conversationId_(std::move(conversationId)) {}

Gtk::Widget* ConversationMediaView::build() {
  const auto items = watch(conversationGalleryProvider(galleryKey(conversationId_, GalleryKind::media, std::nullopt)));
  if (!items) return nullptr;
  if (items->empty()) return buildEmptyText(translateText("Chưa có ảnh, video"), true);
  // Filled in by buildScrollingColumn: the groups go into column, while the scroller around it is
  // what the build returns.
  Gtk::Box* column = nullptr;
  Gtk::Widget* scroll = buildScrollingColumn(column);
  // Newest day first: the items come newest first, so each day's group starts where it first shows.
  std::vector<std::pair<std::string, std::vector<store::AttachmentRow>>> days;
  for (const store::GalleryItem& item : *items) {
    const std::string day = formatDayMonthYear(item.messageAt);
    auto found = std::find_if(days.begin(), days.end(), [&](const auto& d) { return d.first == day; });
    // The insert may move the vector's storage, which makes the old iterator useless, so found is
    // taken anew from its result. Items of days A, A, B make two groups, of two tiles and one.
    if (found == days.end()) found = days.insert(days.end(), {day, {}});
    found->second.push_back(item.attachment);
  }
  for (const auto& [day, attachments] : days) {
    auto* header = ui::makeText(day, 12, 500, "qv-fg-muted");
    header->set_xalign(0);
    header->set_margin_top(8);
    header->set_margin_bottom(4);
    column->pack_start(*header, false, false);
    column->pack_start(*buildConversationMediaGrid(attachments, 3), false, false);
  }
  return scroll;
}

}  // namespace qv::chat
