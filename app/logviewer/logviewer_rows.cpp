/*
 * Builds the level filter, the toolbar buttons, the day headers and the entry rows of the log
 * list. Headers and rows are constructed empty and filled by bind, which sets everything that
 * depends on the entry, so one widget can be bound again to another. Clicks only call the
 * functions handed in: neither the filter bar nor a row changes its own choice or expanded state,
 * and the owner must call update or bind to show the new one. The painted parts read the palette
 * and the stored flags when they draw.
 */
#include "app/logviewer/logviewer_rows.h"

#include <pangomm/attrlist.h>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::logviewer {

using ui::translateText;

namespace {

void setIcon(Gtk::Label& label, char32_t glyph, double sizePx, const ui::AppColor& colour) {
  label.set_markup(ui::iconMarkup(glyph, sizePx, colour));
}

// The "tnum" font feature gives all digits the same width, so the times line up from row to row
// and a changing count does not jitter. It is added to the label's present attributes, which keeps
// those already set.
void tabularFigures(Gtk::Label& label) {
  Pango::AttrList attributes = label.get_attributes();
  auto features = Pango::Attribute::create_attr_font_features("tnum");
  attributes.change(features);
  label.set_attributes(attributes);
}

}  // namespace

// Needs a widget because the error and info colours come from the palette in force there; the
// warning colour is the same in all palettes. Info leaves the switch and takes the muted tone.
ui::AppColor logLevelColour(const Gtk::Widget& context, LogLevel level) {
  const ui::AppPalette& palette = ui::AppPalette::of(context);
  switch (level) {
    case LogLevel::error: return palette.danger;
    case LogLevel::warn: return ui::logColour::warning;
    case LogLevel::info: break;
  }
  return palette.muted.withOpacity(0.7);
}

char32_t logLevelGlyph(LogLevel level) {
  switch (level) {
    case LogLevel::error: return ui::glyph::errorMark;
    case LogLevel::warn: return ui::glyph::warningMark;
    case LogLevel::info: break;
  }
  return ui::glyph::info;
}

LogLevelFilterBar::LogLevelFilterBar(std::function<void(std::optional<LogLevel>)> choose)
    : PaintedBox([](const Gtk::Widget& w) {
        const ui::AppPalette& p = ui::AppPalette::of(w);
        return ui::BoxDecoration{p.panel, p.border, 1, 8};
      }) {
  set_size_request(-1, 34);
  set_halign(Gtk::ALIGN_START);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
  row->set_border_width(3);
  // An empty level stands for all entries, both in the filter passed to choose and in the
  // comparison that marks the chosen tab.
  const std::pair<const char*, std::optional<LogLevel>> levels[] = {{"Tất cả", std::nullopt},
                                                                    {"Lỗi", LogLevel::error},
                                                                    {"Cảnh báo", LogLevel::warn},
                                                                    {"Thông tin", LogLevel::info}};
  for (const auto& [text, level] : levels) {
    Option option{level, nullptr, nullptr, nullptr, nullptr, translateText(text)};
    option.face = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 6, 150,
                                                 [this, level = level](const ui::AppPalette& p) {
                                                   return p.surface.withOpacity(chosen_ == level ? 1 : 0);
                                                 });
    option.face->setRaised(true);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
    content->set_margin_start(10);
    content->set_margin_end(10);
    option.label = ui::makeText(option.text, 12.5, 500, "qv-fg-text");
    option.label->set_line_wrap(false);  // a tab never breaks its word; the row stacks instead
    option.number = ui::makeText("0", 12, 600, "qv-fg-muted");
    tabularFigures(*option.number);
    content->pack_start(*option.label, false, false);
    content->pack_start(*option.number, false, false);
    option.face->pack_start(*content, true, true);
    option.button = Gtk::make_managed<Gtk::Button>();
    option.button->set_relief(Gtk::RELIEF_NONE);
    option.button->get_style_context()->add_class("qv-flat");
    option.button->add(*option.face);
    // Each button keeps its own copy of choose. The click only reports the level; the tab looks
    // chosen once the owner answers with update.
    option.button->signal_clicked().connect([choose, level = level] { choose(level); });
    row->pack_start(*option.button, false, false);
    // The stored option holds plain pointers; the widgets are managed and belong to the containers
    // they were packed into.
    options_.push_back(option);
  }
  add(*row);
  // Gives the bar a complete state, zeros with the first tab chosen, before the owner has any
  // entries.
  update(LogLevelCounts{}, std::nullopt);
}

