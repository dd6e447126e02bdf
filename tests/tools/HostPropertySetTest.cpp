// The test host's property sets answer the property suite as strictly as a reference host.
#include "HostPropertySet.h"

#include <gtest/gtest.h>

namespace {

using ofxhost::PropertySet;
using ofxhost::PropType;

TEST(HostPropertySet, TypesDimensionsAndNamesAreStrict) {
    PropertySet set;
    // "fixed" has dimension 2. "variable" is declared with dimension 0 and grows as it is written.
    set.defineInt("fixed", 2, {1, 2});
    set.defineString("variable", 0, {"a"});
    int i = 0;
    double d = 0;
    const char* text = "b";
    struct Case {
        const char* name;
        OfxStatus status;
    };
    // The brace list runs these calls in order, so the append at index 1 happens before the write
    // at index 3. That write is then a gap beyond the new size of 2.
    const Case cases[] = {
        {"int read in range", set.suiteGet("fixed", PropType::Int, 1, &i)},
        {"double read of an int property", set.suiteGet("fixed", PropType::Double, 0, &d)},
        {"read past a fixed dimension", set.suiteGet("fixed", PropType::Int, 2, &i)},
        {"write past a fixed dimension", set.suiteSet("fixed", PropType::Int, 2, &i)},
        {"negative index", set.suiteGet("fixed", PropType::Int, -1, &i)},
        {"unknown name", set.suiteGet("missing", PropType::Int, 0, &i)},
        {"append to a variable property", set.suiteSet("variable", PropType::String, 1, &text)},
        {"gap in a variable property", set.suiteSet("variable", PropType::String, 3, &text)},
        {"string write to an int property", set.suiteSet("fixed", PropType::String, 0, &text)},
    };
    // A double read of an int property gives ErrUnknown, so types are never converted. Indexes out
    // of range give ErrBadIndex.
    const OfxStatus expected[] = {kOfxStatOK,          kOfxStatErrUnknown,  kOfxStatErrBadIndex,
                                  kOfxStatErrBadIndex, kOfxStatErrBadIndex, kOfxStatErrUnknown,
                                  kOfxStatOK,          kOfxStatErrBadIndex, kOfxStatErrUnknown};
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].name);
        EXPECT_EQ(cases[k].status, expected[k]);
    }
    // Only the first read succeeded, giving index 1's value 2. The failed reads and writes left i
    // alone.
    EXPECT_EQ(i, 2);
    EXPECT_EQ(set.getStrings("variable"), (std::vector<std::string>{"a", "b"}));
}

TEST(HostPropertySet, SetNReplacesVariableAndFillsFixedDimensions) {
    PropertySet set;
    set.defineDouble("pair", 2, {0.0, 0.0});
    set.defineString("list", 0, {"x", "y", "z"});
    const double two[] = {1.5, 2.5};
    const double three[] = {1, 2, 3};
    // A count up to the fixed dimension fills it. A count of 3 is refused.
    EXPECT_EQ(set.suiteSetN("pair", PropType::Double, 2, two), kOfxStatOK);
    EXPECT_EQ(set.suiteSetN("pair", PropType::Double, 3, three), kOfxStatErrBadIndex);
    // Index 1 still holds 2.5 and not three[1], so the refused write changed nothing there.
    EXPECT_EQ(set.getDouble("pair", 1), 2.5);
    const char* one[] = {"only"};
    // On a variable property setN replaces the whole list, so three values become one.
    EXPECT_EQ(set.suiteSetN("list", PropType::String, 1, one), kOfxStatOK);
    EXPECT_EQ(set.getStrings("list"), std::vector<std::string>{"only"});
    double out[2] = {};
    EXPECT_EQ(set.suiteGetN("pair", PropType::Double, 2, out), kOfxStatOK);
    EXPECT_EQ(out[0], 1.5);
    EXPECT_EQ(set.suiteGetN("pair", PropType::Double, 3, out), kOfxStatErrBadIndex);
}

TEST(HostPropertySet, ResetRestoresTheDeclaredValues) {
    PropertySet set;
    set.defineString("list", 0, {"x"});
    // Writing at index 1, the current size, appends "y".
    set.setString("list", "y", 1);
    EXPECT_EQ(set.suiteReset("list"), kOfxStatOK);
    EXPECT_EQ(set.getStrings("list"), std::vector<std::string>{"x"});
    EXPECT_EQ(set.suiteReset("missing"), kOfxStatErrUnknown);
}

TEST(HostPropertySet, HandlesOfDestroyedSetsAreNotLive) {
    OfxPropertySetHandle handle = nullptr;
    {
        PropertySet set;
        handle = set.handle();
        // fromHandle gives back only a set that is still alive. A handle left over after
        // destruction, or any other pointer, gives nullptr rather than a cast.
        EXPECT_EQ(PropertySet::fromHandle(handle), &set);
    }
    EXPECT_EQ(PropertySet::fromHandle(handle), nullptr);
    int local = 0;
    EXPECT_EQ(PropertySet::fromHandle(reinterpret_cast<OfxPropertySetHandle>(&local)), nullptr);
}

} // namespace
