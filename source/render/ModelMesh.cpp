#include "render/ModelMesh.h"

#include "render/ModelMeshReference.h"
#include "render/QbtFile.h"

#include <bit>
#include <utility>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const std::array<QbtFaceDirection, 6> kQbtFaceDirections = {{
    {QBT_FACE_MASK__NEGATIVE_Z, 0x20, {0, 0, -1}, 0, 1, {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}, false},
    {QBT_FACE_MASK__POSITIVE_Z, 0x10, {0, 0, 1}, 0, 1, {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}}, true},
    {QBT_FACE_MASK__NEGATIVE_X, 0x02, {-1, 0, 0}, 2, 1, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1}}, true},
    {QBT_FACE_MASK__POSITIVE_X, 0x01, {1, 0, 0}, 2, 1, {{1, -1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1}}, false},
    {QBT_FACE_MASK__POSITIVE_Y, 0x04, {0, 1, 0}, 2, 0, {{-1, 1, 1}, {1, 1, 1}, {-1, 1, -1}, {1, 1, -1}}, true},
    {QBT_FACE_MASK__NEGATIVE_Y, 0x08, {0, -1, 0}, 2, 0, {{-1, -1, 1}, {1, -1, 1}, {-1, -1, -1}, {1, -1, -1}}, false},
}};

