#include "core/ProgramEntry.h"
#include "platform/Platform.h"

int main()
{
    // Redirected output too leaves line by line.
    platform::LineBufferStandardOutput();
    // media/ and save/ live beside the executable.
    platform::ChangeToExecutableDirectory();
    return RunProgram();
}
