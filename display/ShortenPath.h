#pragma once

#include <string>

namespace display {

// Removes up to `n` leading components (each with the separator that ends it)
// from `path`; `n` = 0 means no limit, and so does an `n` below 0, a count
// that is never reached. On return `n` holds how many were removed, which
// with no limit is the number of separators.
void DropLeadingDirs(std::string& path, int& n, char separator = '\\');

// Shortens `path` for display by replacing components from its middle with a
// single "..." component, until it is at most `limit` characters long or only
// the first and the last component are left (so a `limit` of 0 or below
// leaves just those). Lengths count the characters of UTF-8, a byte that is
// no UTF-8 as one. Any byte string; pure; cannot fail; linear time.
std::string ShortenPath(const std::string& path, int limit, char separator = '\\');

} // namespace display
