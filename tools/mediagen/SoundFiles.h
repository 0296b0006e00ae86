#pragma once
// Writing the generated sounds with libsndfile.

#include <string>
#include <vector>

// Writes interleaved float frames as a file of the libsndfile format (SF_FORMAT_...); a Vorbis quality
// from 0 to 1 applies to Ogg Vorbis. Prints why and returns false when the file can't be written.
bool WriteSoundFile(const std::string& file, int format, int channels, int rate, const std::vector<float>& interleaved,
                    double vorbisQuality = -1.0);
