// What the catalogue asks of the application around it: its console, folders, texts and identity.
#pragma once

#include <string>
#include <string_view>

#include "platform/services/file.h"

namespace nalto::koborvan {

// Writes to the console, in the category "Orvan".
Result LogError(std::u16string_view message);

// A new file object for a key of the directory service, such as ProfileFolderKey.
Result GetProfileFile(std::string_view key, nsIFile** file);

// A text of the user interface's string bundle; empty for a key that it lacks.
Result GetBundleString(std::u16string_view key, std::string& text);

// The text itself, or the bundle's in place of an empty one.
Result GetStringOrBundleDefault(std::string_view text, std::u16string_view key, std::string& answer);

// Every request to the back end carries the client's identifier in this header.
inline constexpr std::string_view ClientHeader = "X-Ostera-Client";

Result GetClientId(std::string& id);

}  // namespace nalto::koborvan
