/*
 * Shows the files or links shared in a conversation, as a short preview in a tab and as a full
 * scrolling list. Both views go through listRows, which asks the matching provider for a limited
 * or an unlimited query and returns makers instead of finished widgets. Each view then decides how
 * many makers to call. A file row opens its attachment when it is stored locally and otherwise
 * asks the media store to download it.
 */
#include "app/chat/info/info_files_links.h"

#include <gtkmm/box.h>

#include "app/chat/conversations/conversations_info_pieces.h"
#include "app/chat/info/info_previews.h"
#include "app/chat/info/info_shared_holders.h"
#include "app/chat/media/media_rules.h"
#include "app/chat/media/media_store.h"
#include "app/core/core_desktop_numbers.h"
#include "app/core/core_desktop_open.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::chat {

using ui::translateText;

namespace {

constexpr std::size_t kPreviewShown = 3;
// One more than the preview shows: the fourth file is never drawn but tells that there is more to
// see. The link limit below exceeds three as well.
constexpr int kFilesAsked = 4;
constexpr int kLinkMessagesAsked = 6;

using RowMaker = std::function<Gtk::Widget*()>;
using GalleryRead = std::function<std::optional<std::vector<store::GalleryItem>>(const std::string& key)>;
using LinksRead = std::function<std::optional<std::vector<SharedLink>>(const std::string& key)>;

// The makers of a list's rows, from the preview's limited query or the full one; none while the
// query has no value yet.
std::optional<std::vector<RowMaker>> listRows(const std::string& id, SharedListKind kind, bool preview,
                                              const GalleryRead& gallery, const LinksRead& links) {
  // The reads are passed in because watch belongs to the view. Only the one for this kind is
  // called, so a view follows a single query.
  std::vector<RowMaker> rows;
  if (kind == SharedListKind::files) {
    const auto items = gallery(galleryKey(id, GalleryKind::files, preview ? std::optional<int>(kFilesAsked) : std::nullopt));
    if (!items) return std::nullopt;
    for (const store::GalleryItem& item : *items) {
      // The maker outlives the query result, so it carries its own copy of the item. Widgets come
      // into being when a maker is called, which spares the preview those it does not show.
      rows.push_back([item] { return Gtk::make_managed<ConversationFileRow>(item.attachment, item.messageAt); });
    }
  } else {
    const auto found = links(linksKey(id, preview ? std::optional<int>(kLinkMessagesAsked) : std::nullopt));
    if (!found) return std::nullopt;
    for (const SharedLink& link : *found) {
      rows.push_back([link] { return Gtk::make_managed<SharedLinkRow>(link.link, link.messageAt); });
    }
  }
  return rows;
}

std::string emptyTextOf(SharedListKind kind) {
  return translateText(kind == SharedListKind::files ? "Chưa có file" : "Chưa có link");
}

}  // namespace

