/*
 * Computes and paints the card that shows how much space the media takes. The usage per attachment
 * kind becomes a legend, the legend becomes whole-number weights, and the bar turns the weights
 * into pixel spans each time it is drawn. Colours, weights and spans are matched by index, so they
 * must all keep the legend's order. Originals and previews are summed apart: the ring and the cap
 * line count the originals alone, while the large figure and the bar's weights include the
 * previews.
 */
#include "app/settings/settings_ui_storage_usage.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/core/core_desktop_numbers.h"
#include "app/settings/settings_ui_storage_row.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"

namespace qv::settings {

using store::AttachmentKind;
using ui::AppColor;
using ui::translateText;

namespace {

constexpr AppColor kPreviewColour = ui::storageKind::preview;
constexpr AppColor kFullRing = ui::storageKind::full;

const char* kindWord(AttachmentKind kind) {
  switch (kind) {
    case AttachmentKind::image: return "Ảnh";
    case AttachmentKind::video: return "Video";
    case AttachmentKind::file: return "Tệp";
    case AttachmentKind::audio: return "Ghi âm";
  }
  // Reached only by a value outside the four kinds; such an attachment is named as a plain file.
  return "Tệp";
}

AppColor kindColour(AttachmentKind kind) {
  switch (kind) {
    case AttachmentKind::image: return ui::storageKind::image;
    case AttachmentKind::video: return ui::storageKind::video;
    case AttachmentKind::file: return ui::storageKind::file;
    case AttachmentKind::audio: return ui::storageKind::audio;
  }
  return kPreviewColour;
}

// Only adds the outline to the path; the caller fills or clips it. The radius is half the shorter
// side, so the ends are half circles on a long bar and shrink on one narrower than it is high.
// Cairo joins the two arcs with the straight edges.
void roundedBar(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h) {
  const double r = std::min(h / 2, w / 2);
  cr->begin_new_sub_path();
  cr->arc(x + w - r, y + r, r, -std::numbers::pi / 2, std::numbers::pi / 2);
  cr->arc(x + r, y + r, r, std::numbers::pi / 2, 3 * std::numbers::pi / 2);
  cr->close_path();
}

// The 64 px ring of the ratio, with the percentage in its centre.
class UsageRing : public Gtk::DrawingArea {
 public:
  explicit UsageRing(double ratio) : ratio_(ratio) { set_size_request(64, 64); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    const double c = 32;
    // With a 6 px line centred on radius 29, the outer edge lies at 32, exactly the edge of the 64
    // px area.
    const double radius = 29;
    cr->set_line_width(6);
    cr->set_line_cap(Cairo::LINE_CAP_ROUND);
    cr->set_source_rgba(palette.border.r, palette.border.g, palette.border.b, palette.border.a);
    cr->arc(c, c, radius, 0, 2 * std::numbers::pi);
    cr->stroke();
    // At zero only the track is drawn, because a round cap can leave a dot even on an arc with no
    // length.
    if (ratio_ > 0) {
      // The colour follows the exact ratio and the text the rounded one: 0.904 already has the
      // full colour but reads 90%, and exactly 0.9 keeps the accent.
      const AppColor ink = ratio_ > 0.9 ? kFullRing : palette.accent;
      cr->set_source_rgba(ink.r, ink.g, ink.b, ink.a);
      // Cairo's angle 0 points right and grows clockwise on screen, so the arc starts a quarter
      // turn back, at the top. A ratio of 0.25 ends at the right.
      cr->arc(c, c, radius, -std::numbers::pi / 2, -std::numbers::pi / 2 + 2 * std::numbers::pi * ratio_);
      cr->stroke();
    }
    auto layout = create_pango_layout(std::to_string(static_cast<int>(std::lround(ratio_ * 100))) + "%");
    Pango::FontDescription font("Inter Medium 10.5");
    layout->set_font_description(font);
    int w = 0;
    int h = 0;
    layout->get_pixel_size(w, h);
    cr->set_source_rgba(palette.text.r, palette.text.g, palette.text.b, palette.text.a);
    cr->move_to(c - w / 2.0, c - h / 2.0);
    layout->show_in_cairo_context(cr);
    return true;
  }

