/*
 * Opens the file in the caller's libsndfile format and optionally sets the Vorbis quality. It then
 * writes the interleaved samples in blocks of at most 4096 frames and closes the file, reporting
 * any failure on stderr.
 */
#include "SoundFiles.h"

#include <sndfile.h>

#include <algorithm>
#include <iostream>

bool WriteSoundFile(const std::string& file, int format, int channels, int rate, const std::vector<float>& interleaved,
                    double vorbisQuality)
{
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!out) {
        std::cerr << "mediagen: cannot write " << file << ": " << sf_strerror(nullptr) << std::endl;
        return false;
    }
    // A negative quality, the default, leaves the encoder's own setting, and the command's result
    // is not checked.
    if (vorbisQuality >= 0.0) {
        sf_command(out, SFC_SET_VBR_ENCODING_QUALITY, &vorbisQuality, sizeof(vorbisQuality));
    }
    // In blocks: one call with a whole file makes the Vorbis encoder's buffers grow slowly and costly.
    const sf_count_t frames = static_cast<sf_count_t>(interleaved.size()) / channels;
    sf_count_t written = 0;
    while (written < frames) {
        const sf_count_t block = std::min<sf_count_t>(4096, frames - written);
        const sf_count_t done = sf_writef_float(out, interleaved.data() + written * channels, block);
        // A short block ends the loop; written then stays below frames, so the check after closing
        // reports it.
        if (done != block) {
            break;
        }
        written += done;
    }
    sf_close(out);
    if (written != frames) {
        std::cerr << "mediagen: short write of " << file << std::endl;
        return false;
    }
    return true;
}