namespace {

enum : int { DIR_NEG_Z, DIR_POS_Z, DIR_NEG_X, DIR_POS_X, DIR_POS_Y, DIR_NEG_Y, DIR_COUNT };

// Bits first..first+count-1 set (count 1 to 64).
inline uint64_t BitRun(uint32_t first, uint32_t count)
{
    const uint64_t run = count >= 64 ? ~0ull : (1ull << count) - 1;
    return run << first;
}

// How many bits directly above bit b are set in row (b + 1 onwards).
inline uint32_t OnesAbove(uint64_t row, uint32_t b)
{
    const uint64_t above = (row >> b) >> 1;
    return static_cast<uint32_t>(std::countr_one(above));
}

// The bit-mask merge of one matrix. The plain merge visits cells x outermost, then y, then z, and
// for each face direction merges within the slice of that face's plane; so in each slice the scan
// runs along one axis first (the "word" axis) and then the other (the "bit" axis): -z/+z slices scan
// x then y, -x/+x slices y then z, +y/-y slices x then z. Each slice row along the word axis is a
// 64-bit word of free faces along the bit axis, so the next quad start is the lowest set bit.
// Faces a mask exposes, by its six face bits.
constexpr auto kFaceCount = [] {
    std::array<uint8_t, 64> count {};
    for (int bits = 0; bits < 64; ++bits) {
        count[static_cast<size_t>(bits)] = static_cast<uint8_t>(std::popcount(static_cast<unsigned>(bits)));
    }
    return count;
}();

// Work memory of the merge, kept per thread so that meshing many models allocates it once.
struct MergeScratch {
    std::vector<uint64_t, UninitialisedAllocator<uint64_t>> words;
    std::vector<uint64_t, UninitialisedAllocator<uint64_t>> starts;
    std::vector<uint64_t, UninitialisedAllocator<uint64_t>> found;
    std::vector<uint8_t> directions;
};

class BitMerge {
public:
    explicit BitMerge(const QbtMatrix& m)
        : m_sx(m.size.x)
        , m_sy(m.size.y)
        , m_sz(m.size.z)
        , m_colours(m.colours.data())
        , m_strideY(m.size.x)
        , m_strideZ(static_cast<size_t>(m.size.x) * m.size.y)
    {
        static thread_local MergeScratch scratch;
        // Free faces: -z/+z words [z][x] over y; -x/+x words [x][y] over z; +y/-y words [y][x] over z.
        const size_t zWords = static_cast<size_t>(m_sz) * m_sx;
        const size_t xWords = static_cast<size_t>(m_sx) * m_sy;
        const size_t yWords = static_cast<size_t>(m_sy) * m_sx;
        scratch.words.assign(2 * (zWords + xWords + yWords), 0);
        m_planes[DIR_NEG_Z] = scratch.words.data();
        m_planes[DIR_POS_Z] = m_planes[DIR_NEG_Z] + zWords;
        m_planes[DIR_NEG_X] = m_planes[DIR_POS_Z] + zWords;
        m_planes[DIR_POS_X] = m_planes[DIR_NEG_X] + xWords;
        m_planes[DIR_POS_Y] = m_planes[DIR_POS_X] + xWords;
        m_planes[DIR_NEG_Y] = m_planes[DIR_POS_Y] + yWords;
        // Quads found for the current x: a word over z for each y where some quad starts, per (y, z)
        // the directions of those that start there, and per (y, z, direction) the found quad's
        // w | h << 16 | colour << 32 (read only where its direction bit is set).
        scratch.starts.assign(m_sy, 0);
        scratch.directions.assign(static_cast<size_t>(m_sy) * m_sz, 0);
        scratch.found.resize(static_cast<size_t>(DIR_COUNT) * m_sy * m_sz);
        m_starts = scratch.starts.data();
        m_directions = scratch.directions.data();
        m_found = scratch.found.data();

        const uint32_t* masks = m.masks.data();
        for (uint32_t z = 0; z < m_sz; ++z) {
            const uint64_t zBit = 1ull << z;
            for (uint32_t y = 0; y < m_sy; ++y) {
                const uint64_t yBit = 1ull << y;
                const uint32_t* row = masks + m_strideY * y + m_strideZ * z;
                uint64_t* negZ = m_planes[DIR_NEG_Z] + static_cast<size_t>(z) * m_sx;
                uint64_t* posZ = m_planes[DIR_POS_Z] + static_cast<size_t>(z) * m_sx;
                uint64_t* negX = m_planes[DIR_NEG_X] + y;
                uint64_t* posX = m_planes[DIR_POS_X] + y;
                uint64_t* posY = m_planes[DIR_POS_Y] + static_cast<size_t>(y) * m_sx;
                uint64_t* negY = m_planes[DIR_NEG_Y] + static_cast<size_t>(y) * m_sx;
                // Cells with a face, found a chunk at a time (most cells of most models have none).
                auto addCell = [&](uint32_t x) {
                    const uint32_t mask = row[x];
                    m_faces += kFaceCount[(mask >> 1) & 0x3F];
                    const size_t xy = static_cast<size_t>(x) * m_sy;
                    negZ[x] |= (mask & QBT_FACE_MASK__NEGATIVE_Z) ? yBit : 0;
                    posZ[x] |= (mask & QBT_FACE_MASK__POSITIVE_Z) ? yBit : 0;
                    negX[xy] |= (mask & QBT_FACE_MASK__NEGATIVE_X) ? zBit : 0;
                    posX[xy] |= (mask & QBT_FACE_MASK__POSITIVE_X) ? zBit : 0;
                    posY[x] |= (mask & QBT_FACE_MASK__POSITIVE_Y) ? zBit : 0;
                    negY[x] |= (mask & QBT_FACE_MASK__NEGATIVE_Y) ? zBit : 0;
                };
                uint32_t x = 0;
#if defined(__SSE2__)
                const __m128i faceBits = _mm_set1_epi32(0x7E);
                for (; x + 16 <= m_sx; x += 16) {
                    const __m128i* chunk = reinterpret_cast<const __m128i*>(row + x);
                    const __m128i a = _mm_and_si128(_mm_loadu_si128(chunk), faceBits);
                    const __m128i b = _mm_and_si128(_mm_loadu_si128(chunk + 1), faceBits);
                    const __m128i c = _mm_and_si128(_mm_loadu_si128(chunk + 2), faceBits);
                    const __m128i d = _mm_and_si128(_mm_loadu_si128(chunk + 3), faceBits);
                    // Face bits sit in the low byte: pack to one byte per cell, then one bit per cell.
                    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
                    uint32_t found = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())))
                                   ^ 0xFFFFu;
                    while (found) {
                        addCell(x + static_cast<uint32_t>(std::countr_zero(found)));
                        found &= found - 1;
                    }
                }
#endif
                for (; x < m_sx; ++x) {
                    if (row[x] & 0x7E) {
                        addCell(x);
                    }
                }
            }
        }
    }

    // Quads in the plain merge's order: by first cell (x, then y, then z), then by direction.
    void Run(std::vector<QbtMeshQuad>& quads)
    {
        // Never more quads than exposed faces.
        quads.reserve(m_faces);
        for (uint32_t x = 0; x < m_sx; ++x) {
            // Every quad that starts in this x column of cells is found before any is written out.
            for (int d : {DIR_NEG_Z, DIR_POS_Z}) {
                for (uint32_t z = 0; z < m_sz; ++z) {
                    MergeAlongWordsFirst(d, x, z);
                }
            }
            for (int d : {DIR_NEG_X, DIR_POS_X}) {
                for (uint32_t y = 0; y < m_sy; ++y) {
                    MergeAlongBitsFirst(d, m_planes[d] + static_cast<size_t>(x) * m_sy, y, m_sy, x, y, m_strideY);
                }
            }
            for (int d : {DIR_POS_Y, DIR_NEG_Y}) {
                for (uint32_t y = 0; y < m_sy; ++y) {
                    MergeAlongBitsFirst(d, m_planes[d] + static_cast<size_t>(y) * m_sx, x, m_sx, x, y, 1);
                }
            }
            for (uint32_t y = 0; y < m_sy; ++y) {
                uint64_t starts = m_starts[y];
                m_starts[y] = 0;
                while (starts) {
                    const uint32_t z = static_cast<uint32_t>(std::countr_zero(starts));
                    starts &= starts - 1;
                    const size_t cell = static_cast<size_t>(y) * m_sz + z;
                    uint32_t directions = m_directions[cell];
                    m_directions[cell] = 0;
                    while (directions) {
                        const uint32_t d = static_cast<uint32_t>(std::countr_zero(directions));
                        directions &= directions - 1;
                        const uint64_t f = m_found[cell * DIR_COUNT + d];
                        quads.push_back(QbtMeshQuad {static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                                                     static_cast<uint16_t>(z), static_cast<uint16_t>(d),
                                                     static_cast<uint16_t>(f & 0xFFFF),
                                                     static_cast<uint16_t>(f >> 16 & 0xFFFF),
                                                     static_cast<uint32_t>(f >> 32)});
                    }
                }
            }
        }
    }

