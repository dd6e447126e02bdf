// The fused blend. Down the pyramid, one halving pass per level builds the next Gaussian level of
// both images and of the weight mask together; up, one pass per level forms both band images on the
// fly, mixes them and adds the enlarged coarser sum. The two finest levels are never stored: the
// full-size weights and all of level 1 (Gaussian rows, weights, sum) are made row by row where a
// pass needs them, in a few rows of cache per thread, so the stored levels start at level 2 and the
// last pass reads little besides the two images. The clean-up rides on the last sum. The
// arithmetic of every value is that of the pass-per-step road.
#include "FastBlend.h"

#include "FusedKernels.h"
#include "ImageForOverwrite.h"
#include "PixelQuad.h"
#include "WeightRows.h"
#include "WorkerTeam.h"
#include "veldrin/Blend.h"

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

// Pyramid level k of the blend; only levels from 2 on are stored.
struct Level {
    int32_t width = 0;
    int32_t height = 0;
    FloatPixel* first = nullptr;  // Gaussian level of the first image
    FloatPixel* second = nullptr; // Gaussian level of the second image
    float* weight = nullptr;      // Gaussian level of the weight mask
    FloatPixel* sum = nullptr;    // the blended pyramid collapsed from the top down to this level
};

// The second source row of pyrDown's output row y (the first is 2y).
int32_t secondSourceRow(int32_t y, int32_t sourceHeight) {
    return 2 * y + (sourceHeight > 1 ? 1 : 0);
}

