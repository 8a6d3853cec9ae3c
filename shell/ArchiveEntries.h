// The resource archive's entries that the game looks up by name, checked once it is
// open: an entry the game cannot play without must be there and read, and every other
// one that is missing is named, so no archive plays on silently without its pictures.
#pragma once

#include <cstdio>

// Checks the opened archive (named archiveName in the lines). Prints on err one line
// for each entry the game cannot play without that is missing or does not read, and one
// line listing the other named entries that are missing. False when the game cannot play.
bool CheckArchiveEntries(const char* archiveName, std::FILE* err);
