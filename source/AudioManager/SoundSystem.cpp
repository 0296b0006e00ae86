/*
 * Maps each SoundResultCode to a fixed English message, and any other integer to "Unknown error.".
 */
#include "AudioManager/SoundSystem.h"

const char* SoundResultString(SoundResult result)
{
    // Each result is a string literal with static storage, so a caller may keep the pointer for as
    // long as it likes.
    switch (result) {
    case SOUND_RESULT__OK: return "No errors.";
    case SOUND_RESULT__ERR_FILE_NOT_FOUND: return "File not found.";
    case SOUND_RESULT__ERR_FORMAT: return "Unsupported file or audio format.";
    case SOUND_RESULT__ERR_INVALID_HANDLE: return "An invalid object handle was used.";
    case SOUND_RESULT__ERR_INVALID_PARAM: return "An invalid parameter was passed to this function.";
    case SOUND_RESULT__ERR_UNINITIALIZED: return "The sound system has not been initialised.";
    case SOUND_RESULT__ERR_OUTPUT_INIT: return "Error initialising the output device.";
    case SOUND_RESULT__ERR_MEMORY: return "Not enough memory or resources.";
    case SOUND_RESULT__ERR_INTERNAL: return "An internal error occurred.";
    case SOUND_RESULT__ERR_INITIALIZED: return "The sound system has already been initialised.";
    case SOUND_RESULT__ERR_CHANNEL_ALLOC: return "No channel could be allocated: every channel plays a looping sound.";
    default: return "Unknown error.";
    }
}

