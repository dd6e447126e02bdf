// The fused blend: per level one halving pass that builds the next Gaussian level of both images
// and of the weight mask together, then per level one pass that forms both band images on the fly,
// mixes them and adds the enlarged coarser sum. The weight mask of the full-size level is made row
// by row where it is needed, the clean-up rides on the last sum, and every working level lives in
// one block allocated once. The arithmetic of every value is that of the pass-per-step road.
#include "FastBlend.h"

#include "MaskMath.h"
#include "PixelQuad.h"
#include "WorkerTeam.h"
#include "veldrin/Blend.h"

#include <algorithm>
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

// Pyramid level k >= 1 of the blend.
struct Level {
    int32_t width = 0;
    int32_t height = 0;
    FloatPixel* first = nullptr;  // Gaussian level of the first image
    FloatPixel* second = nullptr; // Gaussian level of the second image
    float* weight = nullptr;      // Gaussian level of the weight mask
    FloatPixel* sum = nullptr;    // the blended pyramid collapsed from the top down to this level
};

// The weight of the first image on the full-size level, one row at a time.
class WeightRows {
public:
    WeightRows(const ImageBuffer& first, const ImageBuffer& second, const LTParams& params)
        : width(first.width), direction(params.direction),
          cut(MaskCut::at(params.transitionAmount, params.smoothness)),
          uniform(1.0f - clampUnit(params.transitionAmount)), invH(gradientStep(first.height)) {
        if (params.maskSource == MaskMode::Target) {
            brightnessSource = second.pixels.data();
        } else if (params.maskSource == MaskMode::Source) {
            brightnessSource = first.pixels.data();
        }
        if (direction != GradientDirection::None) {
            const float invW = gradientStep(width);
            columnGx.resize(static_cast<size_t>(width));
            for (int32_t x = 0; x < width; ++x) {
                columnGx[static_cast<size_t>(x)] = static_cast<float>(x) * invW;
            }
        }
    }

    void fill(int32_t y, float* row) const {
        const bool hasGradient = !columnGx.empty();
        if (brightnessSource == nullptr && !hasGradient) {
            std::fill(row, row + width, uniform);
            return;
        }
        const float gy = static_cast<float>(y) * invH;
        if (brightnessSource == nullptr) {
            for (int32_t x = 0; x < width; ++x) {
                row[x] = cut(gradientValue(direction, columnGx[static_cast<size_t>(x)], gy));
            }
            return;
        }
        const FloatPixel* source = brightnessSource + pixelCount(width, y);
        if (!hasGradient) {
            for (int32_t x = 0; x < width; ++x) {
                row[x] = cut(lumaOf(source[x]));
            }
            return;
        }
        for (int32_t x = 0; x < width; ++x) {
            const float brightness = cut(lumaOf(source[x]));
            row[x] =
                brightness * cut(gradientValue(direction, columnGx[static_cast<size_t>(x)], gy));
        }
    }

private:
    const FloatPixel* brightnessSource = nullptr;
    int32_t width;
    int32_t direction;
    MaskCut cut;
    float uniform;
    float invH;
    std::vector<float> columnGx;
};

// pyrDown of one output row. Below a width of 2 both taps are column 0; otherwise 2x + 1 is
// always inside, so the clamps of the general rule never bite.
void halveRow(const FloatPixel* row0, const FloatPixel* row1, int32_t srcW, FloatPixel* out,
              int32_t outW) {
    const int32_t step = srcW > 1 ? 1 : 0;
    const Quad quarter = splat(0.25f);
    for (int32_t x = 0; x < outW; ++x) {
        const int32_t x0 = 2 * x;
        const int32_t x1 = x0 + step;
        store(out[x],
              (load(row0[x0]) + load(row0[x1]) + load(row1[x0]) + load(row1[x1])) * quarter);
    }
}

void halveWeightRow(const float* row0, const float* row1, int32_t srcW, float* out, int32_t outW) {
    const int32_t step = srcW > 1 ? 1 : 0;
    for (int32_t x = 0; x < outW; ++x) {
        const int32_t x0 = 2 * x;
        const int32_t x1 = x0 + step;
        out[x] = (row0[x0] + row0[x1] + row1[x0] + row1[x1]) * 0.25f;
    }
}

// The top of the blended pyramid: the coarsest levels mixed as they are.
void mixRow(const FloatPixel* first, const FloatPixel* second, const float* weight, int32_t width,
            FloatPixel* out) {
    for (int32_t x = 0; x < width; ++x) {
        const float m = weight[x];
        store(out[x], splat(m) * load(first[x]) + splat(1.0f - m) * load(second[x]));
    }
}

