// Feeds arbitrary bytes to the .qbt reader and meshes whatever it accepts; the bit-mask merge must
// find the plain merge's quads.
#include "render/ModelMesh.h"
#include "render/ModelMeshReference.h"
#include "render/QbtReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QbtFileContents contents;
    std::string error;
    if (ReadQbt(data, size, contents, error)) {
        for (auto& matrix : contents.matrices) {
            if (matrix->CellCount() <= 32768) {
                std::vector<QbtMeshQuad> fast, plain;
                MergeMatrixFaces(*matrix, fast);
                MergeMatrixFacesReference(*matrix, plain);
                if (fast != plain) {
                    std::abort();
                }
            }
            CountMatrixFaces(*matrix);
            BuildMatrixMesh(*matrix);
        }
    }
    return 0;
}
