// Sound files as the mixer reads them: libsndfile over bytes in memory, the format limits, the
// whole decode of a short file with its mix-down, and the rewind a looping stream makes.
#include "AudioManager/SoundDecoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto bytes = std::make_shared<std::vector<unsigned char>>(data, data + size);
    std::unique_ptr<SoundDecoder> decoder;
    if (OpenSoundDecoder(bytes, decoder) != SOUND_RESULT__OK) {
        return 0;
    }
    const SoundFileFormat format = decoder->Format();
    if (format.frames <= kSoundSampleMaxSeconds * format.sampleRate) {
        SoundSample sample;
        DecodeSoundSample(*decoder, sample);
    } else {
        // A stream: a few blocks, as the mixer reads them, mixed down to stereo.
        std::vector<float> block(static_cast<std::size_t>(1024 * format.channels));
        std::vector<float> stereo(2 * 1024);
        for (int i = 0; i < 4; ++i) {
            const std::int64_t read = decoder->Read(block.data(), 1024);
            if (read <= 0) {
                break;
            }
            MixDownChannels(block.data(), format.channels, stereo.data(), read);
        }
    }
    if (decoder->Rewind()) {
        std::vector<float> block(static_cast<std::size_t>(64 * format.channels));
        decoder->Read(block.data(), 64);
    }
    return 0;
}
