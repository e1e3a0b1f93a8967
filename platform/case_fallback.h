// Case-insensitive lookup of existing names.
//
// The engine was written for a file system that ignores letter case: a page
// may link "Images/Logo.GIF" to a file stored as "images/logo.gif". Every
// function of the file layer that takes the name of an existing file (open,
// search, delete, move, copy, attributes) passes it through
// ResolveExistingName first, so such names keep working here.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The name under which path exists on disk. When path exists exactly it is
// returned unchanged (the common case costs one lstat). Otherwise each
// component, from the first, that does not exist exactly is looked up in its
// folder ignoring case (FoldCase); among several matches the first in byte
// order is taken. From the first component that matches nothing, the rest of
// path is kept as given, so a name that is to be created keeps its spelling
// inside an existing folder found ignoring case. "." and ".." and empty
// components are kept. Any thread may call it.
std::string ResolveExistingName(std::string_view path);

// The entry of folder whose name equals name ignoring case, first in byte
// order; empty when none does or the folder cannot be read. An exact match
// is preferred.
std::string FindNameIgnoringCase(const std::string& folder, std::string_view name);

}  // namespace platform
