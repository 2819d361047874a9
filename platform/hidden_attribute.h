#pragma once
#include <string>

// Gives path the hidden attribute alone where its file system has DOS
// attributes (the FAT family); elsewhere does nothing. Never fails.
void SetHiddenAttributeOnly(const std::string& path);
