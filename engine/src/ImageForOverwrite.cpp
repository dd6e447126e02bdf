// imageForOverwrite: the pixel vector is built from a range of LeaveUnwritten tags, whose
// construction is empty, so the vector's element loop compiles away.
#include "ImageForOverwrite.h"

#include <cstddef>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace veldrin {

namespace {

// A random-access range of `count` tags, so that the vector learns the count without walking it.
class TagIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = LeaveUnwritten;
    using difference_type = std::ptrdiff_t;
    using pointer = const LeaveUnwritten*;
    using reference = const LeaveUnwritten&;

    // Every position dereferences to one shared tag, so TagIterator(0) to TagIterator(count)
    // stands for count identical tags without any storage per element.
    explicit TagIterator(difference_type position) : index(position) {}

    reference operator*() const { return tag; }
    // The offset is ignored because every element of the range is the same tag.
    reference operator[](difference_type) const { return tag; }
    TagIterator& operator++() {
        ++index;
        return *this;
    }
    TagIterator operator++(int) {
        const TagIterator before = *this;
        ++index;
        return before;
    }
    TagIterator& operator--() {
        --index;
        return *this;
    }
    TagIterator operator--(int) {
        const TagIterator before = *this;
        --index;
        return before;
    }
    TagIterator& operator+=(difference_type n) {
        index += n;
        return *this;
    }
    TagIterator& operator-=(difference_type n) {
        index -= n;
        return *this;
    }
    friend TagIterator operator+(TagIterator it, difference_type n) { return it += n; }
    friend TagIterator operator+(difference_type n, TagIterator it) { return it += n; }
    friend TagIterator operator-(TagIterator it, difference_type n) { return it -= n; }
    // The vector's range constructor can take its element count from this one subtraction; for
    // example, TagIterator(12) minus TagIterator(0) gives 12 without stepping through the range.
    friend difference_type operator-(const TagIterator& a, const TagIterator& b) {
        return a.index - b.index;
    }
    // Equality and ordering compare positions only, since the tag is the same everywhere.
    friend bool operator==(const TagIterator& a, const TagIterator& b) {
        return a.index == b.index;
    }
    friend bool operator!=(const TagIterator& a, const TagIterator& b) {
        return a.index != b.index;
    }
    friend bool operator<(const TagIterator& a, const TagIterator& b) { return a.index < b.index; }
    friend bool operator>(const TagIterator& a, const TagIterator& b) { return a.index > b.index; }
    friend bool operator<=(const TagIterator& a, const TagIterator& b) {
        return a.index <= b.index;
    }
    friend bool operator>=(const TagIterator& a, const TagIterator& b) {
        return a.index >= b.index;
    }

private:
    // A single static tag means the references handed out stay valid after the iterator that
    // returned them is gone.
    static constexpr LeaveUnwritten tag{};
    difference_type index;
};

} // namespace

// The product is formed in 64 bits before the check, so it cannot overflow first; for example,
// 50000 x 50000 gives 2500000000, which is above 2147483647 and throws. A zero width or height
// gives an empty image.
ImageBuffer imageForOverwrite(int32_t width, int32_t height) {
    const int64_t count = int64_t{width} * int64_t{height};
    if (width < 0 || height < 0 || count > std::numeric_limits<int32_t>::max()) {
        throw std::length_error("imageForOverwrite: pixel count out of range");
    }
    ImageBuffer image;
    // The count has already passed the int32_t check, so the cast to ptrdiff_t keeps its value.
    image.pixels = PixelVector(TagIterator(0), TagIterator(static_cast<std::ptrdiff_t>(count)));
    image.width = width;
    image.height = height;
    return image;
}

} // namespace veldrin
