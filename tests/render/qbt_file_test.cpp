// The .qbt reader against files assembled byte by byte, its rejection of broken files, and the writer
// read back through it.
#include "QbtTestBytes.h"
#include "render/QbtReader.h"
#include "render/QbtWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace qbttest;

namespace {

// Body's sides are unequal, so a mix-up of axes changes the checked indices; 2 * 3 * 4 = 24 cells
// of 4 bytes each, 96 cell bytes in all.
constexpr uint32_t kSx = 2, kSy = 3, kSz = 4;

// Cell k of the file (x outermost, then z, then y): R = k, G = 100, B = 200; k = 5 is empty with
// colour bytes, k = 6 is solid with no exposed face, the rest expose every face.
std::vector<uint8_t> BodyCells()
{
    // Cells are emitted in the file's order, and k counts them, so k doubles as the red byte that
    // later identifies a cell after the reader reorders it.
    std::vector<uint8_t> cells;
    for (uint32_t k = 0; k < kSx * kSy * kSz; ++k) {
        // The fourth byte is the mask: 0 marks k = 5 empty, 1 is the solid bit with no face bits,
        // and 0x7E sets the six face bits without the solid bit (bit 0). Going by the decodings at
        // the end of this file, the face bits are 1 to 6. For example, k = 7 gives {7, 100, 200,
        // 0x7E}.
        cells.insert(cells.end(), {static_cast<uint8_t>(k), 100, 200, static_cast<uint8_t>(k == 5 ? 0 : k == 6 ? 1 : 0x7E)});
    }
    return cells;
}

// Root model: Body, a node of unknown type 7 with 20 bytes, a compound node, and a nested model
// holding Head and an empty model.
std::vector<uint8_t> HandMadeFile()
{
    // Twenty filler bytes for a node type the reader does not know; it can only get past them by
    // the node's size field.
    Bytes unknown;
    for (int i = 0; i < 20; ++i) unknown.U8(0xEE);

    // A compound node here is matrix content followed by a child count (1) and one child matrix
    // node "Inside". The reader drops the whole node, so neither name shows up in the matrices.
    Bytes compound = MatrixContent("Compound", 1, 1, 1, {1, 2, 3, 0x7E});
    compound.U32(1).Append(Node(0, MatrixContent("Inside", 1, 1, 1, {4, 5, 6, 0x7E})).data);

    // A model node's content is a child count followed by the child nodes: Head (type 0) and a
    // model (type 1) whose child count is 0.
    Bytes nested;
    nested.U32(2).Append(Node(0, MatrixContent("Head", 1, 1, 1, {9, 8, 7, 0x7E})).data);
    nested.Append(Node(1, Bytes().U32(0)).data);

    // The count of 4 must match the four nodes appended below.
    Bytes root;
    root.U32(4);
    root.Append(Node(0, MatrixContent("Body", kSx, kSy, kSz, BodyCells())).data);
    root.Append(Node(7, unknown).data);
    root.Append(Node(2, compound).data);
    root.Append(Node(1, nested).data);

    // The file is the common header followed by one root model node that holds everything else.
    Bytes file = Header();
    file.Append(Node(1, root).data);
    return file.data;
}

// Adapts a byte vector to ReadQbt's pointer-and-length form.
bool Read(const std::vector<uint8_t>& bytes, QbtFileContents& out, std::string& error)
{
    return ReadQbt(bytes.data(), bytes.size(), out, error);
}

} // namespace

