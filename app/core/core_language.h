#pragma once

#include <string>

namespace qv::core {

// Lower-cases the code; "en" when it then begins with "en", else "vi". Sets the interface
// language and returns it.
std::string applyAppLanguage(const std::string& code);

// The interface language now in force: "vi" or "en". Interface thread.
std::string currentLanguageCode();

// Whether English is in force; safe from any thread (workers translate texts too).
bool englishInForce();

// Makes the calling thread translate into Vietnamese whatever the interface language: the sync
// worker's texts and log lines stay in the language the server and its logs use.
void keepThreadInVietnamese();

}  // namespace qv::core