private:
    void Start(int d, uint32_t y, uint32_t z, uint32_t w, uint32_t h, uint32_t colour)
    {
        const size_t cell = static_cast<size_t>(y) * m_sz + z;
        m_starts[y] |= 1ull << z;
        m_directions[cell] |= static_cast<uint8_t>(1u << d);
        m_found[cell * DIR_COUNT + d] = w | static_cast<uint64_t>(h) << 16 | static_cast<uint64_t>(colour) << 32;
    }

    // Free faces of a row with no free neighbour in the row nor in the same place of the next row are
    // quads of their own whatever the colours, and no other quad can reach them: they are recorded
    // at once, and the row without them is returned. cell(bit) gives the (y, z) of a bit.
    template <typename Cell>
    uint64_t StartIsolated(int d, uint32_t x, uint64_t row, uint64_t next, Cell cell)
    {
        const uint64_t single = row & ~(row << 1) & ~(row >> 1) & ~next;
        for (uint64_t left = single; left; left &= left - 1) {
            const auto [y, z] = cell(static_cast<uint32_t>(std::countr_zero(left)));
            Start(d, y, z, 0, 0, *Colour(x, y, z));
        }
        return row & ~single;
    }

    // -z/+z: the quads of slice z whose first cell lies in row x (words along x, bits along y). They
    // grow along x first (across words), then along y (along bits).
    void MergeAlongWordsFirst(int d, uint32_t x, uint32_t z)
    {
        uint64_t* words = m_planes[d] + static_cast<size_t>(z) * m_sx;
        uint64_t row = StartIsolated(d, x, words[x], x + 1 < m_sx ? words[x + 1] : 0,
                                     [z](uint32_t bit) { return std::pair<uint32_t, uint32_t> {bit, z}; });
        while (row) {
            const uint32_t y0 = static_cast<uint32_t>(std::countr_zero(row));
            const uint64_t bit = 1ull << y0;
            const uint32_t* base = Colour(x, y0, z);
            const uint32_t colour = *base;
            uint32_t w = 0;
            while (x + w + 1 < m_sx && (words[x + w + 1] & bit) && base[w + 1] == colour) {
                ++w;
                words[x + w] &= ~bit;
            }
            // Every row of the quad must be free above y0 for as far as it grows.
            uint64_t free = row;
            for (uint32_t i = 1; i <= w; ++i) {
                free &= words[x + i];
            }
            const uint32_t most = OnesAbove(free, y0);
            uint32_t h = 0;
            for (const uint32_t* line = base + m_strideY; h < most; line += m_strideY) {
                bool same = true;
                for (uint32_t i = 0; i <= w && same; ++i) {
                    same = line[i] == colour;
                }
                if (!same) {
                    break;
                }
                ++h;
            }
            const uint64_t taken = BitRun(y0, h + 1);
            for (uint32_t i = 1; i <= w; ++i) {
                words[x + i] &= ~taken;
            }
            row &= ~taken;
            Start(d, y0, z, w, h, colour);
        }
        words[x] = 0;
    }

    // -x/+x and +y/-y: the quads whose first cell lies in row `word` of a slice (bits along z). They
    // grow along z first (along bits), then across the following words. (x, y) is the row's cell
    // column and stride the step in cells from one word to the next.
    void MergeAlongBitsFirst(int d, uint64_t* words, uint32_t word, uint32_t wordCount, uint32_t x, uint32_t y,
                             size_t stride)
    {
        uint64_t row = StartIsolated(d, x, words[word], word + 1 < wordCount ? words[word + 1] : 0,
                                     [y](uint32_t bit) { return std::pair<uint32_t, uint32_t> {y, bit}; });
        while (row) {
            const uint32_t z0 = static_cast<uint32_t>(std::countr_zero(row));
            const uint32_t* base = Colour(x, y, z0);
            const uint32_t colour = *base;
            const uint32_t most = OnesAbove(row, z0);
            uint32_t w = 0;
            while (w < most && base[m_strideZ * (w + 1)] == colour) {
                ++w;
            }
            const uint64_t taken = BitRun(z0, w + 1);
            row &= ~taken;
            uint32_t h = 0;
            const uint32_t* line = base;
            for (uint32_t next = word + 1; next < wordCount && (words[next] & taken) == taken; ++next) {
                line += stride;
                bool same = true;
                for (uint32_t i = 0; i <= w && same; ++i) {
                    same = line[m_strideZ * i] == colour;
                }
                if (!same) {
                    break;
                }
                words[next] &= ~taken;
                ++h;
            }
            Start(d, y, z0, w, h, colour);
        }
        words[word] = 0;
    }

    const uint32_t* Colour(uint32_t x, uint32_t y, uint32_t z) const { return m_colours + x + m_strideY * y + m_strideZ * z; }

    uint32_t m_sx, m_sy, m_sz;
    const uint32_t* m_colours;
    size_t m_strideY, m_strideZ;
    uint64_t* m_planes[DIR_COUNT] = {};
    uint64_t* m_starts = nullptr;
    uint8_t* m_directions = nullptr;
    uint64_t* m_found = nullptr;
    size_t m_faces = 0;
};

