// Redraws the bar in place with a carriage return.
#include "ProgressBar.h"

#include <cstdio>
#include <unistd.h>

namespace render {

namespace {

constexpr int kBarWidth = 30;

} // namespace

ProgressBar::ProgressBar(std::string text, int steps)
    : label(std::move(text)), total(steps), active(steps > 1 && isatty(STDERR_FILENO) == 1) {
    if (active)
        draw();
}

ProgressBar::~ProgressBar() {
    if (active)
        std::fputc('\n', stderr);
}

void ProgressBar::step() {
    ++done;
    if (active)
        draw();
}

void ProgressBar::draw() const {
    // Draw runs only when active, so total is at least 2; long long keeps the product from
    // overflowing. For 3 of 7 steps, 3 * 30 / 7 = 12 marks.
    const int filled = static_cast<int>(static_cast<long long>(done) * kBarWidth / total);
    char bar[kBarWidth + 1];
    for (int i = 0; i < kBarWidth; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[kBarWidth] = '\0';
    // The carriage return puts each draw over the last one on the same line.
    std::fprintf(stderr, "\r%s [%s] %d/%d", label.c_str(), bar, done, total);
    std::fflush(stderr);
}

} // namespace render
