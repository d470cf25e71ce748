// The narrowest width a wrapping label's text can take, as GTK finds it at width 0.
//
// At width 0 every line holds the least a break allows, a letter or a few, with a hyphen where a
// word breaks, so the narrowest width is that of the text's widest word laid out alone. Words are
// kept with the widths they had for their font, attributes and context, so the words a conversation
// repeats are shaped at width 0 once, not again in each new bubble; only a text's new words are laid
// out. A text whose lines could turn to the other side, or whose attributes could make a word's
// lines depend on its neighbours, is laid out whole as before.
#pragma once

#include <pango/pango.h>

namespace qv::ui {

// In Pango units. `layout` is a copy of the label's, free to be changed: its text and attributes
// may be replaced and it is left laid out at width 0.
int narrowestWidth(PangoLayout* layout);

}  // namespace qv::ui
