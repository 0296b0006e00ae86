#pragma once
// Truevision TGA reader: image types 0, 1, 2, 3, 9, 10 and 11 into rows of RGBA bytes. The file's
// first row becomes the last row of the output. Every count and index of the file is checked against
// the bytes it actually holds. No GL here.

#include <cstddef>
#include <string>
#include <vector>

// Decodes a TGA held in memory. Returns false and fills error (when given) for a file it can't
// decode: an unknown image type, bad sizes, a truncated file, or a colour index past the map.
bool DecodeTga(const unsigned char* data, size_t size, std::vector<unsigned char>& pixels, int& width, int& height,
               std::string* error = nullptr);

// Reads and decodes a TGA file: 1 on success, 0 on failure, with an "[ERROR] " line naming the file and
// why (it can't be opened, its image type is not one of the list, it is damaged).
int LoadTga(const std::string& path, std::vector<unsigned char>& pixels, int& width, int& height);
