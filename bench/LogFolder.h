#pragma once

#include <string>
#include <vector>

// The plain names of the regular files of `folder` that the run converts (by
// the run's own name filter), sorted bytewise.
std::vector<std::string> ConvertedNames(const std::string& folder);

// `path` made absolute and normal, as the run takes a folder.
std::string AbsoluteFolder(const char* path);