// What the counted quads were found from: the cells' arrays and the size.
void StampOf(const QbtMatrix& m, uint64_t (&stamp)[5])
{
    stamp[0] = m.colours.Version();
    stamp[1] = m.masks.Version();
    stamp[2] = reinterpret_cast<uintptr_t>(m.colours.data());
    stamp[3] = reinterpret_cast<uintptr_t>(m.masks.data());
    stamp[4] = static_cast<uint64_t>(m.size.x) | static_cast<uint64_t>(m.size.y) << 21
             | static_cast<uint64_t>(m.size.z) << 42;
}

void SetCounts(QbtMatrix& m, size_t quads)
{
    m.vertexCount = static_cast<uint32_t>(quads * 4);
    m.triangleCount = static_cast<uint32_t>(quads * 2);
    m.indexCount = static_cast<uint32_t>(quads * 6);
}

// The array's storage when no one else shares it (so a re-mesh reuses its memory), else nothing.
template <typename T>
typename SharedArray<T>::Storage TakeUnsharedStorage(SharedArray<T>& array)
{
    typename SharedArray<T>::Storage storage;
    if (array.UseCount() == 1) {
        storage.swap(array.Mutable());
        storage.clear();
    }
    return storage;
}

// Channel byte to float, as byte / 255.
const float* ChannelTable()
{
    static const auto table = [] {
        std::array<float, 256> t {};
        for (int i = 0; i < 256; ++i) {
            t[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;
        }
        return t;
    }();
    return table.data();
}

#if defined(__SSE2__)

template <int Bytes>
inline __m128 LanesUp(__m128 v)   // lanes move to higher positions, zeros come in at lane 0
{
    return _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), Bytes));
}
template <int Bytes>
inline __m128 LanesDown(__m128 v)   // lanes move to lower positions, zeros come in at lane 3
{
    return _mm_castsi128_ps(_mm_srli_si128(_mm_castps_si128(v), Bytes));
}

