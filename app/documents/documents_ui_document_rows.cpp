#include "app/documents/documents_ui_document_rows.h"

#include <gtkmm/label.h>

#include <cmath>
#include <utility>

#include "app/core/core_translate.h"
#include "app/documents/documents_values.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_choice_card.h"
#include "app/ui_kit/ui_kit_flex_row.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"

namespace qv::documents {

using core::translateText;

namespace {

constexpr std::uint32_t kExpiredRgb = 0xB91C1C;
constexpr std::uint32_t kPublicRgb = 0x0EA5E9;
constexpr std::uint32_t kSharedRgb = 0x7C3AED;
// The table's columns: the title and the owner share the free width 5 : 2 beside fixed ones.
constexpr int kDocTableGap = 12;
constexpr int kDocTitleShare = 5;
constexpr int kDocOwnerShare = 2;
constexpr int kDocTypeWidth = 110;
constexpr int kDocStatusWidth = 110;
constexpr int kDocScopeWidth = 120;
constexpr int kDocDateWidth = 96;
constexpr int kDocActionsWidth = 40;

// A row of the table (and its header) between the panel's edges, vertical px above and below.
void placeDocumentTableRow(Gtk::Widget& row, int vertical) {
  row.set_margin_start(14);
  row.set_margin_end(6);
  row.set_margin_top(vertical);
  row.set_margin_bottom(vertical);
}

ui::PaintedBox* chipBox(const ui::AppColor& fill, double radius) {
  return Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 5,
      [fill, radius](const ui::AppPalette&) { return ui::BoxDecoration{fill, ui::status::clear, 0, radius}; },
      ui::Padding{7, 2, 7, 2});
}

Gtk::Widget* iconBox() {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.06), ui::status::clear, 0, 10}; },
      ui::Padding{9, 9, 9, 9});
  box->content().pack_start(*ui::makeIcon(ui::glyph::preview, 20, "qv-fg-muted"), false, false);
  box->set_valign(Gtk::ALIGN_CENTER);
  return box;
}

// The owner's avatar: a picture only from an http address.
Gtk::Widget* ownerAvatar(const Json& document, double size) {
  const Json owner = document.value("owner", Json());
  const std::string name = textOf(owner, "name");
  const std::string avatar = textOf(owner, "avatar");
  auto* made = Gtk::make_managed<ui::UserAvatar>(name.empty() ? std::string("?") : name, std::nullopt,
                                                 avatar.rfind("http", 0) == 0 ? std::optional<std::string>(avatar)
                                                                              : std::nullopt,
                                                 size);
  made->set_valign(Gtk::ALIGN_CENTER);
  return made;
}

Gtk::Widget* titleBlock(const Json& document, int lines) {
  auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  block->set_valign(Gtk::ALIGN_CENTER);
  auto* title = ui::makeText(textOf(document, "title"), 13.5, 500, "qv-fg-text", true);
  title->set_xalign(0);
  if (lines > 1) {
    title->set_line_wrap(true);
    title->set_lines(lines);
  }
  block->pack_start(*title, false, false);
  auto* uid = ui::makeText(textOf(document, "uid"), 11, 400, "qv-fg-muted", true);
  uid->set_xalign(0);
  block->pack_start(*uid, false, false);
  block->set_size_request(0, -1);
  return block;
}

Gtk::Widget* menuFor(const Json& document, ActionCallback onAction) {
  return buildActionMenuButton([document] { return documentActionMenuEntries(document); }, std::move(onAction));
}

std::string ownerLine(const Json& document) {
  return textOf(document.value("owner", Json()), "name") + " · " + formatServerDate(document.value("created_at", Json()));
}

}  // namespace

std::uint32_t documentStatusColour(const std::string& status) {
  static const std::pair<const char*, std::uint32_t> colours[] = {
      {"draft", 0x64748B},    {"pending", 0xF59E0B}, {"approved", 0x16A34A}, {"rejected", 0xE5484D},
      {"active", 0x0EA5E9},   {"archived", 0x8B5CF6}, {"expired", 0xB91C1C}};
  for (const auto& [key, rgb] : colours) {
    if (status == key) return rgb;
  }
  return 0x64748B;
}

std::vector<MenuEntry> documentActionMenuEntries(const Json& document) {
  std::vector<MenuEntry> entries{{"view", ui::glyph::eye, translateText("Xem")},
                                 {"edit", ui::glyph::edit, translateText("Chỉnh sửa")},
                                 {"web", ui::glyph::richGlobe, translateText("Mở trên web")}};
  if (isTrue(document, "can_manage")) entries.push_back({"delete", ui::glyph::trash, translateText("Xoá"), true, true});
  return entries;
}

