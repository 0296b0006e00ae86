#pragma once
// Writes TGA files: uncompressed true colour (type 2) or run-length true colour (type 10), 24 or 32
// bits, rows stored bottom-up as the format's default origin has them. Used by the media generator
// and by tests that need image files.

#include <string>
#include <vector>

// rgba holds width x height pixels of 4 bytes, top row first. alpha picks 32 bits over 24.
std::vector<unsigned char> EncodeTga(const std::vector<unsigned char>& rgba, int width, int height, bool alpha,
                                     bool runLength);

// Encodes and writes the file, creating its folder. False (after printing why) when it can't be written.
bool WriteTga(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height, bool alpha,
              bool runLength = false);