void LogLevelFilterBar::update(const LogLevelCounts& counts, std::optional<LogLevel> chosen) {
  // Has to be stored before the faces are refreshed below, as their fill compares against it.
  chosen_ = chosen;
  for (Option& option : options_) {
    // The empty level is tested first, which makes the dereferences after it valid. For 10 entries
    // with 2 errors and 3 warnings the tabs read 10, 2, 3 and 5.
    const std::size_t count = !option.level                         ? counts.all
                              : *option.level == LogLevel::error ? counts.errors
                              : *option.level == LogLevel::warn  ? counts.warnings
                                                                 : counts.infos();
    ui::setFont(*option.label, 12.5, option.level == chosen ? 600 : 500);
    option.number->set_text(std::to_string(count));
    ui::setFont(*option.number, 12, 600);
    tabularFigures(*option.number);
    if (option.level && *option.level != LogLevel::info && count >= 1) {
      ui::setTextColour(*option.number, logLevelColour(*this, *option.level));
    }
    // The count is part of the spoken name, so the name is set anew with each update; otherwise a
    // screen reader would keep announcing an old number.
    setAccessible(*option.button, option.text + " " + std::to_string(count), AccessibleRole::toggleButton);
    option.face->refresh();
  }
}

Gtk::Button* buildLogToolbarButton(char32_t glyph, const std::string& tooltip, std::function<void()> action) {
  auto* button = ui::makeIconButton(glyph, 17, tooltip);
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_tooltip_text(tooltip);
  ui::setColourClass(*button, "qv-fg-muted");
  // The button keeps the action for as long as it lives; an empty one makes the click do nothing.
  button->signal_clicked().connect([action = std::move(action)] {
    if (action) action();
  });
  return button;
}

// ---------------------------------------------------------------------------------------------

LogDayHeader::LogDayHeader() {
  set_visible_window(false);
  ui::setFont(label_, 11.5, 500, nullptr, 0.4);
  ui::setColourClass(label_, "qv-fg-muted");
  label_.set_xalign(0);
  label_.set_margin_start(12);
  label_.set_margin_top(6);
  label_.set_margin_bottom(6);
  add(label_);
  setAccessibleRole(*this, AccessibleRole::heading);
}

// The redraw is asked for explicitly because first_ changes only what on_draw paints; binding the
// same text with another flag need not repaint by itself.
void LogDayHeader::bind(const std::string& label, bool first) {
  label_.set_text(label);
  first_ = first;
  setAccessible(*this, label, AccessibleRole::heading);
  queue_draw();
}

bool LogDayHeader::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppPalette& p = ui::AppPalette::of(*this);
  const double w = get_allocated_width(), h = get_allocated_height();
  ui::setSource(cr, p.panel);
  cr->rectangle(0, 0, w, h);
  cr->fill();
  ui::setSource(cr, p.border);
  // The first header has nothing above it to be divided from, so it gets no top line. Both lines
  // share one fill; the earlier fill cleared its path, so the panel area is not painted over in
  // the border colour. At a height of 28 the lines lie at y 0 and 27.
  if (!first_) cr->rectangle(0, 0, w, 1);
  cr->rectangle(0, h - 1, w, 1);
  cr->fill();
  return Gtk::EventBox::on_draw(cr);
}

// ---------------------------------------------------------------------------------------------

LogEntryRow::LogEntryRow()
    : chip_([](const Gtk::Widget&) { return ui::BoxDecoration{}; }),
      stackBox_([](const Gtk::Widget& w) {
        const ui::AppPalette& p = ui::AppPalette::of(w);
        return ui::BoxDecoration{p.panel, p.border, 1, 6};
      }) {
  set_visible_window(false);
  // The row acts on the release, and asks for presses too because the press is what ties the
  // following release to this widget.
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  column_.set_margin_start(12);
  column_.set_margin_end(12);
  column_.set_margin_top(7);
  column_.set_margin_bottom(7);

  glyph_.set_valign(Gtk::ALIGN_START);
  // The fixed width, together with equal-width digits, makes the chips and messages of all rows
  // start at the same x.
  time_.set_size_request(58, -1);
  time_.set_xalign(0);
  time_.set_valign(Gtk::ALIGN_START);
  ui::setFont(time_, 12, 500);
  ui::setColourClass(time_, "qv-fg-muted");
  tabularFigures(time_);

  chip_.set_size_request(82, -1);
  chip_.set_valign(Gtk::ALIGN_START);
  ui::setFont(chipText_, 11, 600);
  // Long names, such as an unknown tag shown as itself, are cut with an ellipsis at about nine
  // characters, so they do not widen the chip's column and push the message aside.
  chipText_.set_ellipsize(Pango::ELLIPSIZE_END);
  chipText_.set_max_width_chars(9);
  chipText_.set_margin_start(6);
  chipText_.set_margin_end(6);
  chipText_.set_margin_top(1);
  chipText_.set_margin_bottom(1);
  auto* chipHolder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
  chipHolder->set_size_request(82, -1);
  chipHolder->set_valign(Gtk::ALIGN_START);
  chip_.add(chipText_);
  chipHolder->pack_start(chip_, false, false);

  ui::setFont(message_, 12.5, 400);
  message_.set_xalign(0);
  message_.set_line_wrap(true);
  // Breaks between words where it can and inside one where it must, so a long path or address does
  // not force the row wider.
  message_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  message_.set_hexpand(true);
  ui::setFont(chevron_, 12, 400);
  chevron_.set_valign(Gtk::ALIGN_START);

  line_.pack_start(glyph_, false, false);
  line_.pack_start(time_, false, false);
  line_.pack_start(*chipHolder, false, false);
  line_.pack_start(message_, true, true);
  line_.pack_start(chevron_, false, false);
  column_.pack_start(line_, false, false);

  ui::setFont(stack_, 11, 400, "Menlo, DejaVu Sans Mono, monospace");
  ui::setLineHeight(stack_, 1.45);
  stack_.set_selectable(true);
  stack_.set_xalign(0);
  stack_.set_line_wrap(true);
  // Breaks at any character, as frames may be long runs without a space.
  stack_.set_line_wrap_mode(Pango::WRAP_CHAR);
  stack_.set_margin_start(8);
  stack_.set_margin_end(8);
  stack_.set_margin_top(6);
  stack_.set_margin_bottom(6);
  ui::setColourClass(stack_, "qv-fg-muted");
  stackBox_.add(stack_);
  // The box below is left out of show_all, and its child with it, so the label is made visible
  // here. Otherwise showing the box later would show an empty frame.
  stack_.show();  // the box hides and shows as a whole
  // Lines the stack up beneath the message: 58 and 82 are the widths given to the time and the
  // chip above and 15 is the icon size used in bind, 179 px in all. A change to one of them has to
  // be made here as well.
  stackBox_.set_margin_start(58 + 82 + 15 + 24);
  stackBox_.set_no_show_all(true);
  column_.pack_start(stackBox_, false, false);
  add(column_);
}

