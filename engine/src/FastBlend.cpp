// The fused blend. Down the pyramid, one halving pass per level builds the next Gaussian level of
// both images and of the weight mask together; up, one pass per level forms both band images on the
// fly, mixes them and adds the enlarged coarser sum. The three finest levels are never stored: the
// full-size weights and all of levels 1 and 2 (Gaussian rows, weights, sums) are made row by row
// where a pass needs them, in a few rows of cache per thread, so the stored levels start at level
// 3 and the last pass reads little besides the two images. The clean-up rides on the last sum. The
// arithmetic of every value is that of the pass-per-step road.
#include "FastBlend.h"

#include "FusedKernels.h"
#include "ImageForOverwrite.h"
#include "PixelQuad.h"
#include "WeightRows.h"
#include "WorkerTeam.h"
#include "veldrin/Blend.h"
#include "veldrin/ParallelFor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace veldrin {

namespace {

// Passes smaller than this run on the calling thread: waking the team would cost more.
constexpr size_t kSmallPassPixels = 16384;
// Chunks per member and pass, so that a member slowed by the rest of the machine holds up little.
constexpr int32_t kChunksPerMember = 6;

size_t pixelCount(int32_t width, int32_t height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

// One working block of pixel memory, left uninitialised: every value is written before it is read.
class WorkingBlock {
public:
    explicit WorkingBlock(size_t bytes) : block(allocatePixelBlock(bytes)), size(bytes) {}
    ~WorkingBlock() { releasePixelBlock(block, size); }
    WorkingBlock(const WorkingBlock&) = delete;
    WorkingBlock& operator=(const WorkingBlock&) = delete;
    unsigned char* bytes() const { return static_cast<unsigned char*>(block); }

private:
    void* block;
    size_t size;
};

// Levels 1 and 2 are made row by row where a pass needs them; the stored levels start here.
constexpr int32_t kFirstStoredLevel = 3;

// Pyramid level k of the blend; the pixel arrays are set only for stored levels.
struct Level {
    int32_t width = 0;
    int32_t height = 0;
    FloatPixel* first = nullptr;  // Gaussian level of the first image
    FloatPixel* second = nullptr; // Gaussian level of the second image
    float* weight = nullptr;      // Gaussian level of the weight mask
    FloatPixel* sum = nullptr;    // the blended pyramid collapsed from the top down to this level
};

// One Gaussian row of a level: both images and the weights.
struct GaussianRow {
    const FloatPixel* first;
    const FloatPixel* second;
    const float* weight;
};

// The second source row of pyrDown's output row y (the first is 2y).
int32_t secondSourceRow(int32_t y, int32_t sourceHeight) {
    return 2 * y + (sourceHeight > 1 ? 1 : 0);
}

// The top of the blended pyramid: the coarsest levels mixed as they are.
void mixRow(const GaussianRow& row, int32_t width, FloatPixel* out) {
    for (int32_t x = 0; x < width; ++x) {
        const float m = row.weight[x];
        store(out[x], splat(m) * load(row.first[x]) + splat(1.0f - m) * load(row.second[x]));
    }
}

Taps tapsAt(int32_t index, float scale, int32_t srcSize) {
    const float s = (static_cast<float>(index) + 0.5f) * scale - 0.5f;
    const float floorS = std::floor(s);
    const int32_t i0 = static_cast<int32_t>(floorS);
    const float f = s - floorS;
    return {std::clamp(i0, 0, srcSize - 1), std::clamp(i0 + 1, 0, srcSize - 1), f, 1.0f - f};
}

float scaleBetween(int32_t srcSize, int32_t size) {
    return static_cast<float>(srcSize) / static_cast<float>(size);
}

// The taps of every column of a level enlarged from `coarse` to `fine` columns.
std::vector<Taps> columnTaps(int32_t coarse, int32_t fine) {
    std::vector<Taps> taps(static_cast<size_t>(fine));
    const float scale = scaleBetween(coarse, fine);
    for (int32_t x = 0; x < fine; ++x) {
        taps[static_cast<size_t>(x)] = tapsAt(x, scale, coarse);
    }
    return taps;
}

int32_t grainFor(int32_t rows, size_t pixels, unsigned members) {
    if (pixels < kSmallPassPixels || members <= 1) {
        return std::max(rows, 1);
    }
    const int64_t chunks = int64_t{members} * kChunksPerMember;
    return static_cast<int32_t>(std::max<int64_t>(1, rows / chunks));
}

constexpr size_t kCacheLine = 64;

size_t roundToCacheLines(size_t bytes) {
    return (bytes + kCacheLine - 1) / kCacheLine * kCacheLine;
}

// The rows of one level that a member makes while a pass walks down (or up) its rows: Gaussian rows
// and sums, each slot knowing which row it holds. A row is made again only when it has been pushed
// out.
class LevelRows {
public:
    // A level 1 sum reads its own Gaussian row and the two level 2 rows around it, which are made
    // from the four level 1 rows around it; the next full-size row moves that window by one row.
    static constexpr size_t kGaussianSlots = 6;
    // Two adjacent sums are read at once, and the window moves by at most one row at a time.
    static constexpr size_t kSumSlots = 3;

    struct GaussianSlot {
        FloatPixel* first;
        FloatPixel* second;
        float* weight;
        int32_t row;
    };
    struct SumSlot {
        FloatPixel* sum;
        int32_t row;
    };

    static size_t bytesFor(int32_t width) {
        const auto w = static_cast<size_t>(width);
        return roundToCacheLines((2 * kGaussianSlots + kSumSlots) * w * sizeof(FloatPixel)) +
               roundToCacheLines(kGaussianSlots * w * sizeof(float));
    }

    // Lays the rows out in `storage` (bytesFor(width) bytes, cache-line aligned, left unwritten:
    // every row is made before it is read).
    void layOut(unsigned char* storage, int32_t width) {
        const auto w = static_cast<size_t>(width);
        FloatPixel* pixels = reinterpret_cast<FloatPixel*>(storage);
        float* weights = reinterpret_cast<float*>(
            storage + roundToCacheLines((2 * kGaussianSlots + kSumSlots) * w * sizeof(FloatPixel)));
        for (size_t i = 0; i < kGaussianSlots; ++i) {
            gaussian[i] = {pixels + 2 * i * w, pixels + (2 * i + 1) * w, weights + i * w, -1};
        }
        for (size_t i = 0; i < kSumSlots; ++i) {
            sums[i] = {pixels + (2 * kGaussianSlots + i) * w, -1};
        }
    }

    void forget() {
        for (GaussianSlot& slot : gaussian) {
            slot.row = -1;
        }
        for (SumSlot& slot : sums) {
            slot.row = -1;
        }
    }

    GaussianSlot& gaussianSlot(int32_t row) {
        return gaussian[static_cast<size_t>(row) % kGaussianSlots];
    }
    SumSlot& sumSlot(int32_t row) { return sums[static_cast<size_t>(row) % kSumSlots]; }

private:
    std::array<GaussianSlot, kGaussianSlots> gaussian{};
    std::array<SumSlot, kSumSlots> sums{};
};

// Everything one member makes row by row: levels 1 and 2, and the full-size weight rows.
class MemberRows {
public:
    // The full-size row being finished was made along with the level 1 row that holds it, a few
    // level 1 rows before; eight slots keep it until then.
    static constexpr size_t kWeightSlots = 8;

    // The bytes of one member's rows, a whole number of cache lines so that members never share
    // one.
    static size_t bytesFor(const std::vector<Level>& levels) {
        size_t bytes =
            roundToCacheLines(kWeightSlots * static_cast<size_t>(levels[0].width) * sizeof(float));
        for (size_t k = 1; k < levels.size() && k < kFirstStoredLevel; ++k) {
            bytes += LevelRows::bytesFor(levels[k].width);
        }
        return bytes;
    }

    // Lays the rows out in `storage` (bytesFor bytes, cache-line aligned, left unwritten).
    MemberRows(unsigned char* storage, const std::vector<Level>& levels) {
        const auto fullWidth = static_cast<size_t>(levels[0].width);
        float* weights = reinterpret_cast<float*>(storage);
        for (size_t i = 0; i < kWeightSlots; ++i) {
            weightRows[i] = weights + i * fullWidth;
        }
        storage += roundToCacheLines(kWeightSlots * fullWidth * sizeof(float));
        for (size_t k = 1; k < levels.size() && k < kFirstStoredLevel; ++k) {
            made[k - 1].layOut(storage, levels[k].width);
            storage += LevelRows::bytesFor(levels[k].width);
        }
        forget();
    }

    void forget() {
        for (LevelRows& level : made) {
            level.forget();
        }
        weightRowIndex.fill(-1);
    }

    // The rows of level k, 1 or 2.
    LevelRows& level(int32_t k) { return made[static_cast<size_t>(k) - 1]; }

    // The slot of full-size weight row y and whether it already holds that row.
    float* weightSlot(int32_t y, bool& holdsRow) {
        const size_t i = static_cast<size_t>(y) % kWeightSlots;
        holdsRow = weightRowIndex[i] == y;
        weightRowIndex[i] = y;
        return weightRows[i];
    }

private:
    std::array<LevelRows, kFirstStoredLevel - 1> made{};
    std::array<float*, kWeightSlots> weightRows{};
    std::array<int32_t, kWeightSlots> weightRowIndex{};
};

// One call of the fused blend: its images, settings, stored levels and the rows its members make.
class FusedBlend {
public:
    FusedBlend(const ImageBuffer& firstImage, const ImageBuffer& secondImage,
               const LTParams& params, bool is32f, unsigned memberCount,
               InstructionSet instructionSet)
        : first(firstImage), second(secondImage),
          levelCount(blendLevelCount(firstImage.width, firstImage.height, params.pyramidLevels)),
          lastFinish(is32f ? Finish::ZeroNonFinite : Finish::ZeroNonFiniteAndClamp),
          kernels(fusedKernels(instructionSet)), weightRows(firstImage, secondImage, params),
          levels(static_cast<size_t>(levelCount) + 1),
          members(pixelCount(first.width, first.height) < kSmallPassPixels
                      ? 1
                      : teamSizeFor(memberCount, firstImage.height)),
          block(layOut()), team(members) {
        placeLevels();
        unsigned char* rows = block.bytes() + memberRowsOffset;
        const size_t rowBytes = MemberRows::bytesFor(levels);
        memberRows.reserve(team.size());
        for (unsigned m = 0; m < team.size(); ++m) {
            memberRows.emplace_back(rows + m * rowBytes, levels);
        }
        enlargeTaps.reserve(static_cast<size_t>(levelCount));
        for (size_t k = 0; k + 1 < levels.size(); ++k) {
            enlargeTaps.push_back(columnTaps(levels[k + 1].width, levels[k].width));
        }
    }

    ImageBuffer run() {
        if (levelCount >= kFirstStoredLevel) {
            for (int32_t k = kFirstStoredLevel - 1; k < levelCount; ++k) {
                halveStored(k);
            }
            for (int32_t i = levelCount - 1; i >= kFirstStoredLevel; --i) {
                collapseStored(i);
            }
        }
        return collapseToResult();
    }

private:
    // The sizes of every level, and the bytes of the working block: the stored levels, then each
    // member's rows.
    size_t layOut() {
        levels[0].width = first.width;
        levels[0].height = first.height;
        pixelTotal = 0;
        weightTotal = 0;
        for (size_t k = 1; k < levels.size(); ++k) {
            levels[k].width = std::max(1, levels[k - 1].width / 2);
            levels[k].height = std::max(1, levels[k - 1].height / 2);
            if (k >= kFirstStoredLevel) {
                const size_t n = pixelCount(levels[k].width, levels[k].height);
                pixelTotal += 3 * n;
                weightTotal += n;
            }
        }
        const size_t levelBytes = pixelTotal * sizeof(FloatPixel) + weightTotal * sizeof(float);
        memberRowsOffset = roundToCacheLines(levelBytes);
        return memberRowsOffset + members * MemberRows::bytesFor(levels);
    }

    // Stored levels at the start of the block: all pixel arrays first, so each stays 16-byte
    // aligned, then the weight arrays.
    void placeLevels() {
        FloatPixel* nextPixels = reinterpret_cast<FloatPixel*>(block.bytes());
        float* nextWeights = reinterpret_cast<float*>(nextPixels + pixelTotal);
        for (size_t k = kFirstStoredLevel; k < levels.size(); ++k) {
            const size_t n = pixelCount(levels[k].width, levels[k].height);
            levels[k].first = nextPixels;
            levels[k].second = nextPixels + n;
            levels[k].sum = nextPixels + 2 * n;
            levels[k].weight = nextWeights;
            nextPixels += 3 * n;
            nextWeights += n;
        }
    }

    enum class Order { TopDown, BottomUp };

    // Runs body(member, row) for every row in [0, rows), the member's cached rows forgotten first
    // (they belong to the previous pass). Bottom up, the rows are handed out and walked from the
    // last one.
    template <typename Body>
    void eachRow(int32_t rows, size_t pixels, const Body& body, Order order = Order::TopDown,
                 bool isLast = false) {
        for (MemberRows& member : memberRows) {
            member.forget();
        }
        const auto chunk = [&](unsigned member, int32_t firstRow, int32_t lastRow) {
            for (int32_t y = firstRow; y < lastRow; ++y) {
                body(memberRows[member], order == Order::TopDown ? y : rows - 1 - y);
            }
        };
        const int32_t grain = grainFor(rows, pixels, team.size());
        isLast ? team.runLast(0, rows, grain, chunk) : team.run(0, rows, grain, chunk);
    }

    const float* fullWeightRow(MemberRows& rows, int32_t y) const {
        bool holdsRow = false;
        float* slot = rows.weightSlot(y, holdsRow);
        if (!holdsRow) {
            weightRows.fill(y, slot);
        }
        return slot;
    }

    // Gaussian row r of level k: the images themselves at level 0, the stored arrays from
    // kFirstStoredLevel on, and in between a row made from two rows of the level below. The
    // pointers stay valid until this member makes another row of level k in the same slot.
    GaussianRow gaussianRow(MemberRows& rows, int32_t k, int32_t r) const {
        const Level& level = levels[static_cast<size_t>(k)];
        if (k <= 0) {
            const size_t offset = pixelCount(level.width, r);
            return {first.pixels.data() + offset, second.pixels.data() + offset,
                    fullWeightRow(rows, r)};
        }
        if (k >= kFirstStoredLevel) {
            const size_t offset = pixelCount(level.width, r);
            return {level.first + offset, level.second + offset, level.weight + offset};
        }
        LevelRows::GaussianSlot& slot = rows.level(k).gaussianSlot(r);
        if (slot.row != r) {
            const Level& fine = levels[static_cast<size_t>(k) - 1];
            const GaussianRow row0 = gaussianRow(rows, k - 1, 2 * r);
            const GaussianRow row1 = gaussianRow(rows, k - 1, secondSourceRow(r, fine.height));
            kernels.halveRow(row0.first, row1.first, fine.width, slot.first, level.width);
            kernels.halveRow(row0.second, row1.second, fine.width, slot.second, level.width);
            halveWeightRow(row0.weight, row1.weight, fine.width, slot.weight, level.width);
            slot.row = r;
        }
        return {slot.first, slot.second, slot.weight};
    }

    // The collapse of one row of level k from its Gaussian row and rows a and b of level k + 1.
    CollapseRow collapseRowOf(MemberRows& rows, int32_t k, int32_t r, const Taps& rowTaps,
                              FloatPixel* out) const {
        CollapseRow row;
        // Sums first, then Gaussian rows, coarse before fine: making one may push out a row of
        // the level below, never one of its own level that is still to be read.
        row.sumA = sumRow(rows, k + 1, rowTaps.a);
        row.sumB = sumRow(rows, k + 1, rowTaps.b);
        const GaussianRow coarseA = gaussianRow(rows, k + 1, rowTaps.a);
        const GaussianRow coarseB = gaussianRow(rows, k + 1, rowTaps.b);
        const GaussianRow fine = gaussianRow(rows, k, r);
        row.fineFirst = fine.first;
        row.fineSecond = fine.second;
        row.weight = fine.weight;
        row.firstA = coarseA.first;
        row.firstB = coarseB.first;
        row.secondA = coarseA.second;
        row.secondB = coarseB.second;
        row.columns = enlargeTaps[static_cast<size_t>(k)].data();
        row.row = rowTaps;
        row.width = levels[static_cast<size_t>(k)].width;
        row.out = out;
        return row;
    }

    Taps rowTapsOf(int32_t k, int32_t r) const {
        const int32_t coarseHeight = levels[static_cast<size_t>(k) + 1].height;
        return tapsAt(r, scaleBetween(coarseHeight, levels[static_cast<size_t>(k)].height),
                      coarseHeight);
    }

    // Row r of the sum at level k: stored from kFirstStoredLevel on, else made here: the mix of the
    // top level, or the collapse from level k + 1.
    const FloatPixel* sumRow(MemberRows& rows, int32_t k, int32_t r) const {
        const Level& level = levels[static_cast<size_t>(k)];
        if (k >= kFirstStoredLevel) {
            return level.sum + pixelCount(level.width, r);
        }
        LevelRows::SumSlot& slot = rows.level(k).sumSlot(r);
        if (slot.row != r) {
            if (k == levelCount) {
                mixRow(gaussianRow(rows, k, r), level.width, slot.sum);
            } else {
                kernels.collapseRow(collapseRowOf(rows, k, r, rowTapsOf(k, r), slot.sum),
                                    Finish::Keep);
            }
            slot.row = r;
        }
        return slot.sum;
    }

    // Row y of the coarser level from two rows of the finer one; the top level is also mixed,
    // which starts the collapse.
    void halveInto(const Level& coarse, int32_t y, const GaussianRow& row0, const GaussianRow& row1,
                   int32_t fineWidth, bool isTop) const {
        const size_t out = pixelCount(coarse.width, y);
        kernels.halveRow(row0.first, row1.first, fineWidth, coarse.first + out, coarse.width);
        kernels.halveRow(row0.second, row1.second, fineWidth, coarse.second + out, coarse.width);
        halveWeightRow(row0.weight, row1.weight, fineWidth, coarse.weight + out, coarse.width);
        if (isTop) {
            mixRow({coarse.first + out, coarse.second + out, coarse.weight + out}, coarse.width,
                   coarse.sum + out);
        }
    }

    // Stored level k + 1 from level k. From a level made row by row the pass makes it, and the
    // levels under it, from the images on the way, so its work is that of the full-size frame.
    void halveStored(int32_t k) {
        const Level& fine = levels[static_cast<size_t>(k)];
        const Level& coarse = levels[static_cast<size_t>(k) + 1];
        const bool isTop = k + 1 == levelCount;
        const size_t work = k < kFirstStoredLevel ? pixelCount(first.width, first.height)
                                                  : pixelCount(fine.width, fine.height);
        eachRow(coarse.height, work, [&](MemberRows& rows, int32_t y) {
            const GaussianRow row0 = gaussianRow(rows, k, 2 * y);
            const GaussianRow row1 = gaussianRow(rows, k, secondSourceRow(y, fine.height));
            halveInto(coarse, y, row0, row1, fine.width, isTop);
        });
    }

    // The sum at stored level i from its bands and the sum at level i + 1.
    void collapseStored(int32_t i) {
        const Level& fine = levels[static_cast<size_t>(i)];
        eachRow(fine.height, pixelCount(fine.width, fine.height), [&](MemberRows& rows, int32_t y) {
            FloatPixel* out = fine.sum + pixelCount(fine.width, y);
            kernels.collapseRow(collapseRowOf(rows, i, y, rowTapsOf(i, y), out), Finish::Keep);
        });
    }

    // The full-size sum, cleaned for the output, from the images, the full-size weights and the
    // rows of levels 1 and 2 (with their sums) that each member makes as it goes. It runs from the
    // bottom up: the halving pass ended there, so the images' last rows may still be in cache.
    ImageBuffer collapseToResult() {
        const Level& full = levels[0];
        // Every pixel of the result is written below.
        ImageBuffer result = imageForOverwrite(full.width, full.height);
        eachRow(
            full.height, pixelCount(full.width, full.height),
            [&](MemberRows& rows, int32_t y) {
                FloatPixel* out = result.pixels.data() + pixelCount(full.width, y);
                kernels.collapseRow(collapseRowOf(rows, 0, y, rowTapsOf(0, y), out), lastFinish);
            },
            Order::BottomUp, true);
        return result;
    }

    const ImageBuffer& first;
    const ImageBuffer& second;
    const int32_t levelCount;
    const Finish lastFinish;
    const FusedKernels kernels;
    const WeightRows weightRows;
    std::vector<Level> levels;
    const unsigned members;
    size_t pixelTotal = 0;
    size_t weightTotal = 0;
    size_t memberRowsOffset = 0;
    WorkingBlock block;
    WorkerTeam team;
    std::vector<MemberRows> memberRows;
    std::vector<std::vector<Taps>> enlargeTaps; // [k]: the columns of level k + 1 enlarged to k
};

} // namespace

unsigned teamSizeFor(unsigned requested, int32_t rows) {
    const auto byWork = static_cast<unsigned>(std::max(1, rows / kChunksPerMember));
    return std::min({std::max(requested, 1u), byWork, kMaxWorkers});
}

ImageBuffer copyImage(const ImageBuffer& image, unsigned memberCount) {
    const size_t count = image.pixels.size();
    const unsigned members = teamSizeFor(memberCount, image.height);
    if (count < kSmallPassPixels || members <= 1) {
        return image;
    }
    ImageBuffer copy = imageForOverwrite(image.width, image.height);
    const auto width = static_cast<size_t>(image.width);
    const FloatPixel* from = image.pixels.data();
    FloatPixel* to = copy.pixels.data();
    WorkerTeam team(members);
    team.run(0, image.height, grainFor(image.height, count, team.size()),
             [&](unsigned, int32_t first, int32_t last) {
                 std::copy(from + static_cast<size_t>(first) * width,
                           from + static_cast<size_t>(last) * width,
                           to + static_cast<size_t>(first) * width);
             });
    return copy;
}

ImageBuffer blendLaplacianFused(const ImageBuffer& first, const ImageBuffer& second,
                                const LTParams& params, bool is32f, unsigned memberCount,
                                InstructionSet instructionSet) {
    FusedBlend blend(first, second, params, is32f, memberCount, instructionSet);
    return blend.run();
}

} // namespace veldrin
