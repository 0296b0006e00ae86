#pragma once
// Writes PNG files: RGB or RGBA at 8 bits a channel, no interlace, rows unfiltered and deflated
// with zlib. The one PNG writer of the project: the media generator, the tests and the
// screenshot converter all write through it.

#include <string>
#include <vector>

// pixels holds width x height pixels of channels (3 or 4) bytes, top row first. Empty when the size
// or the channel count is out of range.
std::vector<unsigned char> EncodePng(const unsigned char* pixels, int width, int height, int channels);

// Encodes and writes the file, creating its folder. False (after printing why) when it can't be written.
bool WritePng(const std::string& path, const std::vector<unsigned char>& pixels, int width, int height,
              int channels = 4);
