#include "app/ui_kit/ui_kit_narrowest_width.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv::ui {
namespace {

// Each word laid out as a paragraph of its own gives the lines the text has at width 0, and Pango
// then reshapes only the rest of a word at each break, not the rest of the text. A space and a
// line break are one byte each, so the attributes keep their places.
int narrowestOfWholeText(PangoLayout* layout) {
  if (!pango_layout_get_single_paragraph_mode(layout)) {
    std::string text = pango_layout_get_text(layout);
    std::replace(text.begin(), text.end(), ' ', '\n');
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  }
  pango_layout_set_width(layout, 0);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return logical.width;
}

// Right-to-left letters and direction marks turn a paragraph's lines to the other side, and the
// text's extents then span both sides, wider than any one word.
bool turnsDirection(std::string_view text) {
  for (const char* at = text.data(); at < text.data() + text.size(); at = g_utf8_next_char(at)) {
    const gunichar c = g_utf8_get_char(at);
    if (c < 0x0590) continue;
    if (c <= 0x08FF || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
        (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
        (c >= 0x2066 && c <= 0x2069))
      return true;
  }
  return false;
}

// Attributes that act on each character alone. Others (letter spacing, shapes, font features)
// are laid out between neighbours or by their own extent, so their texts are measured whole. The
// empty font features GTK's style gives each label ask for nothing.
bool actsPerCharacter(const PangoAttribute* attribute) {
  switch (attribute->klass->type) {
    case PANGO_ATTR_FONT_FEATURES:
      return *reinterpret_cast<const PangoAttrFontFeatures*>(attribute)->features == '\0';
    case PANGO_ATTR_LANGUAGE:
    case PANGO_ATTR_FAMILY:
    case PANGO_ATTR_STYLE:
    case PANGO_ATTR_WEIGHT:
    case PANGO_ATTR_VARIANT:
    case PANGO_ATTR_STRETCH:
    case PANGO_ATTR_SIZE:
    case PANGO_ATTR_ABSOLUTE_SIZE:
    case PANGO_ATTR_FONT_DESC:
    case PANGO_ATTR_FOREGROUND:
    case PANGO_ATTR_BACKGROUND:
    case PANGO_ATTR_FOREGROUND_ALPHA:
    case PANGO_ATTR_BACKGROUND_ALPHA:
    case PANGO_ATTR_UNDERLINE:
    case PANGO_ATTR_UNDERLINE_COLOR:
    case PANGO_ATTR_STRIKETHROUGH:
    case PANGO_ATTR_STRIKETHROUGH_COLOR:
    case PANGO_ATTR_OVERLINE:
    case PANGO_ATTR_OVERLINE_COLOR:
    case PANGO_ATTR_SCALE:
    case PANGO_ATTR_LINE_HEIGHT:
    case PANGO_ATTR_ABSOLUTE_LINE_HEIGHT:
      return true;
    default:
      return false;
  }
}

void appendFont(std::string& key, const PangoFontDescription* font) {
  if (font == nullptr) return;
  char* name = pango_font_description_to_string(font);
  key += name;
  g_free(name);
}

// What of a layout's context and font decides how a lone word is shaped, written out: kept on the
// context for its serial, the font map's and the layout's font, as a recycled row's label is
// measured again with each new text.
struct WrittenContext {
  guint serial = 0;
  guint fontsSerial = 0;
  PangoFontDescription* layoutFont = nullptr;  // owned
  std::string key;

  WrittenContext() = default;
  WrittenContext(const WrittenContext&) = delete;
  WrittenContext& operator=(const WrittenContext&) = delete;
  ~WrittenContext() {
    if (layoutFont) pango_font_description_free(layoutFont);
  }
  bool holdsFor(PangoContext* context, guint fonts, const PangoFontDescription* font) const {
    return serial == pango_context_get_serial(context) && fontsSerial == fonts &&
           (layoutFont == nullptr || font == nullptr ? layoutFont == font
                                                     : pango_font_description_equal(layoutFont, font));
  }
};

std::string writeContext(PangoContext* context, const PangoFontDescription* layoutFont) {
  PangoFontMap* fonts = pango_context_get_font_map(context);
  const cairo_font_options_t* options = pango_cairo_context_get_font_options(context);
  std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(fonts)) + '.' +
                    std::to_string(fonts ? pango_font_map_get_serial(fonts) : 0) + '|';
  appendFont(key, pango_context_get_font_description(context));
  key += '|';
  appendFont(key, layoutFont);
  key += '|';
  key += pango_language_to_string(pango_context_get_language(context));
  key += '|' + std::to_string(pango_cairo_context_get_resolution(context)) + '|' +
         std::to_string(options ? cairo_font_options_hash(options) : 0) + '|' +
         std::to_string(pango_context_get_round_glyph_positions(context)) + '|' +
         std::to_string(pango_context_get_base_gravity(context)) + '|' +
         std::to_string(pango_context_get_gravity_hint(context)) + '|' +
         std::to_string(pango_context_get_base_dir(context)) + '|';
  return key;
}

const std::string& writtenContext(PangoContext* context, const PangoFontDescription* layoutFont) {
  static const GQuark quark = g_quark_from_static_string("qv-narrowest-context");
  PangoFontMap* fonts = pango_context_get_font_map(context);
  const guint fontsSerial = fonts ? pango_font_map_get_serial(fonts) : 0;
  auto* kept = static_cast<WrittenContext*>(g_object_get_qdata(G_OBJECT(context), quark));
  if (kept != nullptr && kept->holdsFor(context, fontsSerial, layoutFont)) return kept->key;
  if (kept == nullptr) {
    kept = new WrittenContext;
    g_object_set_qdata_full(G_OBJECT(context), quark, kept, [](gpointer data) { delete static_cast<WrittenContext*>(data); });
  }
  kept->key = writeContext(context, layoutFont);
  kept->serial = pango_context_get_serial(context);
  kept->fontsSerial = fontsSerial;
  if (kept->layoutFont) pango_font_description_free(kept->layoutFont);
  kept->layoutFont = layoutFont ? pango_font_description_copy(layoutFont) : nullptr;
  return kept->key;
}

// Everything of the layout and its context that decides how a lone word is shaped and broken at
// width 0, or "" when a word's lines could depend on the rest of the text.
std::string contextKey(PangoLayout* layout, std::string_view text) {
  PangoContext* context = pango_layout_get_context(layout);
  const PangoDirection direction = pango_context_get_base_dir(context);
  if (pango_layout_get_single_paragraph_mode(layout) || pango_layout_get_indent(layout) != 0 ||
      pango_layout_get_tabs(layout) != nullptr || pango_layout_get_justify(layout) ||
      pango_layout_get_alignment(layout) != PANGO_ALIGN_LEFT ||
      pango_layout_get_ellipsize(layout) != PANGO_ELLIPSIZE_NONE || pango_context_get_matrix(context) != nullptr ||
      (direction != PANGO_DIRECTION_LTR && direction != PANGO_DIRECTION_WEAK_LTR) || turnsDirection(text))
    return {};
  return writtenContext(context, pango_layout_get_font_description(layout)) +
         std::to_string(pango_layout_get_auto_dir(layout)) + '|' + std::to_string(pango_layout_get_wrap(layout)) +
         '\x1e';
}

// A stretch of the text with one set of attributes: what the attributes iterator steps through.
struct Stretch {
  std::size_t start = 0, end = 0;
  std::string key;  // the attributes, written out
  std::vector<PangoAttribute*> attributes;  // owned
};

// Attributes written out as one list over the whole text, the same for the same attributes in
// the same order wherever they stand. The last few sets are kept with what they were written as:
// the rows of a list share a few.
class WrittenAttributes {
 public:
  WrittenAttributes(const std::vector<PangoAttribute*>& attributes, std::string key) : key_(std::move(key)) {
    for (const PangoAttribute* attribute : attributes) attributes_.push_back(pango_attribute_copy(attribute));
  }
  WrittenAttributes(WrittenAttributes&& other) noexcept
      : attributes_(std::exchange(other.attributes_, {})), key_(std::move(other.key_)) {}
  WrittenAttributes& operator=(WrittenAttributes&& other) noexcept {
    std::swap(attributes_, other.attributes_);
    std::swap(key_, other.key_);
    return *this;
  }
  ~WrittenAttributes() {
    for (PangoAttribute* attribute : attributes_) pango_attribute_destroy(attribute);
  }
  bool holdsFor(const std::vector<PangoAttribute*>& attributes) const {
    return std::equal(attributes_.begin(), attributes_.end(), attributes.begin(), attributes.end(),
                      [](const PangoAttribute* a, const PangoAttribute* b) { return pango_attribute_equal(a, b); });
  }
  const std::string& key() const { return key_; }

