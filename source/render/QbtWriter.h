#pragma once
// Writes .qbt files: matrix, model and compound nodes with zlib-compressed cells and the visibility
// mask. Used by the tests and by the sample-media generator. No GL.

#include "render/QbtFile.h"

#include <cstdint>
#include <string>
#include <vector>

// The whole file image.
std::vector<uint8_t> WriteQbtBytes(const QbtFileDescription& file);

// Writes the file, creating its folder when missing. Prints an error line and returns false when the
// file can't be written.
bool WriteQbtFile(const std::string& path, const QbtFileDescription& file);

// Masks from the cells' neighbours: 0 for an empty cell (alpha byte 0); for a solid cell 0x01 plus the
// bit of every face that borders an empty cell or the matrix edge.
std::vector<uint8_t> ComputeQbtVisibilityMasks(const glm::uvec3& size, const std::vector<uint32_t>& colours);

// A matrix node of one colour (0xAABBGGRR) filling the whole size.
QbtNodeDescription MakeSolidQbtMatrix(const std::string& name, const glm::uvec3& size, uint32_t colour);