TEST(QbtReader, ReadsAHandMadeFile)
{
    QbtFileContents file;
    std::string error;
    // ASSERT stops the test here, so the checks below never run on a half-filled result. The
    // reader's message is printed on failure.
    ASSERT_TRUE(Read(HandMadeFile(), file, error)) << error;

    // The magic is compared as four raw characters because the field is not null-terminated. These
    // header values are the ones Header() writes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.header.magic), 4), "QB 2");
    EXPECT_EQ(file.header.versionMajor, 1);
    EXPECT_EQ(file.header.versionMinor, 0);
    EXPECT_EQ(file.header.globalScale, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(file.header.colourCount, 1u);
    EXPECT_EQ(file.header.colourMap, (std::vector<uint8_t> {10, 20, 30, 40}));

    // The unknown node is skipped by its size and the compound node whole; nested models are read
    // depth first.
    ASSERT_EQ(file.matrices.size(), 2u);
    // matrices holds owning pointers. The order is the order in which matrices are met while
    // walking the tree depth first.
    const QbtMatrix& body = *file.matrices[0];
    EXPECT_EQ(body.name, "Body");
    EXPECT_EQ(body.nameLength, 4u);
    EXPECT_EQ(file.matrices[1]->name, "Head");
    // Colours pack as 0xFF000000 | B << 16 | G << 8 | R, so Head's bytes 9, 8, 7 become
    // 0xFF070809.
    EXPECT_EQ(file.matrices[1]->colours[0], 0xFF070809u);

    // Position, local scale and pivot are the values MatrixContent writes. Scale, offset and
    // animationTransform are checked at their neutral values.
    EXPECT_EQ(body.position, glm::ivec3(-1, 2, 3));
    EXPECT_EQ(body.localScale, glm::uvec3(1, 1, 1));
    EXPECT_EQ(body.pivot, glm::vec3(0.5f, 1.5f, 2.5f));
    EXPECT_EQ(body.size, glm::uvec3(kSx, kSy, kSz));
    EXPECT_EQ(body.scale, glm::vec3(1.0f));
    EXPECT_EQ(body.offset, glm::vec3(0.0f));
    EXPECT_EQ(body.animationTransform, glm::mat4(1.0f));
    // 2 * 3 * 4 cells * 4 bytes = 96.
    EXPECT_EQ(body.cellByteCount, kSx * kSy * kSz * 4);
    // The raw cell bytes are kept exactly as stored, including the colour bytes of the empty cell
    // k = 5.
    EXPECT_EQ(body.cells, BodyCells());
    EXPECT_EQ(body.material.shininess, 64.0f);
    EXPECT_EQ(body.material.specular, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));

    // k = 1 is grid (0, 1, 0), stored at index 2; k = 3 is (0, 0, 1); k = 12 is (1, 0, 0).
    EXPECT_EQ(body.CellIndex(0, 1, 0), 2u);
    // The low byte is red, which BodyCells set to k, so 1 confirms k = 1 landed at index 2.
    EXPECT_EQ(body.colours[2] & 0xFF, 1u);
    EXPECT_EQ(body.colours[body.CellIndex(0, 0, 1)] & 0xFF, 3u);
    EXPECT_EQ(body.colours[body.CellIndex(1, 0, 0)] & 0xFF, 12u);
    // The loops walk x, then z, then y, the file's order, so k rises exactly as in BodyCells.
    // CellIndex gives the reordered storage slot.
    uint32_t k = 0;
    for (uint32_t x = 0; x < kSx; ++x) {
        for (uint32_t z = 0; z < kSz; ++z) {
            for (uint32_t y = 0; y < kSy; ++y, ++k) {
                SCOPED_TRACE(k);
                const size_t i = body.CellIndex(x, y, z);
                if (k == 5) {
                    EXPECT_EQ(body.colours[i], 0u);   // empty, whatever its colour bytes
                    EXPECT_EQ(body.masks[i], 0u);
                } else {
                    // For k = 7 this is 0xFF000000 + 0xC80000 + 0x6400 + 7 = 0xFFC86407.
                    EXPECT_EQ(body.colours[i], 0xFF000000u + 200 * 0x10000u + 100 * 0x100u + k);
                    // The mask byte is stored as read: 1 for the solid cell with no faces, and
                    // 0x7E elsewhere.
                    EXPECT_EQ(body.masks[i], k == 6 ? 1u : 0x7Eu);
                }
            }
        }
    }
}