Gtk::Widget* buildDocumentStatusChip(const Json& document) {
  const bool expired = isTrue(document, "is_expired");
  const ui::AppColor colour = rgbColour(expired ? kExpiredRgb : documentStatusColour(textOf(document, "status")));
  auto* chip = chipBox(colour.withOpacity(0.10), 6);
  auto* dot = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0, [colour](const ui::AppPalette&) { return ui::BoxDecoration{colour, ui::status::clear, 0, 3}; });
  dot->set_size_request(6, 6);
  dot->set_valign(Gtk::ALIGN_CENTER);
  chip->content().pack_start(*dot, false, false);
  chip->content().pack_start(
      *ui::makeColouredText(expired ? translateText("Hết hạn") : textOf(document, "status_name"), 11.5, 500, colour), false,
      false);
  chip->set_valign(Gtk::ALIGN_CENTER);
  chip->set_halign(Gtk::ALIGN_START);
  return chip;
}

Gtk::Widget* buildDocumentSharingChip(const Json& document) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  const Json& count = document.value("shared_count", Json());
  const long shared = count.is_number() ? std::lround(count.get<double>()) : 0;
  if (isTrue(document, "is_public")) {
    row->pack_start(*ui::makeColouredIcon(ui::glyph::richGlobe, 12, rgbColour(kPublicRgb)), false, false);
    row->pack_start(*ui::makeColouredText(translateText("Công khai"), 12, 400, rgbColour(kPublicRgb)), false, true);
  } else if (shared < 1) {
    row->pack_start(*ui::makeIcon(ui::glyph::lock, 12, "qv-fg-muted"), false, false);
    row->pack_start(*ui::makeText(translateText("Riêng tư"), 12, 400, "qv-fg-muted", true), false, true);
  } else {
    row->pack_start(*ui::makeColouredIcon(ui::glyph::members, 12, rgbColour(kSharedRgb)), false, false);
    row->pack_start(*ui::makeColouredText(translateText("Chia sẻ {shared} người", {{"shared", std::to_string(shared)}}), 12,
                                          400, rgbColour(kSharedRgb)),
                    false, true);
  }
  row->set_valign(Gtk::ALIGN_CENTER);
  return row;
}

Gtk::Widget* buildDocumentTypeChip(const std::string& typeName) {
  auto* chip = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.06), ui::status::clear, 0, 5}; },
      ui::Padding{7, 2, 7, 2});
  chip->content().pack_start(*ui::makeText(typeName, 11.5, 400, "qv-fg-text", true), false, false);
  chip->set_valign(Gtk::ALIGN_CENTER);
  chip->set_halign(Gtk::ALIGN_START);
  return chip;
}

DocumentRow::DocumentRow(const Json& document, bool wide, ActionCallback onAction)
    : ui::HoverRegion(textOf(document, "title"), AccessibleRole::pushButton, [onAction] { onAction("view"); }) {
  if (wide) {
    // The columns of the table's header: the title and the owner share what the fixed ones leave.
    auto* row = Gtk::make_managed<ui::FlexRow>(kDocTableGap);
    placeDocumentTableRow(*row, 8);
    auto* lead = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    lead->pack_start(*iconBox(), false, false);
    lead->pack_start(*titleBlock(document, 1), true, true);
    lead->set_size_request(0, -1);
    lead->set_valign(Gtk::ALIGN_CENTER);
    row->append(*lead, kDocTitleShare);
    auto fixed = [&](Gtk::Widget* cell, int width) {
      cell->set_halign(Gtk::ALIGN_START);
      auto* holder = Gtk::make_managed<Gtk::Box>();
      holder->set_valign(Gtk::ALIGN_CENTER);
      holder->pack_start(*cell, false, false);
      row->appendFixed(*holder, width);
    };
    fixed(buildDocumentTypeChip(textOf(document, "type_name")), kDocTypeWidth);
    fixed(buildDocumentStatusChip(document), kDocStatusWidth);
    fixed(buildDocumentSharingChip(document), kDocScopeWidth);
    auto* owner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    owner->pack_start(*ownerAvatar(document, 24), false, false);
    auto* name = ui::makeText(textOf(document.value("owner", Json()), "name"), 12.5, 400, "qv-fg-text", true);
    name->set_xalign(0);
    owner->pack_start(*name, true, true);
    owner->set_size_request(0, -1);
    owner->set_valign(Gtk::ALIGN_CENTER);
    row->append(*owner, kDocOwnerShare);
    auto* date = ui::makeText(formatServerDate(document.value("created_at", Json())), 12, 400, "qv-fg-muted");
    date->set_xalign(0);
    date->set_valign(Gtk::ALIGN_CENTER);
    row->appendFixed(*date, kDocDateWidth);
    auto* menu = menuFor(document, std::move(onAction));
    menu->set_valign(Gtk::ALIGN_CENTER);
    menu->set_halign(Gtk::ALIGN_END);
    row->appendFixed(*menu, kDocActionsWidth);
    add(*row);
    return;
  }
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  placeDocumentTableRow(*row, 8);
  row->pack_start(*iconBox(), false, false);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  column->pack_start(*titleBlock(document, 1), false, false);
  auto* chips = Gtk::make_managed<ui::WrapRow>(8, 4);
  chips->add(*buildDocumentStatusChip(document));
  chips->add(*buildDocumentTypeChip(textOf(document, "type_name")));
  chips->add(*buildDocumentSharingChip(document));
  chips->add(*ui::makeText(ownerLine(document), 11.5, 400, "qv-fg-muted", true));
  column->pack_start(*chips, false, false);
  column->set_size_request(0, -1);
  row->pack_start(*column, true, true);
  auto* menu = menuFor(document, std::move(onAction));
  menu->set_size_request(kDocActionsWidth, -1);
  row->pack_start(*menu, false, false);
  add(*row);
}