 private:
  double ratio_;
};

// The 10 px bar: the track, and over it one segment per legend entry up to the share in use.
class UsageBar : public Gtk::DrawingArea {
 public:
  UsageBar(std::vector<AppColor> colours, std::vector<int> flexes, double fill)
      : colours_(std::move(colours)), flexes_(std::move(flexes)), fill_(fill) {
    set_size_request(-1, 10);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    const double width = get_allocated_width();
    cr->save();
    roundedBar(cr, 0, 0, width, 10);
    // The clip gives the track and the square-cornered segments the same rounded ends; restore
    // lifts it again.
    cr->clip();
    cr->set_source_rgba(palette.border.r, palette.border.g, palette.border.b, palette.border.a);
    cr->paint();
    // The spans depend on the allocated width, so they are worked out at each draw and follow a
    // resize. With no weights there are no spans and the bare track remains.
    const std::vector<UsageBarSpan> spans = usageBarSpans(flexes_, fill_, width);
    for (std::size_t i = 0; i < spans.size() && i < colours_.size(); ++i) {
      cr->set_source_rgba(colours_[i].r, colours_[i].g, colours_[i].b, colours_[i].a);
      cr->rectangle(spans[i].x, 0, spans[i].width, 10);
      cr->fill();
    }
    cr->restore();
    return true;
  }

