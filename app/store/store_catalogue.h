// The local tables the local data page lists, in their display order. What a table is called
// and shown with is the UI kit's (ui_kit_local_tables.h).
#pragma once

#include <string_view>
#include <vector>

namespace qv::store {

const std::vector<std::string_view>& catalogueTables();

// Position given to tables the catalogue does not know: after every catalogued one.
inline constexpr int kUncataloguedPosition = 99;
int cataloguePosition(std::string_view table);

}  // namespace qv::store