// The base class is initialised before the members, so it reads the name for the accessible label
// before attachment is moved into attachment_.
ConversationFileRow::ConversationFileRow(store::AttachmentRow attachment, std::int64_t messageAt)
    : ui::HoverRegion(attachment.name && !attachment.name->empty() ? *attachment.name : translateText("Tệp"),
                      AccessibleRole::pushButton, [this] { activate(); }),
      attachment_(std::move(attachment)) {
  auto* fill = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 8, 100, [this](const ui::AppPalette& p) {
    return hovered() ? p.softFill : ui::status::clear;
  });
  // The fill's colour depends on hovered(), and the painter is not told of a change by itself;
  // refresh makes it ask again.
  setOnHoverChanged([fill](bool) { fill->refresh(); });
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_margin_start(4);
  row->set_margin_end(4);
  row->set_margin_top(6);
  row->set_margin_bottom(6);
  const FileBadge badge = fileTypeBadge(attachment_.name);
  auto* tile = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [colour = badge.colour](const ui::AppPalette&) { return ui::BoxDecoration{colour, ui::status::clear, 0, 6}; });
  tile->set_size_request(38, 34);
  tile->set_valign(Gtk::ALIGN_CENTER);
  tile->content().set_center_widget(*ui::makeColouredText(badge.text, 9.5, 500, ui::status::white));
  row->pack_start(*tile, false, false);

  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->set_valign(Gtk::ALIGN_CENTER);
  auto* name = ui::makeText(attachment_.name && !attachment_.name->empty() ? *attachment_.name : translateText("Tệp"),
                            13, 400, "qv-fg-text", true);
  name->set_xalign(0);
  texts->pack_start(*name, false, false);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  if (attachment_.size) {
    line->pack_start(*ui::makeText(core::formatByteSize(*attachment_.size), 11.5, 400, "qv-fg-muted"), false, false);
  }
  // Decided once, while the row is built, with the same test that activate uses to choose between
  // opening and downloading.
  if (onThisMachine()) line->pack_start(*ui::makeColouredIcon(ui::glyph::cardApproved, 12, ui::status::success), false, false);
  line->pack_end(*ui::makeText(formatDayMonthYear(messageAt), 11.5, 400, "qv-fg-muted"), false, false);
  texts->pack_start(*line, false, false);
  row->pack_start(*texts, true, true);
  fill->pack_start(*row, true, true);
  add(*fill);
}

// A path alone is not enough: the state must also be done before the file counts as present.
bool ConversationFileRow::onThisMachine() const {
  return attachment_.localPath && attachment_.state == store::AttachmentState::done;
}

void ConversationFileRow::activate() {
  if (onThisMachine()) {
    core::openFileExternally(*attachment_.localPath, [](const std::string&) {}, attachment_.id);
    return;
  }
  // The store is reached through the scope around the row, so a row outside a live scope requests
  // nothing.
  Scope* scope = scopeAround(*this);
  if (scope && !scope->disposed()) scope->read(mediaStoreProvider)->requestDownload(attachment_.id, store::MediaVariant::original);
}

SharedListTab::SharedListTab(std::string conversationId, SharedListKind kind, std::function<void()> openAll)
    : conversationId_(std::move(conversationId)), kind_(kind), openAll_(std::move(openAll)) {}

Gtk::Widget* SharedListTab::build() {
  const auto rows = listRows(
      conversationId_, kind_, true,
      [this](const std::string& key) { return watch(conversationGalleryProvider(key)); },
      [this](const std::string& key) { return watch(conversationLinksProvider(key)); });
  // The preview shows the same text while the query has no value and when it has no rows; the full
  // view tells the two apart.
  if (!rows || rows->empty()) return buildEmptyText(emptyTextOf(kind_), false);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  for (std::size_t i = 0; i < rows->size() && i < kPreviewShown; ++i) column->pack_start(*(*rows)[i](), false, false);
  // Four files asked and found give three rows and the button; exactly three give three rows
  // without it.
  if (rows->size() > kPreviewShown) column->pack_start(*buildSeeAllButton(openAll_), false, false);
  return column;
}

SharedListView::SharedListView(std::string conversationId, SharedListKind kind)
    : conversationId_(std::move(conversationId)), kind_(kind) {}

Gtk::Widget* SharedListView::build() {
  const auto rows = listRows(
      conversationId_, kind_, false,
      [this](const std::string& key) { return watch(conversationGalleryProvider(key)); },
      [this](const std::string& key) { return watch(conversationLinksProvider(key)); });
  // While there is no result the view stays blank, so the empty text does not appear before it is
  // known to be true.
  if (!rows) return nullptr;
  if (rows->empty()) return buildEmptyText(emptyTextOf(kind_), true);
  Gtk::Box* column = nullptr;
  // Sets column through its parameter, so it has to run before the rows are packed. The scroller
  // it returns is what the view shows.
  Gtk::Widget* scroll = buildScrollingColumn(column);
  for (const RowMaker& row : *rows) column->pack_start(*row(), false, false);
  return scroll;
}

}  // namespace qv::chat