// The vertices and indices of WriteQuadsReference, four vertices (13 vectors) at a time, with
// streaming stores: a mesh is written once and read much later, so it need not pass through the
// caches (and push the cells the merge reads out of them). A vertex's position is its cell plus the
// corner's half-cell offset, widened by w and h on the far sides of the merge axes; all values are
// small whole or half numbers, so the sums are exact in any order.
struct QuadVectors {
    __m128 offset[4], byW[4], byH[4];
    // Constant lanes of the 13 vectors of a quad (zero where a position or colour goes).
    __m128 k1, k2, k3, k5, k6, k8, k9, k11, k12;
    __m128i head, tail;   // index pattern: 4, then 2 (in the low lanes)
};

const std::array<QuadVectors, 6>& QuadVectorForms()
{
    static const auto forms = [] {
        std::array<QuadVectors, 6> f {};
        for (size_t d = 0; d < 6; ++d) {
            const QbtFaceDirection& face = kQbtFaceDirections[d];
            QuadVectors& q = f[d];
            float corner[4][3];
            for (int c = 0; c < 4; ++c) {
                float offset[3], byW[3], byH[3];
                for (int a = 0; a < 3; ++a) {
                    const int sign = face.corners[c][a];
                    corner[c][a] = static_cast<float>(sign);
                    offset[a] = 0.5f * static_cast<float>(sign);
                    byW[a] = sign > 0 && a == face.firstAxis ? 1.0f : 0.0f;
                    byH[a] = sign > 0 && a == face.secondAxis ? 1.0f : 0.0f;
                }
                q.offset[c] = _mm_setr_ps(offset[0], offset[1], offset[2], 0.0f);
                q.byW[c] = _mm_setr_ps(byW[0], byW[1], byW[2], 0.0f);
                q.byH[c] = _mm_setr_ps(byH[0], byH[1], byH[2], 0.0f);
            }
            const float n[3] = {static_cast<float>(face.normal[0]), static_cast<float>(face.normal[1]),
                                static_cast<float>(face.normal[2])};
            q.k1 = _mm_setr_ps(0.0f, 0.0f, 0.0f, n[0]);
            q.k2 = _mm_setr_ps(n[1], n[2], corner[0][0], corner[0][1]);
            q.k3 = _mm_setr_ps(corner[0][2], 0.0f, 0.0f, 0.0f);
            q.k5 = _mm_setr_ps(n[0], n[1], n[2], corner[1][0]);
            q.k6 = _mm_setr_ps(corner[1][1], corner[1][2], 0.0f, 0.0f);
            q.k8 = _mm_setr_ps(1.0f, n[0], n[1], n[2]);
            q.k9 = _mm_setr_ps(corner[2][0], corner[2][1], corner[2][2], 0.0f);
            q.k11 = _mm_setr_ps(0.0f, 0.0f, n[0], n[1]);
            q.k12 = _mm_setr_ps(n[2], corner[3][0], corner[3][1], corner[3][2]);
            q.head = face.flip ? _mm_setr_epi32(0, 1, 2, 1) : _mm_setr_epi32(0, 2, 1, 1);
            q.tail = face.flip ? _mm_setr_epi32(3, 2, 0, 0) : _mm_setr_epi32(2, 3, 0, 0);
        }
        return f;
    }();
    return forms;
}

