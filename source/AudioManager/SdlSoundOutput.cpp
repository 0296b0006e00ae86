// The SDL audio device: 48 kHz float stereo, SDL converting to whatever the device takes.
#include "AudioManager/SoundOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// SDL's audio subsystem is shared by every open output; the last one to close shuts it down.
std::mutex g_sdlMutex;
int g_sdlOutputs = 0;

class SdlSoundOutput final : public SoundOutput {
public:
    explicit SdlSoundOutput(std::string driver)
        : m_driver(std::move(driver))
    {
    }
    ~SdlSoundOutput() override { Close(); }
    SdlSoundOutput(const SdlSoundOutput&) = delete;
    SdlSoundOutput& operator=(const SdlSoundOutput&) = delete;

    std::string Name() const override { return m_driver; }

    bool Open()
    {
        SDL_AudioSpec wanted {};
        wanted.freq = 48000;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = 1024;
        wanted.callback = &SdlSoundOutput::Callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained {};
        // No changes allowed: SDL converts our format to the device's.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        return m_device != 0;
    }

    void Start(RenderFunction render) override
    {
        if (!m_device) {
            return;
        }
        SDL_LockAudioDevice(m_device);
        m_render = std::move(render);
        SDL_UnlockAudioDevice(m_device);
        SDL_PauseAudioDevice(m_device, 0);
    }

    void Close() override
    {
        if (!m_device) {
            return;
        }
        // Waits for a running callback to return; none follows.
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
        const std::lock_guard<std::mutex> lock(g_sdlMutex);
        if (--g_sdlOutputs == 0) {
            SDL_AudioQuit();
        }
    }

    static void Callback(void* user, Uint8* stream, int length)
    {
        auto* self = static_cast<SdlSoundOutput*>(user);
        float* out = reinterpret_cast<float*>(stream);
        const int frames = length / static_cast<int>(2 * sizeof(float));
        if (!self->m_render) {
            std::fill(out, out + 2 * frames, 0.0f);
            return;
        }
        self->m_render(out, frames);
        // The device takes -1..1; anything louder clips here rather than wrapping in a conversion.
        for (int i = 0; i < 2 * frames; ++i) {
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
        }
    }

private:
    SDL_AudioDeviceID m_device = 0;
    std::string m_driver;
    RenderFunction m_render;
};

} // namespace

std::unique_ptr<SoundOutput> OpenSdlSoundOutput(const char* driver)
{
    const std::lock_guard<std::mutex> lock(g_sdlMutex);
    if (g_sdlOutputs == 0) {
        if (SDL_AudioInit(driver) != 0) {
            return nullptr;
        }
    } else if (driver && (!SDL_GetCurrentAudioDriver() || std::strcmp(driver, SDL_GetCurrentAudioDriver()) != 0)) {
        // Another output holds a different driver, which can't change under it.
        return nullptr;
    }
    const char* current = SDL_GetCurrentAudioDriver();
    auto output = std::make_unique<SdlSoundOutput>(current ? current : "unknown");
    if (!output->Open()) {
        if (g_sdlOutputs == 0) {
            SDL_AudioQuit();
        }
        return nullptr;
    }
    ++g_sdlOutputs;
    return output;
}
