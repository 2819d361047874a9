#pragma once
#include <string>
#include "builder/file_list.h"

// Puts the marked rows into the order in which the existing archive holds
// their names (whole stored names, letter case ignored); marked files the
// archive does not hold follow, the last of them first. Ends the program with
// the archive reader's codes when the archive cannot be read.
void ApplyArchiveOrder(FileList& list, const std::string& archiveName);