 private:
  std::vector<PangoAttribute*> attributes_;  // owned
  std::string key_;
};

std::string writeAttributes(const std::vector<PangoAttribute*>& attributes) {
  PangoAttrList* written = pango_attr_list_new();
  for (const PangoAttribute* attribute : attributes) {
    PangoAttribute* copy = pango_attribute_copy(attribute);
    copy->start_index = 0;
    copy->end_index = PANGO_ATTR_INDEX_TO_TEXT_END;
    pango_attr_list_insert(written, copy);
  }
  char* text = pango_attr_list_to_string(written);
  std::string key = text;
  g_free(text);
  pango_attr_list_unref(written);
  return key;
}

std::string writtenAttributes(const std::vector<PangoAttribute*>& attributes) {
  constexpr std::size_t kKeptSets = 8;
  static std::deque<WrittenAttributes> kept;
  const auto found =
      std::find_if(kept.begin(), kept.end(), [&](const WrittenAttributes& set) { return set.holdsFor(attributes); });
  if (found != kept.end()) {
    if (found != kept.begin()) std::rotate(kept.begin(), found, std::next(found));
    return kept.front().key();
  }
  kept.emplace_front(attributes, writeAttributes(attributes));
  if (kept.size() > kKeptSets) kept.pop_back();
  return kept.front().key();
}

// The text's stretches in order, covering it whole; false when an attribute does not act on each
// character alone.
bool stretchesOf(PangoLayout* layout, std::size_t length, std::vector<Stretch>& stretches) {
  PangoAttrList* list = pango_layout_get_attributes(layout);
  if (list == nullptr) {
    stretches.push_back(Stretch{0, length, {}, {}});
    return true;
  }
  PangoAttrIterator* at = pango_attr_list_get_iterator(list);
  bool perCharacter = true;
  do {
    int start = 0, end = 0;
    pango_attr_iterator_range(at, &start, &end);
    if (static_cast<std::size_t>(start) >= length) break;
    Stretch stretch;
    stretch.start = static_cast<std::size_t>(start);
    stretch.end = std::min(length, static_cast<std::size_t>(end));
    GSList* attributes = pango_attr_iterator_get_attrs(at);
    for (GSList* each = attributes; each != nullptr; each = each->next) {
      auto* attribute = static_cast<PangoAttribute*>(each->data);
      perCharacter = perCharacter && actsPerCharacter(attribute);
      stretch.attributes.push_back(attribute);
    }
    g_slist_free(attributes);
    stretch.key = writtenAttributes(stretch.attributes);
    stretches.push_back(std::move(stretch));
  } while (perCharacter && pango_attr_iterator_next(at));
  pango_attr_iterator_destroy(at);
  return perCharacter;
}

// A word of the text, as bytes, with where its attributes change.
struct Word {
  std::size_t start = 0, end = 0;
  std::size_t firstStretch = 0;
};

// Words, as the layout at width 0 splits them: at spaces and at the ends of paragraphs.
std::vector<Word> wordsOf(std::string_view text) {
  constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";
  std::vector<Word> words;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t separator = 0;
    if (at == text.size() || text[at] == ' ' || text[at] == '\n' || text[at] == '\r')
      separator = 1;
    else if (text.substr(at, kParagraphSeparator.size()) == kParagraphSeparator)
      separator = kParagraphSeparator.size();
    if (separator == 0) {
      ++at;
      continue;
    }
    if (at > start) words.push_back(Word{start, at, 0});
    at += separator;
    start = at;
  }
  return words;
}