Gtk::Widget* buildDocumentTableHeader() {
  auto* header = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.panel, ui::status::clear, 0, 0}; });
  auto* row = Gtk::make_managed<ui::FlexRow>(kDocTableGap);
  placeDocumentTableRow(*row, 10);
  auto caption = [](const std::string& text) {
    auto* label = ui::makeText(text, 11, 500, "qv-fg-muted", true);
    ui::setFont(*label, 11, 500, nullptr, 0.6);
    label->set_xalign(0);
    return label;
  };
  row->append(*caption(translateText("TÀI LIỆU")), kDocTitleShare);
  row->appendFixed(*caption(translateText("LOẠI")), kDocTypeWidth);
  row->appendFixed(*caption(translateText("TRẠNG THÁI")), kDocStatusWidth);
  row->appendFixed(*caption(translateText("PHẠM VI")), kDocScopeWidth);
  row->append(*caption(translateText("NGƯỜI TẠO")), kDocOwnerShare);
  row->appendFixed(*caption(translateText("NGÀY TẠO")), kDocDateWidth);
  row->appendFixed(*Gtk::make_managed<Gtk::Box>(), kDocActionsWidth);
  header->content().pack_start(*row, true, true);
  header->set_name("document-table-header");
  return header;
}

DocumentCard::DocumentCard(const Json& document, ActionCallback onAction)
    : ui::HoverRegion(textOf(document, "title"), AccessibleRole::pushButton, [onAction] { onAction("view"); }) {
  auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 10, ui::surfaceCardLook(12),
                                                 ui::Padding{14, 12, 8, 12});
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  top->pack_start(*iconBox(), false, false);
  top->pack_start(*titleBlock(document, 2), true, true);
  top->pack_start(*menuFor(document, std::move(onAction)), false, false);
  card->content().pack_start(*top, false, false);
  auto* chips = Gtk::make_managed<ui::WrapRow>(6, 6);
  chips->add(*buildDocumentStatusChip(document));
  chips->add(*buildDocumentTypeChip(textOf(document, "type_name")));
  chips->add(*buildDocumentSharingChip(document));
  card->content().pack_start(*chips, false, false);
  auto* bottom = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  bottom->pack_start(*ownerAvatar(document, 20), false, false);
  auto* name = ui::makeText(textOf(document.value("owner", Json()), "name"), 12, 400, "qv-fg-muted", true);
  name->set_xalign(0);
  bottom->pack_start(*name, true, true);
  bottom->pack_start(*ui::makeText(formatServerDate(document.value("created_at", Json())), 12, 400, "qv-fg-muted"), false,
                     false);
  card->content().pack_start(*bottom, false, false);
  add(*card);
}

StatCard::StatCard(const std::string& label, const std::string& value, char32_t glyph,
                   std::optional<std::uint32_t> rgb, bool selected, std::function<void()> onTap)
    : ui::HoverRegion(label, AccessibleRole::pushButton, std::move(onTap)) {
  const std::optional<ui::AppColor> own = rgb ? std::optional<ui::AppColor>(rgbColour(*rgb)) : std::nullopt;
  auto* card = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 12,
      [own, selected](const ui::AppPalette& p) {
        const ui::AppColor colour = own.value_or(p.muted);
        return selected ? ui::BoxDecoration{p.surface, colour.withOpacity(0.7), 1.5, 12}
                        : ui::BoxDecoration{p.surface, p.border, 1, 12};
      },
      ui::Padding{12, 10, 12, 10});
  auto* tile = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [own](const ui::AppPalette& p) {
        return ui::BoxDecoration{own.value_or(p.muted).withOpacity(0.10), ui::status::clear, 0, 10};
      },
      ui::Padding{9, 9, 9, 9});
  tile->content().pack_start(own ? *ui::makeColouredIcon(glyph, 17, *own) : *ui::makeIcon(glyph, 17, "qv-fg-muted"), false,
                             false);
  tile->set_valign(Gtk::ALIGN_CENTER);
  card->content().pack_start(*tile, false, false);
  auto* words = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  words->set_valign(Gtk::ALIGN_CENTER);
  auto* name = ui::makeText(label, 12, 400, "qv-fg-muted");
  name->set_line_wrap(true);
  name->set_lines(2);
  name->set_ellipsize(Pango::ELLIPSIZE_END);
  name->set_xalign(0);
  words->pack_start(*name, false, false);
  auto* number = ui::makeText(value, 19, 500, "qv-fg-text", true);
  number->set_xalign(0);
  words->pack_start(*number, false, false);
  words->set_size_request(0, -1);
  card->content().pack_start(*words, true, true);
  if (selected) get_style_context()->add_class("qv-selected");
  add(*card);
}

}  // namespace qv::documents