// Every proper prefix, from 0 bytes up to one byte short, must fail with a non-empty message. So
// no truncation point may be read past or taken as a complete file.
TEST(QbtReader, EveryCutOfTheFileIsRejected)
{
    const std::vector<uint8_t> whole = HandMadeFile();
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + length);
        QbtFileContents file;
        std::string error;
        EXPECT_FALSE(Read(cut, file, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(QbtReader, RejectsBrokenFiles)
{
    // Sixteen bytes of 0x7E are four cells whose mask byte is non-zero, so each one counts as
    // present.
    const std::vector<uint8_t> cells(4 * 4, 0x7E);
    // The node is written as type 0 with a size of content size plus the delta. Unsigned
    // wrap-around makes a delta of uint32(-1) one byte less.
    auto fileWithMatrix = [](const Bytes& content, uint32_t contentSizeDelta) {
        Bytes file = Header();
        file.U32(0).U32(static_cast<uint32_t>(content.Size()) + contentSizeDelta).Append(content.data);
        file.U32(0xABABABAB);   // something after the node, so a larger size still lies within the file
        return file.data;
    };
    // The matrix content has name "M" (length 1), position 0, local scale 1 and pivot 0, plus the
    // given size. Its stream always inflates to the same 16 bytes, so only 4 x 1 x 1 matches it
    // exactly.
    auto matrixWithSize = [&](uint32_t sx, uint32_t sy, uint32_t sz) {
        Bytes c;
        const std::vector<uint8_t> stream = StoredZlib(cells);
        c.U32(1).Text("M").I32(0).I32(0).I32(0).U32(1).U32(1).U32(1).F32(0).F32(0).F32(0);
        c.U32(sx).U32(sy).U32(sz).U32(static_cast<uint32_t>(stream.size())).Append(stream);
        return c;
    };
    std::vector<uint8_t> badMagic = fileWithMatrix(matrixWithSize(4, 1, 1), 0);
    // Index 3 is the last character of the magic, so "QB 2" becomes "QB 1".
    badMagic[3] = '1';
    std::vector<uint8_t> badVersion = fileWithMatrix(matrixWithSize(4, 1, 1), 0);
    // Index 4 is versionMajor, which is 1 in a good header.
    badVersion[4] = 2;
    std::vector<uint8_t> hugeColourCount = Header().data;
    // These four bytes are set to 0xFFFFFFFF, a colour count far beyond the bytes that follow.
    hugeColourCount[26] = hugeColourCount[27] = hugeColourCount[28] = hugeColourCount[29] = 0xFF;
    std::vector<uint8_t> garbageStream = fileWithMatrix(matrixWithSize(4, 1, 1), 0);
    garbageStream[garbageStream.size() - 12] ^= 0xFF;   // inside the adler checksum
    Bytes hugeName;
    // The name length claims 0x7FFFFFFF bytes, but only one byte of name follows.
    hugeName.U32(0x7FFFFFFF).Text("M");
    Bytes hugeChildCount = Header();
    // This is a model node of size 4 whose only content is a child count of 0x10000000, with no
    // children after it.
    hugeChildCount.U32(1).U32(4).U32(0x10000000);

    // Each case names a substring the error must contain. The cell cases go as follows: 5 x 1 x 1
    // needs 20 bytes but the stream gives 16, and 2 x 1 x 1 needs 8. A side of 5000 breaks the
    // side limit, and 1024^3 cells break the total. Then 1024 * 1024 * 4 cells, 16 MiB of cell
    // bytes, passes both limits but exceeds what this short stream can hold.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"magic", badMagic, "magic"},
        {"version", badVersion, "version 2.0"},
        {"colour count", hugeColourCount, "colour count"},
        {"size larger than the node holds", fileWithMatrix(matrixWithSize(4, 1, 1), 4), "claims"},
        {"size smaller than the matrix", fileWithMatrix(matrixWithSize(4, 1, 1), static_cast<uint32_t>(-1)), "runs past"},
        {"size past the end of the file", fileWithMatrix(matrixWithSize(4, 1, 1), 100), "more than the file holds"},
        {"more cells than inflated", fileWithMatrix(matrixWithSize(5, 1, 1), 0), "does not inflate"},
        {"fewer cells than inflated", fileWithMatrix(matrixWithSize(2, 1, 1), 0), "does not inflate"},
        {"broken stream", garbageStream, "does not inflate"},
        {"side over the limit", fileWithMatrix(matrixWithSize(5000, 1, 1), 0), "over the limit"},
        {"cells over the limit", fileWithMatrix(matrixWithSize(1024, 1024, 1024), 0), "over the limit"},
        {"cells more than the stream can hold", fileWithMatrix(matrixWithSize(1024, 1024, 4), 0), "can hold"},
        {"name past the node", fileWithMatrix(hugeName, 0), "name"},
        {"child count", hugeChildCount.data, "children"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QbtFileContents file;
        std::string error;
        EXPECT_FALSE(Read(c.bytes, file, error));
        // Only the substring is fixed, so messages may be reworded around it without breaking this
        // test.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(QbtReader, DeepNestingIsRejectedNotRecursedForever)
{
    // The innermost node is a model with no children. Each pass wraps it in a model with one
    // child, giving 201 levels of models.
    Bytes inner = Node(1, Bytes().U32(0));
    for (int depth = 0; depth < 200; ++depth) {
        inner = Node(1, Bytes().U32(1).Append(inner.data));
    }
    Bytes file = Header();
    file.Append(inner.data);
    QbtFileContents contents;
    std::string error;
    // The reader must stop with its own error rather than recurse through every level.
    EXPECT_FALSE(Read(file.data, contents, error));
    EXPECT_NE(error.find("nested too deep"), std::string::npos);
}

TEST(QbtWriter, EveryNodeTypeReadsBack)
{
    // The fixed seed makes the random cells the same on every run.
    std::mt19937 random(7);
    auto randomMatrix = [&](const std::string& name, glm::uvec3 size) {
        QbtNodeDescription m;
        m.name = name;
        m.size = size;
        m.position = glm::ivec3(3, -4, 5);
        m.pivot = glm::vec3(0.25f, 0.5f, 0.75f);
        m.localScale = glm::uvec3(1, 2, 3);
        const size_t n = static_cast<size_t>(size.x) * size.y * size.z;
        for (size_t i = 0; i < n; ++i) {
            // Alpha is forced to 0xFF, and the other three bytes are random.
            m.colours.push_back(0xFF000000u | (random() & 0xFFFFFF));
            // About a third of the cells get a zero mask, meaning empty. The random() & 0x7F
            // branch can also yield zero, and the loop below handles that case too.
            m.masks.push_back(static_cast<uint8_t>(random() % 3 == 0 ? 0 : random() & 0x7F));
        }
        return m;
    };
    QbtFileDescription description;
    description.globalScale = glm::vec3(0.5f, 0.25f, 2.0f);
    description.colourMap = {0x11223344u, 0x55667788u};
    description.root.type = QBT_NODE_TYPE__MODEL;
    description.root.children.push_back(randomMatrix("First", {3, 5, 2}));
    // A compound carries its own cells and also child matrices.
    QbtNodeDescription compound = randomMatrix("Compound", {2, 2, 2});
    compound.type = QBT_NODE_TYPE__COMPOUND;
    compound.children.push_back(randomMatrix("InCompound", {1, 1, 1}));
    description.root.children.push_back(compound);
    QbtNodeDescription model;
    model.type = QBT_NODE_TYPE__MODEL;
    model.children.push_back(randomMatrix("Second", {7, 1, 4}));
    // A side of 0 gives a matrix with no cells. It must still be written and read back as a
    // matrix.
    model.children.push_back(randomMatrix("Empty", {0, 3, 3}));
    description.root.children.push_back(model);

    const std::vector<uint8_t> bytes = WriteQbtBytes(description);
    QbtFileContents file;
    std::string error;
    ASSERT_TRUE(ReadQbt(bytes.data(), bytes.size(), file, error)) << error;
    EXPECT_EQ(file.header.globalScale, description.globalScale);
    // Each colour-map entry is written low byte first, so 0x11223344 becomes 44 33 22 11.
    EXPECT_EQ(file.header.colourMap, (std::vector<uint8_t> {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55}));

    const QbtNodeDescription* expected[] = {&description.root.children[0], &model.children[0], &model.children[1]};
    ASSERT_EQ(file.matrices.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i]->name);
        const QbtMatrix& m = *file.matrices[i];
        EXPECT_EQ(m.name, expected[i]->name);
        EXPECT_EQ(m.size, expected[i]->size);
        EXPECT_EQ(m.position, expected[i]->position);
        EXPECT_EQ(m.pivot, expected[i]->pivot);
        EXPECT_EQ(m.localScale, expected[i]->localScale);
        // For Empty, CellCount() is 0, so only the header fields are compared.
        for (size_t c = 0; c < m.CellCount(); ++c) {
            const uint8_t mask = expected[i]->masks[c];
            EXPECT_EQ(m.masks[c], mask);
            // The reader zeroes the colour of every cell whose mask is 0, whatever colour was
            // written.
            EXPECT_EQ(m.colours[c], mask ? expected[i]->colours[c] : 0u);
        }
    }
}

TEST(QbtWriter, ComputedMasksExposeOnlyOuterFaces)
{
    // A 3 x 3 x 3 block with a hole in the middle of the top layer.
    QbtNodeDescription block = MakeSolidQbtMatrix("Block", {3, 3, 3}, 0xFF0000FFu);
    // With index x + 3 * (y + 3 * z), the cell (1, 2, 1) is 1 + 3 * (2 + 3) = 16, the middle of
    // the top layer y = 2.
    block.colours[1 + 3 * (2 + 3 * 1)] = 0;
    const std::vector<uint8_t> masks = ComputeQbtVisibilityMasks(block.size, block.colours);
    // This uses the same x-fastest layout as the index written above.
    auto at = [&](int x, int y, int z) { return masks[x + 3 * (y + 3 * z)]; };
    EXPECT_EQ(at(1, 1, 1), QBT_FACE_MASK__SOLID | QBT_FACE_MASK__POSITIVE_Y);   // under the hole
    // An empty cell gets no bits at all, not even the solid bit.
    EXPECT_EQ(at(1, 2, 1), 0);
    EXPECT_EQ(at(0, 0, 0), QBT_FACE_MASK__SOLID | QBT_FACE_MASK__NEGATIVE_X | QBT_FACE_MASK__NEGATIVE_Y
                               | QBT_FACE_MASK__NEGATIVE_Z);
    // The bottom-centre cell touches the outside only through -y. Its other five neighbours are
    // solid.
    EXPECT_EQ(at(1, 0, 1), QBT_FACE_MASK__SOLID | QBT_FACE_MASK__NEGATIVE_Y);
    // This cell on the top edge beside the hole shows -x to the border, +y to the top, and +x to
    // the empty cell at (1, 2, 1).
    EXPECT_EQ(at(0, 2, 1), QBT_FACE_MASK__SOLID | QBT_FACE_MASK__NEGATIVE_X | QBT_FACE_MASK__POSITIVE_Y
                               | QBT_FACE_MASK__POSITIVE_X);
}

// The fuzz seeds were made by a separate script with a general-purpose zlib (real deflate blocks).
TEST(QbtReader, ReadsFilesMadeElsewhere)
{
    // The file is read into a string and copied into bytes, since ReadQbt takes a byte pointer.
    const std::string text = testsupport::ReadFile(testsupport::SourceDir() + "/fuzz/corpus/qbt_reader/block.qbt");
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    QbtFileContents file;
    std::string error;
    ASSERT_TRUE(ReadQbt(bytes.data(), bytes.size(), file, error)) << error;
    ASSERT_EQ(file.matrices.size(), 1u);
    const QbtMatrix& m = *file.matrices[0];
    EXPECT_EQ(m.name, "Body");
    EXPECT_EQ(m.position, glm::ivec3(1, -2, 3));
    // Going by the colour packing above, a low byte of 0xFF is red and a high colour byte of 0xFF
    // is blue.
    EXPECT_EQ(m.colours[m.CellIndex(0, 1, 1)], 0xFF0000FFu);   // red half at x = 0
    EXPECT_EQ(m.colours[m.CellIndex(1, 0, 1)], 0xFFFF0000u);   // blue half at x = 1
    EXPECT_EQ(m.masks[m.CellIndex(1, 1, 0)], 0x2Bu);           // solid, +x, +y, -z
    EXPECT_EQ(m.masks[m.CellIndex(0, 0, 1)], 0x55u);           // solid, -x, -y, +z

    const std::string tree = testsupport::ReadFile(testsupport::SourceDir() + "/fuzz/corpus/qbt_reader/tree.qbt");
    QbtFileContents treeFile;
    // This reads straight from the string's buffer, and the same error string is reused.
    ASSERT_TRUE(ReadQbt(reinterpret_cast<const uint8_t*>(tree.data()), tree.size(), treeFile, error)) << error;
    ASSERT_EQ(treeFile.matrices.size(), 2u);
    EXPECT_EQ(treeFile.matrices[0]->name, "Head");
    EXPECT_EQ(treeFile.matrices[1]->name, "Arm");
}