void WriteQuadVerticesStreaming(const QbtMeshQuad* quads, size_t count, float* v, uint32_t* i)
{
    const std::array<QuadVectors, 6>& forms = QuadVectorForms();
    const float* channel = ChannelTable();
    uint32_t k = 0;
    __m128i tailBefore = _mm_setzero_si128();
    for (size_t n = 0; n < count; ++n, v += 4 * kQbtVertexFloats, k += 4) {
        const QbtMeshQuad& q = quads[n];
        const QuadVectors& f = forms[q.direction];
        const __m128 cell = _mm_cvtepi32_ps(_mm_setr_epi32(q.x, q.y, q.z, 0));
        const __m128 w = _mm_set1_ps(static_cast<float>(q.w));
        const __m128 h = _mm_set1_ps(static_cast<float>(q.h));
        __m128 p[4];
        for (int c = 0; c < 4; ++c) {
            p[c] = _mm_add_ps(_mm_add_ps(_mm_add_ps(cell, f.offset[c]), _mm_mul_ps(f.byW[c], w)),
                              _mm_mul_ps(f.byH[c], h));
        }
        const __m128 rgb1 = _mm_setr_ps(channel[q.colour & 0xFF], channel[(q.colour >> 8) & 0xFF],
                                        channel[(q.colour >> 16) & 0xFF], 1.0f);
        _mm_stream_ps(v + 0, _mm_add_ps(p[0], LanesUp<12>(rgb1)));
        _mm_stream_ps(v + 4, _mm_add_ps(LanesDown<4>(rgb1), f.k1));
        _mm_stream_ps(v + 8, f.k2);
        _mm_stream_ps(v + 12, _mm_add_ps(LanesUp<4>(p[1]), f.k3));
        _mm_stream_ps(v + 16, rgb1);
        _mm_stream_ps(v + 20, f.k5);
        _mm_stream_ps(v + 24, _mm_add_ps(LanesUp<8>(p[2]), f.k6));
        _mm_stream_ps(v + 28, _mm_add_ps(LanesDown<8>(p[2]), LanesUp<4>(rgb1)));
        _mm_stream_ps(v + 32, f.k8);
        _mm_stream_ps(v + 36, _mm_add_ps(f.k9, LanesUp<12>(p[3])));
        _mm_stream_ps(v + 40, _mm_add_ps(LanesDown<4>(p[3]), LanesUp<8>(rgb1)));
        _mm_stream_ps(v + 44, _mm_add_ps(LanesDown<8>(rgb1), f.k11));
        _mm_stream_ps(v + 48, f.k12);

        // Indices go out two quads (12 indices, three vectors) at a time.
        const __m128i base = _mm_set1_epi32(static_cast<int>(k));
        const __m128i head = _mm_add_epi32(base, f.head);
        const __m128i tail = _mm_add_epi32(base, f.tail);
        if (n % 2 == 0) {
            if (n + 1 == count) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(i), head);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(i + 4), tail);
            } else {
                _mm_stream_si128(reinterpret_cast<__m128i*>(i), head);
                tailBefore = tail;
            }
        } else {
            _mm_stream_si128(reinterpret_cast<__m128i*>(i + 4), _mm_unpacklo_epi64(tailBefore, head));
            _mm_stream_si128(reinterpret_cast<__m128i*>(i + 8), _mm_unpackhi_epi64(head, _mm_slli_si128(tail, 8)));
            i += 12;
        }
    }
    _mm_sfence();
}