// One source coordinate of pyrUp: the two taps and the fraction towards the second, with its
// complement, exactly as pyrUp computes them per pixel.
struct Taps {
    int32_t a;
    int32_t b;
    float f;
    float rest; // 1 - f
};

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

// Bilinear weights of one output pixel, in pyrUp's order: top-left, top-right, bottom-left,
// bottom-right.
struct Weights {
    Quad tl;
    Quad tr;
    Quad bl;
    Quad br;
};

Weights weightsAt(const Taps& column, const Taps& row) {
    return {splat(column.rest * row.rest), splat(column.f * row.rest), splat(column.rest * row.f),
            splat(column.f * row.f)};
}

Quad enlargeAt(const FloatPixel* rowA, const FloatPixel* rowB, const Taps& column,
               const Weights& w) {
    return w.tl * load(rowA[column.a]) + w.tr * load(rowA[column.b]) + w.bl * load(rowB[column.a]) +
           w.br * load(rowB[column.b]);
}

// Level i's Gaussian rows of both images and its weights, as the collapse reads them.
struct FineRow {
    const FloatPixel* first;
    const FloatPixel* second;
    const float* weight;
};

// One row of the collapse at level i: both band images (Gaussian minus the enlarged coarser
// Gaussian), mixed under the weight, plus the enlarged coarser sum; on the full-size level also
// cleaned for the output depth.
void collapseRow(const FineRow& fine, const Level& coarse, const Taps& row, const Taps* columns,
                 int32_t width, FloatPixel* out, bool clean, bool clampToUnit) {
    const size_t offsetA = pixelCount(coarse.width, row.a);
    const size_t offsetB = pixelCount(coarse.width, row.b);
    const FloatPixel* firstA = coarse.first + offsetA;
    const FloatPixel* firstB = coarse.first + offsetB;
    const FloatPixel* secondA = coarse.second + offsetA;
    const FloatPixel* secondB = coarse.second + offsetB;
    const FloatPixel* sumA = coarse.sum + offsetA;
    const FloatPixel* sumB = coarse.sum + offsetB;
    for (int32_t x = 0; x < width; ++x) {
        const Taps& column = columns[x];
        const Weights w = weightsAt(column, row);
        const Quad bandFirst = load(fine.first[x]) - enlargeAt(firstA, firstB, column, w);
        const Quad bandSecond = load(fine.second[x]) - enlargeAt(secondA, secondB, column, w);
        const float m = fine.weight[x];
        const Quad mixed = splat(m) * bandFirst + splat(1.0f - m) * bandSecond;
        const Quad sum = mixed + enlargeAt(sumA, sumB, column, w);
        store(out[x], clean ? cleanForOutput(sum, clampToUnit) : sum);
    }
}

int32_t grainFor(int32_t rows, size_t pixels, unsigned members) {
    if (pixels < kSmallPassPixels || members <= 1) {
        return std::max(rows, 1);
    }
    const int32_t chunks = static_cast<int32_t>(members) * kChunksPerMember;
    return std::max(1, rows / chunks);
}

} // namespace

