#include "core/ProgramEntry.h"
#include "platform/Platform.h"

int main()
{
    // media/ and save/ live beside the executable.
    platform::ChangeToExecutableDirectory();
    return RunProgram();
}
