// A one-line progress bar on standard error, drawn only when standard error is a terminal.
#pragma once

#include <string>

namespace render {

class ProgressBar {
public:
    // Draws nothing for a single step or when standard error is not a terminal.
    ProgressBar(std::string label, int total);
    // Ends the line, also when the work stopped early.
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void step();

private:
    void draw() const;

    std::string label;
    int total;
    int done = 0;
    bool active;
};

} // namespace render