 private:
  std::vector<AppColor> colours_;
  std::vector<int> flexes_;
  double fill_;
};

}  // namespace

std::vector<UsageLegendEntry> usageLegend(const std::vector<store::AttachmentKindUsage>& kinds) {
  std::vector<UsageLegendEntry> out;
  std::int64_t thumbs = 0;
  for (const auto& kind : kinds) {
    // Previews are added up before the skip below, so a kind with previews but no local originals
    // still counts towards the preview entry.
    thumbs += kind.thumbBytes;
    if (kind.localBytes < 1) continue;
    out.push_back({translateText(kindWord(kind.kind)), kindColour(kind.kind),
                   core::formatByteSize(kind.localBytes) + " · " + std::to_string(kind.count), kind.localBytes});
  }
  // The previews of all kinds share one entry at the end, without a count.
  if (thumbs > 0) out.push_back({translateText("Ảnh xem trước"), kPreviewColour, core::formatByteSize(thumbs), thumbs});
  return out;
}

// A cap of zero or less means no cap and gives 0, which also avoids the division. Use above the
// cap is held at 1, so 6 GiB of 5 GiB fills the ring once and reads 100%.
double usageRatio(std::int64_t originalBytes, std::int64_t capBytes) {
  if (capBytes <= 0) return 0;
  return std::clamp(static_cast<double>(originalBytes) / static_cast<double>(capBytes), 0.0, 1.0);
}

// Weights are parts per thousand of the total: 300 of 1200 bytes gives 250. A tiny entry that
// rounds to 0 is raised to 1 so it keeps a place in the bar, which means the sum may differ from
// 1000; usageBarSpans divides by the real sum.
std::vector<int> usageBarFlexes(const std::vector<UsageLegendEntry>& legend, std::int64_t totalBytes) {
  std::vector<int> out;
  if (totalBytes == 0) return out;
  for (const auto& entry : legend) {
    const double share = std::round(static_cast<double>(entry.bytes) * 1000 / static_cast<double>(totalBytes));
    out.push_back(std::max(1, static_cast<int>(share)));
  }
  return out;
}

// Each segment brings its own 2 px gap, the last one too. Weights 990 and 10 with fill 0.5 on 404
// px: 202 px are filled and 198 are left after the gaps, giving 196.02 and 1.98. The second is
// raised to 3, the first gives up 1.02 and becomes 195, so the spans are 0 to 195 and 197 to 200.
std::vector<UsageBarSpan> usageBarSpans(const std::vector<int>& flexes, double fill, double width) {
  constexpr double kGap = 2;
  constexpr double kSliver = 3;
  std::vector<UsageBarSpan> out;
  int total = 0;
  for (int flex : flexes) total += std::max(0, flex);
  // The check on total guards the division by it below.
  if (flexes.empty() || total == 0 || width <= 0) return out;
  const double count = static_cast<double>(flexes.size());
  // At least a sliver per segment, never past the bar's end (even on a bar too short for them).
  const double filled = std::min(width, std::max(width * std::clamp(fill, 0.0, 1.0), count * (kSliver + kGap)));
  const double room = std::max(0.0, filled - kGap * count);
  // Shares of the room; a segment below a sliver is raised to one, and what that takes is taken
  // from the wider ones in proportion to what they have above a sliver, so the bar ends where it
  // should.
  std::vector<double> widths;
  double deficit = 0;
  double above = 0;
  for (int flex : flexes) {
    const double w = room * std::max(0, flex) / total;
    widths.push_back(w);
    if (w < kSliver) deficit += kSliver - w;
    else above += w - kSliver;
  }
  // The fraction of its width above a sliver that each wider segment gives up. It is at most 1, so
  // none is pushed below a sliver, and it is 0 when no segment has anything to give.
  const double take = above > 0 ? std::min(1.0, deficit / above) : 0;
  double x = 0;
  for (double w : widths) {
    const double shown = w < kSliver ? kSliver : w - (w - kSliver) * take;
    out.push_back({x, shown});
    x += shown + kGap;
  }
  return out;
}

std::string mediaOfCapText(std::int64_t originalBytes, std::int64_t capBytes) {
  return translateText("Media {p} / giới hạn {p2}",
                       {{"p", core::formatByteSize(originalBytes)}, {"p2", core::formatByteSize(capBytes)}});
}

MediaUsageCard::MediaUsageCard(const std::vector<store::AttachmentKindUsage>& kinds, std::int64_t capBytes,
                               std::function<void()> onClearCache)
    : ui::PaintedBox(Gtk::ORIENTATION_VERTICAL, 12, ui::surfaceCardLook(10), ui::Padding{16, 16, 16, 16}) {
  std::int64_t original = 0;
  std::int64_t thumbs = 0;
  for (const auto& kind : kinds) {
    original += kind.localBytes;
    thumbs += kind.thumbBytes;
  }
  // Must be set before the ring and the bar are built, as both take their share from it.
  ratio_ = usageRatio(original, capBytes);
  set_margin_bottom(18);

  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* figures = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  for (auto* label : {ui::makeText(translateText("Đang dùng"), 13, 400, "qv-fg-muted"),
                      ui::makeText(core::formatByteSize(original + thumbs), 30, 300, "qv-fg-text"),
                      ui::makeText(mediaOfCapText(original, capBytes), 12.5, 400, "qv-fg-muted")}) {
    label->set_xalign(0);
    figures->pack_start(*label, false, false);
  }
  top->pack_start(*figures, true, true);
  auto* ring = Gtk::make_managed<UsageRing>(ratio_);
  ring->set_valign(Gtk::ALIGN_CENTER);
  top->pack_end(*ring, false, false);
  content().pack_start(*top, false, false);

  const std::vector<UsageLegendEntry> legend = usageLegend(kinds);
  std::vector<AppColor> colours;
  // Taken from the same legend as the weights, so colour i belongs to segment i.
  for (const auto& entry : legend) colours.push_back(entry.colour);
  // Without a cap there is no share to show: the segments split the whole bar.
  const double fill = capBytes > 0 ? ratio_ : 1.0;
  // The total includes the previews because the legend has an entry for them; with the originals
  // alone the weights would add up to more than the whole.
  content().pack_start(*Gtk::make_managed<UsageBar>(colours, usageBarFlexes(legend, original + thumbs), fill), false,
                       false);

  auto* entries = Gtk::make_managed<Gtk::FlowBox>();
  entries->set_selection_mode(Gtk::SELECTION_NONE);
  entries->set_column_spacing(18);
  entries->set_row_spacing(8);
  entries->set_max_children_per_line(8);
  for (const auto& entry : legend) {
    auto* item = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    auto* dot = ui::makeColouredIcon(0x25CF, 8, entry.colour);
    item->pack_start(*dot, false, false);
    item->pack_start(*ui::makeText(entry.word, 12.5, 500, "qv-fg-text"), false, false);
    item->pack_start(*ui::makeText(entry.text, 12.5, 400, "qv-fg-muted"), false, false);
    entries->add(*item);
  }
  // The legend is empty when no kind has local originals or previews; the card then shows a line
  // of text in place of the entries, under a bare track.
  if (legend.empty()) {
    auto* none = ui::makeText(translateText("Chưa có dữ liệu media."), 12.5, 400, "qv-fg-muted");
    none->set_xalign(0);
    content().pack_start(*none, false, false);
  } else {
    content().pack_start(*entries, false, false);
  }

  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  footer->pack_start(*ui::makeIcon(ui::glyph::info, 15, "qv-fg-muted"), false, false);
  auto* note = ui::makeText(
      translateText("Ảnh xem trước tự tạo lại khi cần; bộ nhớ đệm tự dọn theo mức ít dùng nhất."), 12, 400,
      "qv-fg-muted");
  note->set_xalign(0);
  note->set_line_wrap(true);
  footer->pack_start(*note, true, true);
  footer->pack_end(*buildStorageActionButton(translateText("Dọn bộ nhớ đệm"), std::move(onClearCache)), false, false);
  content().pack_start(*footer, false, false);
}

}  // namespace qv::settings
