#pragma once

#include "cli/FolderReport.h"
#include "cli/ProgressBar.h"

#include <string>
#include <vector>

// Converts the listed files of `folder` with ConvertFolder, exactly as the
// windows do, and analyses each file just before the run touches it. Adds to
// `report` every file that the run has finished; the run's first failure
// ends it and propagates, the files reported so far being converted.
void ConvertListedFiles(const std::string& folder, const std::vector<std::string>& names,
                        ProgressBar& bar, FolderReport& report);

// Analyses the listed files that the run would convert, changing nothing.
// Adds each analysed file to `report`; the first failure propagates.
void CheckListedFiles(const std::string& folder, const std::vector<std::string>& names,
                      ProgressBar& bar, FolderReport& report);
