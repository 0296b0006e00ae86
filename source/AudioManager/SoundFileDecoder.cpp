// The libsndfile decoder: every format libsndfile reads (WAV, FLAC, Ogg Vorbis, ...), from bytes
// held in memory so that a decoder playing on the mixer's thread never touches the disk.
#include "AudioManager/SoundDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Holds the bytes libsndfile reads through the virtual I/O callbacks below, with the read
// position. Those callbacks keep the position between 0 and the byte count.
struct MemoryFile {
    SoundFileBytes bytes;
    sf_count_t position = 0;
};

sf_count_t MemoryLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size());
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(file.bytes->size());
    sf_count_t base = 0;
    // With 100 bytes, SEEK_CUR at 90 with offset 30 stops at 100, and SEEK_SET with offset -5
    // stops at 0. Any other whence returns -1 and leaves the position unchanged.
    switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = file.position; break;
    case SEEK_END: base = size; break;
    default: return -1;
    }
    // Out-of-range seeks from a damaged header stop at the ends instead of overflowing.
    if (offset > size - base) {
        file.position = size;
    } else if (offset < -base) {
        file.position = 0;
    } else {
        file.position = base + offset;
    }
    return file.position;
}

sf_count_t MemoryRead(void* destination, sf_count_t count, void* user)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(file.bytes->size());
    // Copies no more than the bytes left: with 100 bytes at position 96, a request for 10 copies
    // 4. A negative count copies nothing.
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, size - file.position);
    if (n > 0) {
        std::memcpy(destination, file.bytes->data() + file.position, static_cast<std::size_t>(n));
        file.position += n;
    }
    return n;
}

// The file is opened only with SFM_READ, so any write is answered with 0 bytes taken.
sf_count_t MemoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t MemoryTell(void* user)
{
    return static_cast<MemoryFile*>(user)->position;
}

// m_memory's address is libsndfile's user pointer for as long as m_file is open, so the decoder
// must stay where it is; copying is deleted.
class SndfileDecoder final : public SoundDecoder {
public:
    explicit SndfileDecoder(SoundFileBytes bytes)
    {
        m_memory.bytes = std::move(bytes);
    }
    ~SndfileDecoder() override
    {
        if (m_file) {
            sf_close(m_file);
        }
    }
    SndfileDecoder(const SndfileDecoder&) = delete;
    SndfileDecoder& operator=(const SndfileDecoder&) = delete;

    // The format comes from the header. If CheckSoundFormat rejects it, m_file stays open until
    // the destructor, which runs when OpenSoundDecoder drops this decoder.
    SoundResult Open()
    {
        SF_VIRTUAL_IO io {MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
        SF_INFO info {};
        m_file = sf_open_virtual(&io, SFM_READ, &info, &m_memory);
        if (!m_file) {
            return SOUND_RESULT__ERR_FORMAT;
        }
        m_format.sampleRate = info.samplerate;
        m_format.channels = info.channels;
        m_format.frames = info.frames;
        return CheckSoundFormat(m_format);
    }

    // `out` must hold `frames` times the file's channel count of interleaved floats. Returns the
    // frames read, and 0 at the end, on a read error or with no open file.
    std::int64_t Read(float* out, std::int64_t frames) override
    {
        if (!m_file || frames <= 0) {
            return 0;
        }
        const sf_count_t read = sf_readf_float(m_file, out, frames);
        if (read <= 0) {
            return 0;
        }
        // A float file may hold NaN or infinity, which would spread into the whole mix.
        float* end = out + read * m_format.channels;
        for (float* p = out; p != end; ++p) {
            if (!std::isfinite(*p)) {
                *p = 0.0f;
            }
        }
        return read;
    }

    // Returns to the first frame. False without an open file or when libsndfile can't seek there.
    bool Rewind() override
    {
        return m_file && sf_seek(m_file, 0, SEEK_SET) == 0;
    }

private:
    MemoryFile m_memory;
    SNDFILE* m_file = nullptr;
};

} // namespace

SoundResult OpenSoundDecoder(const SoundFileBytes& bytes, std::unique_ptr<SoundDecoder>& decoder)
{
    // Emptied first, so `decoder` is null after every failure. It is set only once Open succeeded.
    decoder.reset();
    if (!bytes) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    auto opened = std::make_unique<SndfileDecoder>(bytes);
    const SoundResult result = opened->Open();
    if (result != SOUND_RESULT__OK) {
        return result;
    }
    decoder = std::move(opened);
    return SOUND_RESULT__OK;
}
