// The user's folders, the host's string resources and folder listings.
//
// The module finds the host's flight plans under the user's documents folder, in a subfolder
// whose name is a string resource of the host's language library. Here both are answers the
// host gives: the stand-in host (or a test) sets the documents folder, as a host path under the
// host folder, and the texts of the string resources it has; a resource it does not set is
// absent, as in a host whose library cannot be loaded. Folder listings give the plain files of
// a host folder whose names match a pattern, sorted by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// The user's documents folder as a host path ("Users\Pilot\Documents"); empty: there is none.
void SetDocumentsFolder(std::string_view hostPath);
const std::string& DocumentsFolder();

// The host's string resource `id`: its text, or nothing when the host has none.
void SetHostString(uint32_t id, std::optional<std::string> text);
std::optional<std::string> HostString(uint32_t id);
// Forgets every string resource.
void ClearHostStrings();

// True when `name` matches `pattern`: '*' any run of characters, '?' one character, letters of
// either case alike.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// The names of the plain files in a host folder that match `pattern`, sorted; at most
// `maxNames`. A folder that is missing or outside the host folder lists nothing.
std::vector<std::string> ListFolder(std::string_view hostFolder, std::string_view pattern, size_t maxNames);

}  // namespace os