// The top of the blended pyramid: the coarsest levels mixed as they are.
void mixRow(const FloatPixel* first, const FloatPixel* second, const float* weight, int32_t width,
            FloatPixel* out) {
    for (int32_t x = 0; x < width; ++x) {
        const float m = weight[x];
        store(out[x], splat(m) * load(first[x]) + splat(1.0f - m) * load(second[x]));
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
void fillColumnTaps(std::vector<Taps>& taps, int32_t coarse, int32_t fine) {
    const float scale = scaleBetween(coarse, fine);
    for (int32_t x = 0; x < fine; ++x) {
        taps[static_cast<size_t>(x)] = tapsAt(x, scale, coarse);
    }
}

int32_t grainFor(int32_t rows, size_t pixels, unsigned members) {
    if (pixels < kSmallPassPixels || members <= 1) {
        return std::max(rows, 1);
    }
    const int32_t chunks = static_cast<int32_t>(members) * kChunksPerMember;
    return std::max(1, rows / chunks);
}

// Level 1 rows and full-size weight rows one member keeps while a pass walks down the rows. Each
// slot knows which row it holds; a row is made again only when it has been pushed out.
class MemberRows {
public:
    // Three level 1 rows: a full-size row reads two adjacent ones, and a member's rows advance
    // by at most one level 1 row per full-size row. Four weight rows cover the full-size rows
    // that two adjacent level 1 rows are made from.
    static constexpr size_t kLevelOneSlots = 3;
    static constexpr size_t kWeightSlots = 4;

    struct LevelOneRow {
        FloatPixel* first;
        FloatPixel* second;
        FloatPixel* sum;
        float* weight;
        int32_t row;
        bool hasSum;
    };

    // The bytes of one member's rows, a whole number of cache lines so that members never share
    // one.
    static size_t bytesFor(int32_t fullWidth, int32_t levelOneWidth) {
        const auto w = static_cast<size_t>(fullWidth);
        const auto w1 = static_cast<size_t>(levelOneWidth);
        const size_t bytes = 3 * kLevelOneSlots * w1 * sizeof(FloatPixel) +
                             (kLevelOneSlots * w1 + kWeightSlots * w) * sizeof(float);
        return (bytes + kCacheLine - 1) / kCacheLine * kCacheLine;
    }

    // Lays the rows out in `storage` (bytesFor bytes, 16-byte aligned, left unwritten: every row is
    // made before it is read).
    MemberRows(unsigned char* storage, int32_t fullWidth, int32_t levelOneWidth) {
        const auto w1 = static_cast<size_t>(levelOneWidth);
        FloatPixel* pixels = reinterpret_cast<FloatPixel*>(storage);
        float* floats = reinterpret_cast<float*>(pixels + 3 * kLevelOneSlots * w1);
        for (size_t i = 0; i < levelOne.size(); ++i) {
            levelOne[i] = {pixels + 3 * i * w1,
                           pixels + (3 * i + 1) * w1,
                           pixels + (3 * i + 2) * w1,
                           floats + i * w1,
                           -1,
                           false};
        }
        float* weights = floats + levelOne.size() * w1;
        for (size_t i = 0; i < weightRows.size(); ++i) {
            weightRows[i] = weights + i * static_cast<size_t>(fullWidth);
        }
        forget();
    }

    void forget() {
        for (LevelOneRow& slot : levelOne) {
            slot.row = -1;
            slot.hasSum = false;
        }
        weightRowIndex.fill(-1);
    }

    LevelOneRow& levelOneSlot(int32_t row) {
        return levelOne[static_cast<size_t>(row) % kLevelOneSlots];
    }

    // The slot of full-size weight row y and whether it already holds that row.
    float* weightSlot(int32_t y, bool& holdsRow) {
        const size_t i = static_cast<size_t>(y) % kWeightSlots;
        holdsRow = weightRowIndex[i] == y;
        weightRowIndex[i] = y;
        return weightRows[i];
    }

private:
    static constexpr size_t kCacheLine = 64;

    std::array<LevelOneRow, kLevelOneSlots> levelOne{};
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
                      : std::max(memberCount, 1u)),
          block(layOut()), team(members) {
        placeLevels();
        unsigned char* rows = block.bytes() + memberRowsOffset;
        const size_t rowBytes = MemberRows::bytesFor(levels[0].width, levels[1].width);
        memberRows.reserve(team.size());
        for (unsigned m = 0; m < team.size(); ++m) {
            memberRows.emplace_back(rows + m * rowBytes, levels[0].width, levels[1].width);
        }
        fullTaps.resize(static_cast<size_t>(levels[0].width));
        levelTaps.resize(static_cast<size_t>(levels[1].width));
    }

    ImageBuffer run() {
        if (levelCount >= 2) {
            halveToLevelTwo();
            for (int32_t k = 2; k < levelCount; ++k) {
                halveStored(k);
            }
            for (int32_t i = levelCount - 1; i >= 2; --i) {
                collapseStored(i);
            }
        }
        return collapseToResult();
    }

private:
    using LevelOneRow = MemberRows::LevelOneRow;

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
            if (k >= 2) {
                const size_t n = pixelCount(levels[k].width, levels[k].height);
                pixelTotal += 3 * n;
                weightTotal += n;
            }
        }
        const size_t levelBytes = pixelTotal * sizeof(FloatPixel) + weightTotal * sizeof(float);
        memberRowsOffset = (levelBytes + 63) / 64 * 64;
        return memberRowsOffset + members * MemberRows::bytesFor(levels[0].width, levels[1].width);
    }

    // Stored levels at the start of the block: all pixel arrays first, so each stays 16-byte
    // aligned, then the weight arrays.
    void placeLevels() {
        FloatPixel* nextPixels = reinterpret_cast<FloatPixel*>(block.bytes());
        float* nextWeights = reinterpret_cast<float*>(nextPixels + pixelTotal);
        for (size_t k = 2; k < levels.size(); ++k) {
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
    void eachRow(int32_t rows, size_t pixels, const Body& body, Order order = Order::TopDown) {
        for (MemberRows& member : memberRows) {
            member.forget();
        }
        team.run(0, rows, grainFor(rows, pixels, team.size()),
                 [&](unsigned member, int32_t firstRow, int32_t lastRow) {
                     for (int32_t y = firstRow; y < lastRow; ++y) {
                         body(memberRows[member], order == Order::TopDown ? y : rows - 1 - y);
                     }
                 });
    }

    const float* fullWeightRow(MemberRows& rows, int32_t y) const {
        bool holdsRow = false;
        float* slot = rows.weightSlot(y, holdsRow);
        if (!holdsRow) {
            weightRows.fill(y, slot);
        }
        return slot;
    }

    // Gaussian row r of level 1 (both images and the weights), with its sum when asked for: the
    // mix of the top level, or the collapse from level 2.
    const LevelOneRow& levelOneRow(MemberRows& rows, int32_t r, bool withSum) const {
        const Level& full = levels[0];
        const Level& one = levels[1];
        LevelOneRow& slot = rows.levelOneSlot(r);
        if (slot.row != r) {
            const int32_t y0 = 2 * r;
            const int32_t y1 = secondSourceRow(r, full.height);
            const size_t offset0 = pixelCount(full.width, y0);
            const size_t offset1 = pixelCount(full.width, y1);
            kernels.halveRow(first.pixels.data() + offset0, first.pixels.data() + offset1,
                             full.width, slot.first, one.width);
            kernels.halveRow(second.pixels.data() + offset0, second.pixels.data() + offset1,
                             full.width, slot.second, one.width);
            const float* weight0 = fullWeightRow(rows, y0);
            const float* weight1 = fullWeightRow(rows, y1);
            halveWeightRow(weight0, weight1, full.width, slot.weight, one.width);
            slot.row = r;
            slot.hasSum = false;
        }
        if (withSum && !slot.hasSum) {
            if (levelCount == 1) {
                mixRow(slot.first, slot.second, slot.weight, one.width, slot.sum);
            } else {
                const Taps rowTaps =
                    tapsAt(r, scaleBetween(levels[2].height, one.height), levels[2].height);
                kernels.collapseRow(collapseRowFrom(levels[2], rowTaps, levelTaps.data(),
                                                    slot.first, slot.second, slot.weight, one.width,
                                                    slot.sum),
                                    Finish::Keep);
            }
            slot.hasSum = true;
        }
        return slot;
    }

    static CollapseRow collapseRowFrom(const Level& coarse, const Taps& rowTaps,
                                       const Taps* columns, const FloatPixel* fineFirst,
                                       const FloatPixel* fineSecond, const float* weight,
                                       int32_t width, FloatPixel* out) {
        const size_t offsetA = pixelCount(coarse.width, rowTaps.a);
        const size_t offsetB = pixelCount(coarse.width, rowTaps.b);
        CollapseRow row;
        row.fineFirst = fineFirst;
        row.fineSecond = fineSecond;
        row.weight = weight;
        row.firstA = coarse.first + offsetA;
        row.firstB = coarse.first + offsetB;
        row.secondA = coarse.second + offsetA;
        row.secondB = coarse.second + offsetB;
        row.sumA = coarse.sum + offsetA;
        row.sumB = coarse.sum + offsetB;
        row.columns = columns;
        row.row = rowTaps;
        row.width = width;
        row.out = out;
        return row;
    }

    // One row of a finer level: the Gaussian rows of both images and of the weight.
    struct FineRows {
        const FloatPixel* first;
        const FloatPixel* second;
        const float* weight;
    };

    // Row y of the coarser level from two rows of the finer one; the top level is also mixed,
    // which starts the collapse.
    void halveInto(const Level& coarse, int32_t y, const FineRows& row0, const FineRows& row1,
                   int32_t fineWidth, bool isTop) const {
        const size_t out = pixelCount(coarse.width, y);
        kernels.halveRow(row0.first, row1.first, fineWidth, coarse.first + out, coarse.width);
        kernels.halveRow(row0.second, row1.second, fineWidth, coarse.second + out, coarse.width);
        halveWeightRow(row0.weight, row1.weight, fineWidth, coarse.weight + out, coarse.width);
        if (isTop) {
            mixRow(coarse.first + out, coarse.second + out, coarse.weight + out, coarse.width,
                   coarse.sum + out);
        }
    }

    // Level 2 from the images, through level 1 rows that are made and dropped on the way.
    void halveToLevelTwo() {
        const Level& one = levels[1];
        const Level& two = levels[2];
        const bool isTop = levelCount == 2;
        eachRow(
            two.height, pixelCount(first.width, first.height), [&](MemberRows& rows, int32_t y) {
                const LevelOneRow& row0 = levelOneRow(rows, 2 * y, false);
                const LevelOneRow& row1 = levelOneRow(rows, secondSourceRow(y, one.height), false);
                halveInto(two, y, {row0.first, row0.second, row0.weight},
                          {row1.first, row1.second, row1.weight}, one.width, isTop);
            });
    }

    // Stored level k + 1 from stored level k.
    void halveStored(int32_t k) {
        const Level& fine = levels[static_cast<size_t>(k)];
        const Level& coarse = levels[static_cast<size_t>(k) + 1];
        const bool isTop = k + 1 == levelCount;
        const int32_t rowStep = fine.height > 1 ? 1 : 0;
        eachRow(coarse.height, pixelCount(fine.width, fine.height), [&](MemberRows&, int32_t y) {
            const size_t offset0 = pixelCount(fine.width, 2 * y);
            const size_t offset1 = pixelCount(fine.width, 2 * y + rowStep);
            halveInto(coarse, y,
                      {fine.first + offset0, fine.second + offset0, fine.weight + offset0},
                      {fine.first + offset1, fine.second + offset1, fine.weight + offset1},
                      fine.width, isTop);
        });
    }

    // The sum at stored level i from its bands and the sum at level i + 1.
    void collapseStored(int32_t i) {
        const Level& fine = levels[static_cast<size_t>(i)];
        const Level& coarse = levels[static_cast<size_t>(i) + 1];
        fillColumnTaps(levelTaps, coarse.width, fine.width);
        const float scaleY = scaleBetween(coarse.height, fine.height);
        eachRow(fine.height, pixelCount(fine.width, fine.height), [&](MemberRows&, int32_t y) {
            const size_t offset = pixelCount(fine.width, y);
            kernels.collapseRow(collapseRowFrom(coarse, tapsAt(y, scaleY, coarse.height),
                                                levelTaps.data(), fine.first + offset,
                                                fine.second + offset, fine.weight + offset,
                                                fine.width, fine.sum + offset),
                                Finish::Keep);
        });
    }

    // The full-size sum, cleaned for the output, from the images, the full-size weights and the
    // level 1 rows (with their sums) that each member makes as it goes.
    ImageBuffer collapseToResult() {
        const Level& full = levels[0];
        const Level& one = levels[1];
        if (levelCount >= 2) {
            fillColumnTaps(levelTaps, levels[2].width, one.width);
        }
        fillColumnTaps(fullTaps, one.width, full.width);
        const float scaleY = scaleBetween(one.height, full.height);
        // Every pixel of the result is written below.
        ImageBuffer result = imageForOverwrite(full.width, full.height);
        eachRow(
            full.height, pixelCount(full.width, full.height),
            [&](MemberRows& rows, int32_t y) {
                const Taps rowTaps = tapsAt(y, scaleY, one.height);
                const LevelOneRow& rowA = levelOneRow(rows, rowTaps.a, true);
                const LevelOneRow& rowB = levelOneRow(rows, rowTaps.b, true);
                const size_t offset = pixelCount(full.width, y);
                CollapseRow row;
                row.fineFirst = first.pixels.data() + offset;
                row.fineSecond = second.pixels.data() + offset;
                row.weight = fullWeightRow(rows, y);
                row.firstA = rowA.first;
                row.firstB = rowB.first;
                row.secondA = rowA.second;
                row.secondB = rowB.second;
                row.sumA = rowA.sum;
                row.sumB = rowB.sum;
                row.columns = fullTaps.data();
                row.row = rowTaps;
                row.width = full.width;
                row.out = result.pixels.data() + offset;
                kernels.collapseRow(row, lastFinish);
            },
            Order::BottomUp);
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
    std::vector<Taps> fullTaps;
    std::vector<Taps> levelTaps;
};

} // namespace

ImageBuffer copyImage(const ImageBuffer& image, unsigned memberCount) {
    const size_t count = image.pixels.size();
    if (count < kSmallPassPixels || memberCount <= 1) {
        return image;
    }
    ImageBuffer copy = imageForOverwrite(image.width, image.height);
    const auto total = static_cast<int32_t>(count);
    WorkerTeam team(memberCount);
    team.run(0, total,
             std::max<int32_t>(1, total / static_cast<int32_t>(team.size() * kChunksPerMember)),
             [&](unsigned, int32_t first, int32_t last) {
                 std::copy(image.pixels.begin() + first, image.pixels.begin() + last,
                           copy.pixels.begin() + first);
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
