// The labels of the stored conversations, counted for the inbox column.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/store/store_daos.h"

namespace qv::store {

class ChatDatabase;

// (label, number of conversations carrying it), most frequent first, equal counts by label.
using LabelCounts = std::vector<std::pair<std::string, int>>;

// Counts the labels of conversations whose "labels" column holds a JSON list of texts (a
// repeated label counts once per conversation; empty texts, other values and unreadable
// columns are skipped). Pure; the watch below runs it on the database worker.
LabelCounts countLabels(const std::vector<std::string>& labelColumns);

// Watched: a new result after every change of the conversations table.
db::DbWatch watchLabelCounts(ChatDatabase& database, Done<LabelCounts> onCounts);

}  // namespace qv::store