void LogEntryRow::bind(const LogEntry& entry, bool lastOfDay, bool expanded, std::function<void()> toggle) {
  level_ = entry.level;
  lastOfDay_ = lastOfDay;
  expandable_ = logEntryExpandable(entry);
  // An expanded state handed in for an entry that cannot open is ignored, so it does not show as
  // open without a chevron to close it.
  expanded_ = expandable_ && expanded;
  toggle_ = std::move(toggle);

  const ui::AppColor levelColour = logLevelColour(*this, entry.level);
  setIcon(glyph_, logLevelGlyph(entry.level), 15, levelColour);
  time_.set_text(logEntryClock(entry));
  const LogCategory category = logCategoryOf(entry.tag);
  chipText_.set_text(category.name);
  ui::setTextColour(chipText_, category.colour);
  // The look takes the colour by value, since the category is a local of this call while the chip
  // paints later.
  chip_.setLook([colour = category.colour](const Gtk::Widget&) {
    return ui::BoxDecoration{colour.withOpacity(0.10), colour.withOpacity(0), 0, 5};
  });

  const std::string message = logMessagePart(entry);
  message_.set_text(message);
  if (entry.level == LogLevel::error) {
    ui::setTextColour(message_, ui::AppPalette::of(*this).danger);
  } else {
    ui::setTextColour(message_, ui::AppPalette::of(*this).text);
  }
  // The line limit works only together with ellipsizing, so the two change as a pair: two lines
  // with an ellipsis when closed, no limit (-1) and no ellipsis when open.
  message_.set_lines(expanded_ ? -1 : 2);
  message_.set_ellipsize(expanded_ ? Pango::ELLIPSIZE_NONE : Pango::ELLIPSIZE_END);

  chevron_.set_visible(expandable_);
  // Keeps a later show_all on a parent from bringing back the chevron of a row that cannot open.
  chevron_.set_no_show_all(!expandable_);
  if (expandable_) {
    setIcon(chevron_, expanded_ ? ui::glyph::chevronUp : ui::glyph::chevronDown, 16,
            ui::AppPalette::of(*this).muted);
  }
  const std::string stack = logStackPart(entry);
  // A row may open for its length alone: a message of 150 characters without a stack unfolds its
  // text and shows no stack box.
  const bool showStack = expanded_ && !stack.empty();
  stack_.set_text(stack);
  stackBox_.set_visible(showStack);
  setAccessible(*this, message, AccessibleRole::listItem);
  // Opening or closing changes the row's height, which needs a new layout; the redraw covers the
  // level tint and the bottom line, which depend on stored flags alone.
  queue_resize();
  queue_draw();
}

bool LogEntryRow::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppPalette& p = ui::AppPalette::of(*this);
  const double w = get_allocated_width(), h = get_allocated_height();
  if (level_ == LogLevel::error) {
    // The faint tint goes down before the base class draws the children, so the text stays on top
    // of it.
    ui::setSource(cr, p.danger.withOpacity(0.035));
    cr->rectangle(0, 0, w, h);
    cr->fill();
  }
  // The last entry of a day leaves its line out, because the next day's header draws one at its
  // own top edge and the two would lie against each other.
  if (!lastOfDay_) {
    ui::setSource(cr, p.border.withOpacity(0.6));
    cr->rectangle(0, h - 1, w, 1);
    cr->fill();
  }
  return Gtk::EventBox::on_draw(cr);
}

bool LogEntryRow::on_button_release_event(GdkEventButton* event) {
  // Returning false passes other buttons, and clicks on rows that cannot open, on to the parents;
  // a handled click stops here.
  if (event->button != 1 || !expandable_ || !toggle_) return false;
  toggle_();
  return true;
}

}  // namespace qv::logviewer
