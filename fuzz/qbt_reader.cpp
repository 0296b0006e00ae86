// Feeds arbitrary bytes to the .qbt reader and meshes whatever it accepts.
#include "render/ModelMesh.h"
#include "render/QbtReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QbtFileContents contents;
    std::string error;
    if (ReadQbt(data, size, contents, error)) {
        for (auto& matrix : contents.matrices) {
            CountMatrixFaces(*matrix);
            BuildMatrixMesh(*matrix);
        }
    }
    return 0;
}