// Bounded: a long session's words are dropped all at once and measured again as they come back.
// A longer word is rarely seen twice and would make the kept words large: it is measured each time.
std::unordered_map<std::string, int>& keptWidths() {
  static std::unordered_map<std::string, int> widths;
  return widths;
}
constexpr std::size_t kKeptWords = 20000;
constexpr std::size_t kKeptWordBytes = 64;

class WordWidths {
 public:
  WordWidths(std::string context, std::string_view text, std::vector<Stretch> stretches)
      : context_(std::move(context)), text_(text), stretches_(std::move(stretches)) {}
  WordWidths(const WordWidths&) = delete;
  WordWidths& operator=(const WordWidths&) = delete;
  ~WordWidths() {
    for (Stretch& stretch : stretches_) {
      for (PangoAttribute* attribute : stretch.attributes) pango_attribute_destroy(attribute);
    }
  }

  int narrowest(PangoLayout* layout) {
    std::vector<Word> words = wordsOf(text_);
    std::vector<std::size_t> unmeasured;
    std::vector<std::string> keys(words.size());
    int widest = 0;
    std::size_t stretch = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
      while (stretches_[stretch].end <= words[i].start) ++stretch;
      words[i].firstStretch = stretch;
      if (words[i].end - words[i].start > kKeptWordBytes) {
        unmeasured.push_back(i);
        continue;
      }
      keys[i] = keyOf(words[i]);
      if (auto found = keptWidths().find(keys[i]); found != keptWidths().end()) {
        widest = std::max(widest, found->second);
      } else {
        unmeasured.push_back(i);
      }
    }
    if (unmeasured.empty()) return widest;
    const std::vector<int> widths = layOut(layout, words, unmeasured);
    if (keptWidths().size() + unmeasured.size() > kKeptWords) keptWidths().clear();
    for (std::size_t i = 0; i < unmeasured.size(); ++i) {
      if (!keys[unmeasured[i]].empty()) keptWidths()[std::move(keys[unmeasured[i]])] = widths[i];
      widest = std::max(widest, widths[i]);
    }
    return widest;
  }

 private:
  // The word's text after what it is laid out in and with, stretch by stretch.
  std::string keyOf(const Word& word) const {
    std::string key = context_;
    for (std::size_t s = word.firstStretch; s < stretches_.size() && stretches_[s].start < word.end; ++s) {
      const Stretch& stretch = stretches_[s];
      key += std::to_string(std::max(stretch.start, word.start) - word.start) + '-' +
             std::to_string(std::min(stretch.end, word.end) - word.start) + ':' + stretch.key + '\x1d';
    }
    key += '\x1e';
    key.append(text_, word.start, word.end - word.start);
    return key;
  }

  // The words, each a paragraph with its own attributes, laid out together at width 0; the widest
  // line of each.
  std::vector<int> layOut(PangoLayout* layout, const std::vector<Word>& words,
                          const std::vector<std::size_t>& unmeasured) const {
    std::string text;
    std::vector<std::size_t> starts;
    PangoAttrList* attributes = pango_attr_list_new();
    for (std::size_t i : unmeasured) {
      const Word& word = words[i];
      if (!text.empty()) text += '\n';
      starts.push_back(text.size());
      for (std::size_t s = word.firstStretch; s < stretches_.size() && stretches_[s].start < word.end; ++s) {
        const Stretch& stretch = stretches_[s];
        const std::size_t from = text.size() + std::max(stretch.start, word.start) - word.start;
        const std::size_t to = text.size() + std::min(stretch.end, word.end) - word.start;
        for (PangoAttribute* attribute : stretch.attributes) {
          PangoAttribute* placed = pango_attribute_copy(attribute);
          placed->start_index = static_cast<guint>(from);
          placed->end_index = static_cast<guint>(to);
          pango_attr_list_insert(attributes, placed);
        }
      }
      text.append(text_, word.start, word.end - word.start);
    }
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    pango_layout_set_width(layout, 0);
    std::vector<int> widths(unmeasured.size(), 0);
    for (GSList* at = pango_layout_get_lines_readonly(layout); at != nullptr; at = at->next) {
      auto* line = static_cast<PangoLayoutLine*>(at->data);
      const auto word = static_cast<std::size_t>(
          std::upper_bound(starts.begin(), starts.end(), static_cast<std::size_t>(line->start_index)) -
          starts.begin() - 1);
      PangoRectangle logical;
      pango_layout_line_get_extents(line, nullptr, &logical);
      widths[word] = std::max(widths[word], logical.width);
    }
    return widths;
  }

  std::string context_;
  std::string_view text_;
  std::vector<Stretch> stretches_;
};

}  // namespace

int narrowestWidth(PangoLayout* layout) {
  // Kept apart: the layout's text changes below.
  const std::string text = pango_layout_get_text(layout);
  std::string context = contextKey(layout, text);
  if (context.empty()) return narrowestOfWholeText(layout);
  std::vector<Stretch> stretches;
  const bool perCharacter = stretchesOf(layout, text.size(), stretches);
  WordWidths words(std::move(context), text, std::move(stretches));
  if (!perCharacter) return narrowestOfWholeText(layout);
  return words.narrowest(layout);
}

}  // namespace qv::ui