ImageBuffer copyImage(const ImageBuffer& image, unsigned memberCount) {
    const size_t count = image.pixels.size();
    if (count < kSmallPassPixels || memberCount <= 1) {
        return image;
    }
    ImageBuffer copy;
    copy.allocate(image.width, image.height);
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
                                const LTParams& params, bool is32f, unsigned memberCount) {
    const int32_t w = first.width;
    const int32_t h = first.height;
    const int32_t levelCount = blendLevelCount(w, h, params.pyramidLevels);

    // Levels 1 to levelCount in one block: all pixel arrays first, so each stays 16-byte aligned,
    // then the weight arrays.
    std::vector<Level> levels(static_cast<size_t>(levelCount) + 1);
    levels[0].width = w;
    levels[0].height = h;
    size_t pixelTotal = 0;
    size_t weightTotal = 0;
    for (size_t k = 1; k < levels.size(); ++k) {
        levels[k].width = std::max(1, levels[k - 1].width / 2);
        levels[k].height = std::max(1, levels[k - 1].height / 2);
        const size_t n = pixelCount(levels[k].width, levels[k].height);
        pixelTotal += 3 * n;
        weightTotal += n;
    }
    const WorkingBlock block(pixelTotal * sizeof(FloatPixel) + weightTotal * sizeof(float));
    FloatPixel* nextPixels = reinterpret_cast<FloatPixel*>(block.bytes());
    float* nextWeights = reinterpret_cast<float*>(nextPixels + pixelTotal);
    for (size_t k = 1; k < levels.size(); ++k) {
        const size_t n = pixelCount(levels[k].width, levels[k].height);
        levels[k].first = nextPixels;
        levels[k].second = nextPixels + n;
        levels[k].sum = nextPixels + 2 * n;
        levels[k].weight = nextWeights;
        nextPixels += 3 * n;
        nextWeights += n;
    }

    const unsigned members = pixelCount(w, h) < kSmallPassPixels ? 1 : std::max(memberCount, 1u);
    WorkerTeam team(members);
    // Each member's two full-size weight rows.
    std::vector<float> weightScratch(static_cast<size_t>(team.size()) * 2 * static_cast<size_t>(w));
    std::vector<Taps> columnTaps(static_cast<size_t>(w));
    const WeightRows weightRows(first, second, params);
    ImageBuffer result;
    result.allocate(w, h);

    // Down the pyramid: level k + 1 of both images and of the weights from level k; the top level
    // is also mixed, which starts the collapse.
    for (size_t k = 0; k + 1 < levels.size(); ++k) {
        const Level& fine = levels[k];
        const Level& coarse = levels[k + 1];
        const bool fromImages = k == 0;
        const bool isTop = k + 2 == levels.size();
        const int32_t rowStep = fine.height > 1 ? 1 : 0;
        team.run(
            0, coarse.height,
            grainFor(coarse.height, pixelCount(coarse.width, coarse.height), team.size()),
            [&](unsigned member, int32_t firstRow, int32_t lastRow) {
                float* scratch0 = &weightScratch[static_cast<size_t>(member) * 2 * w];
                float* scratch1 = scratch0 + w;
                for (int32_t y = firstRow; y < lastRow; ++y) {
                    const int32_t y0 = 2 * y;
                    const int32_t y1 = y0 + rowStep;
                    const FloatPixel* first0 = fromImages ? first.pixels.data() : fine.first;
                    const FloatPixel* second0 = fromImages ? second.pixels.data() : fine.second;
                    const size_t offset0 = pixelCount(fine.width, y0);
                    const size_t offset1 = pixelCount(fine.width, y1);
                    const size_t out = pixelCount(coarse.width, y);
                    const float* weight0 = fine.weight + offset0;
                    const float* weight1 = fine.weight + offset1;
                    if (fromImages) {
                        weightRows.fill(y0, scratch0);
                        weightRows.fill(y1, scratch1);
                        weight0 = scratch0;
                        weight1 = scratch1;
                    }
                    halveRow(first0 + offset0, first0 + offset1, fine.width, coarse.first + out,
                             coarse.width);
                    halveRow(second0 + offset0, second0 + offset1, fine.width, coarse.second + out,
                             coarse.width);
                    halveWeightRow(weight0, weight1, fine.width, coarse.weight + out, coarse.width);
                    if (isTop) {
                        mixRow(coarse.first + out, coarse.second + out, coarse.weight + out,
                               coarse.width, coarse.sum + out);
                    }
                }
            });
    }

    // Up the pyramid: the sum at level i from level i's bands and the sum at level i + 1.
    const bool clampToUnit = !is32f;
    for (size_t i = levels.size() - 1; i-- > 0;) {
        const Level& fine = levels[i];
        const Level& coarse = levels[i + 1];
        const bool toResult = i == 0;
        const float scaleX = scaleBetween(coarse.width, fine.width);
        const float scaleY = scaleBetween(coarse.height, fine.height);
        for (int32_t x = 0; x < fine.width; ++x) {
            columnTaps[static_cast<size_t>(x)] = tapsAt(x, scaleX, coarse.width);
        }
        team.run(
            0, fine.height, grainFor(fine.height, pixelCount(fine.width, fine.height), team.size()),
            [&](unsigned member, int32_t firstRow, int32_t lastRow) {
                float* scratch = &weightScratch[static_cast<size_t>(member) * 2 * w];
                for (int32_t y = firstRow; y < lastRow; ++y) {
                    const size_t offset = pixelCount(fine.width, y);
                    FineRow row;
                    if (toResult) {
                        weightRows.fill(y, scratch);
                        row = {first.pixels.data() + offset, second.pixels.data() + offset,
                               scratch};
                    } else {
                        row = {fine.first + offset, fine.second + offset, fine.weight + offset};
                    }
                    FloatPixel* out = toResult ? result.pixels.data() + offset : fine.sum + offset;
                    collapseRow(row, coarse, tapsAt(y, scaleY, coarse.height), columnTaps.data(),
                                fine.width, out, toResult, clampToUnit);
                }
            });
    }
    return result;
}

} // namespace veldrin