#endif

void WriteQuadVertices(const std::vector<QbtMeshQuad>& quads, float* v, uint32_t* i)
{
#if defined(__SSE2__)
    // Streaming stores need 16-byte aligned arrays, which the allocator gives.
    if ((reinterpret_cast<uintptr_t>(v) & 15) == 0 && (reinterpret_cast<uintptr_t>(i) & 15) == 0) {
        WriteQuadVerticesStreaming(quads.data(), quads.size(), v, i);
        return;
    }
#endif
    WriteQuadsReference(quads, v, i);
}

} // namespace

void MergeMatrixFaces(const QbtMatrix& matrix, std::vector<QbtMeshQuad>& quads)
{
    quads.clear();
    const size_t cellCount = matrix.CellCount();
    if (cellCount == 0 || matrix.masks.size() < cellCount || matrix.colours.size() < cellCount) {
        return;
    }
    if (matrix.size.x > kMeshQuadMaxSide || matrix.size.y > kMeshQuadMaxSide || matrix.size.z > kMeshQuadMaxSide) {
        return;   // beyond what a packed quad holds; the reader never makes such a matrix
    }
    if (matrix.size.y > 64 || matrix.size.z > 64) {
        MergeMatrixFacesReference(matrix, quads);
        return;
    }
    BitMerge(matrix).Run(quads);
}

void WriteMatrixQuads(QbtMatrix& matrix, const std::vector<QbtMeshQuad>& quads)
{
    SharedArray<float>::Storage vertices = TakeUnsharedStorage(matrix.vertices);
    SharedArray<uint32_t>::Storage indices = TakeUnsharedStorage(matrix.indices);
    vertices.resize(quads.size() * 4 * kQbtVertexFloats);
    indices.resize(quads.size() * 6);
    WriteQuadVertices(quads, vertices.data(), indices.data());
    matrix.vertices = std::move(vertices);
    matrix.indices = std::move(indices);
    matrix.gpuMesh = std::make_shared<QbtGpuMesh>();
    SetCounts(matrix, quads.size());
}

void CountMatrixFaces(QbtMatrix& matrix)
{
    matrix.vertexCount = 0;
    matrix.triangleCount = 0;
    matrix.indexCount = 0;
    MergeMatrixFaces(matrix, matrix.countedQuads);
    StampOf(matrix, matrix.countedStamp);
    SetCounts(matrix, matrix.countedQuads.size());
}

void BuildMatrixMesh(QbtMatrix& matrix)
{
    uint64_t stamp[5];
    StampOf(matrix, stamp);
    std::vector<QbtMeshQuad> quads;
    quads.swap(matrix.countedQuads);
    // The cells changed since the count, or it never ran: merge again.
    if (std::memcmp(stamp, matrix.countedStamp, sizeof(stamp)) != 0) {
        MergeMatrixFaces(matrix, quads);
    }
    WriteMatrixQuads(matrix, quads);
}
