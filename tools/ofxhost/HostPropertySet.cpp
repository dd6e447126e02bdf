// Property storage and the property suite's status rules.
#include "HostPropertySet.h"

#include <mutex>
#include <stdexcept>
#include <unordered_set>

namespace ofxhost {

namespace {

// Every live set, so that a stale or foreign handle answers kOfxStatErrBadHandle instead of
// being dereferenced.
struct Registry {
    // The mutex serializes every insert, erase and membership test on the live set, so enrolling,
    // withdrawing and handle lookups never touch the set at the same time.
    std::mutex mutex;
    std::unordered_set<const PropertySet*> live;
};

// A function-local static is built on first use, so the registry exists before any PropertySet
// enrolls, even one constructed during static initialization.
Registry& registry() {
    static Registry instance;
    return instance;
}

void enroll(const PropertySet* set) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().live.insert(set);
}

void withdraw(const PropertySet* set) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().live.erase(set);
}

// Only the vector matching the property's type changes size; it is padded with 0, 0.0, empty
// strings or nulls, or truncated. The define functions use it to force a fixed dimension, and the
// suite setters use it to append or to take a new count.
void resize(Property& p, int n) {
    const auto size = static_cast<size_t>(n);
    switch (p.type) {
    case PropType::Int:
        p.ints.resize(size, 0);
        break;
    case PropType::Double:
        p.doubles.resize(size, 0.0);
        break;
    case PropType::String:
        p.strings.resize(size);
        break;
    case PropType::Pointer:
        p.pointers.resize(size, nullptr);
        break;
    }
}

} // namespace

// The dimension is the length of the vector that matches the type; the other three vectors are
// ignored. The final return only covers an enum value outside the four cases.
int Property::dimension() const {
    switch (type) {
    case PropType::Int:
        return static_cast<int>(ints.size());
    case PropType::Double:
        return static_cast<int>(doubles.size());
    case PropType::String:
        return static_cast<int>(strings.size());
    case PropType::Pointer:
        return static_cast<int>(pointers.size());
    }
    return 0;
}

PropertySet::PropertySet() {
    enroll(this);
}
PropertySet::~PropertySet() {
    withdraw(this);
}
// The copy takes the values and defaults but enrolls its own address, so it answers to a different
// handle from the original.
PropertySet::PropertySet(const PropertySet& other) : props(other.props), defaults(other.defaults) {
    enroll(this);
}
// Assignment copies contents only; both objects keep their own registry entries, so no handle
// changes.
PropertySet& PropertySet::operator=(const PropertySet& other) {
    props = other.props;
    defaults = other.defaults;
    return *this;
}

// The handle is the set's address. The const_cast is needed because the suite may write through
// the handle.
OfxPropertySetHandle PropertySet::handle() const {
    return reinterpret_cast<OfxPropertySetHandle>(const_cast<PropertySet*>(this));
}

// The pointer is only compared against the registry under the lock and never dereferenced here, so
// a stale or foreign handle yields null.
PropertySet* PropertySet::fromHandle(OfxPropertySetHandle handle) {
    auto* set = reinterpret_cast<PropertySet*>(handle);
    std::lock_guard<std::mutex> lock(registry().mutex);
    return registry().live.count(set) != 0 ? set : nullptr;
}

// With a fixed dimension the given values are padded or cut to fit: fixedDimension 2 with {5}
// stores {5, 0}, and with {1, 2, 3} stores {1, 2}. A dimension of 0 keeps the values as given. The
// same copy goes into defaults, which suiteReset restores, and defining an existing name replaces
// both.
void PropertySet::defineInt(const std::string& name, int fixedDimension, std::vector<int> values) {
    Property p;
    p.type = PropType::Int;
    p.fixedDimension = fixedDimension;
    p.ints = std::move(values);
    if (fixedDimension > 0)
        resize(p, fixedDimension);
    props[name] = p;
    defaults[name] = p;
}

// Same sizing and default rules as defineInt, for doubles.
void PropertySet::defineDouble(const std::string& name, int fixedDimension,
                               std::vector<double> values) {
    Property p;
    p.type = PropType::Double;
    p.fixedDimension = fixedDimension;
    p.doubles = std::move(values);
    if (fixedDimension > 0)
        resize(p, fixedDimension);
    props[name] = p;
    defaults[name] = p;
}

// Same sizing and default rules as defineInt, for strings.
void PropertySet::defineString(const std::string& name, int fixedDimension,
                               std::vector<std::string> values) {
    Property p;
    p.type = PropType::String;
    p.fixedDimension = fixedDimension;
    p.strings = std::move(values);
    if (fixedDimension > 0)
        resize(p, fixedDimension);
    props[name] = p;
    defaults[name] = p;
}

// Same sizing and default rules as defineInt, for pointers.
void PropertySet::definePointer(const std::string& name, int fixedDimension,
                                std::vector<void*> values) {
    Property p;
    p.type = PropType::Pointer;
    p.fixedDimension = fixedDimension;
    p.pointers = std::move(values);
    if (fixedDimension > 0)
        resize(p, fixedDimension);
    props[name] = p;
    defaults[name] = p;
}

// Removing the default as well keeps suiteReset from bringing the property back.
void PropertySet::remove(const std::string& name) {
    props.erase(name);
    defaults.erase(name);
}

bool PropertySet::has(const std::string& name) const {
    return props.count(name) != 0;
}

const Property* PropertySet::find(const std::string& name) const {
    const auto found = props.find(name);
    return found == props.end() ? nullptr : &found->second;
}

// Checks name, type and index together and throws std::out_of_range where the suite functions
// would return a status.
const Property& PropertySet::require(const std::string& name, PropType type, int index) const {
    const Property* p = find(name);
    if (p == nullptr || p->type != type || index < 0 || index >= p->dimension()) {
        throw std::out_of_range("test host: no such property value: " + name);
    }
    return *p;
}

// The non-const overload reuses the const checks; the cast is sound because this object is not
// const.
Property& PropertySet::require(const std::string& name, PropType type, int index) {
    return const_cast<Property&>(static_cast<const PropertySet*>(this)->require(name, type, index));
}

int PropertySet::getInt(const std::string& name, int index) const {
    return require(name, PropType::Int, index).ints[static_cast<size_t>(index)];
}
double PropertySet::getDouble(const std::string& name, int index) const {
    return require(name, PropType::Double, index).doubles[static_cast<size_t>(index)];
}
const std::string& PropertySet::getString(const std::string& name, int index) const {
    return require(name, PropType::String, index).strings[static_cast<size_t>(index)];
}
void* PropertySet::getPointer(const std::string& name, int index) const {
    return require(name, PropType::Pointer, index).pointers[static_cast<size_t>(index)];
}
// Returns a copy of the whole vector. No index is checked, so an empty variable property gives an
// empty vector.
std::vector<std::string> PropertySet::getStrings(const std::string& name) const {
    const Property* p = find(name);
    if (p == nullptr || p->type != PropType::String) {
        throw std::out_of_range("test host: no such string property: " + name);
    }
    return p->strings;
}

// Host-side writes may also append to a variable property, as the suite does.
void PropertySet::setInt(const std::string& name, int value, int index) {
    // Routing through suiteSet gives host writes the suite's rules: index dim appends to a
    // variable property, and any non-OK status becomes an exception.
    if (suiteSet(name.c_str(), PropType::Int, index, &value) != kOfxStatOK) {
        throw std::out_of_range("test host: cannot set " + name);
    }
}
void PropertySet::setDouble(const std::string& name, double value, int index) {
    if (suiteSet(name.c_str(), PropType::Double, index, &value) != kOfxStatOK) {
        throw std::out_of_range("test host: cannot set " + name);
    }
}
void PropertySet::setString(const std::string& name, const std::string& value, int index) {
    // suiteSet expects the address of a const char pointer, as the suite passes it. The text is
    // copied into the stored std::string before this returns.
    const char* text = value.c_str();
    if (suiteSet(name.c_str(), PropType::String, index, &text) != kOfxStatOK) {
        throw std::out_of_range("test host: cannot set " + name);
    }
}
void PropertySet::setPointer(const std::string& name, void* value, int index) {
    if (suiteSet(name.c_str(), PropType::Pointer, index, &value) != kOfxStatOK) {
        throw std::out_of_range("test host: cannot set " + name);
    }
}

// A null name, an undeclared name or a type mismatch gives kOfxStatErrUnknown. Index problems give
// kOfxStatErrBadIndex: with a variable property of dimension 2, index 2 appends and makes it 3,
// while index 3 is refused; a fixed dimension of 2 refuses index 2.
OfxStatus PropertySet::suiteSet(const char* name, PropType type, int index, const void* value) {
    if (name == nullptr)
        return kOfxStatErrUnknown;
    const auto found = props.find(name);
    if (found == props.end() || found->second.type != type)
        return kOfxStatErrUnknown;
    Property& p = found->second;
    const int dim = p.dimension();
    // Only variable properties append, and only at exactly one past the end.
    const bool append = p.fixedDimension == 0 && index == dim;
    if (index < 0 || (index >= dim && !append))
        return kOfxStatErrBadIndex;
    // The property grows before the write so that index is valid for the vector below.
    if (append)
        resize(p, dim + 1);
    const auto at = static_cast<size_t>(index);
    switch (type) {
    case PropType::Int:
        p.ints[at] = *static_cast<const int*>(value);
        break;
    case PropType::Double:
        p.doubles[at] = *static_cast<const double*>(value);
        break;
    case PropType::String: {
        const char* text = *static_cast<const char* const*>(value);
        if (text == nullptr)
            return kOfxStatErrValue;
        p.strings[at] = text;
        break;
    }
    case PropType::Pointer:
        p.pointers[at] = *static_cast<void* const*>(value);
        break;
    }
    return kOfxStatOK;
}

// A fixed property demands exactly its dimension: fixed 4 with count 3 gives kOfxStatErrBadIndex.
// A variable property is resized to count first, so count 0 empties it. The values array is read
// as count elements of the property's type.
OfxStatus PropertySet::suiteSetN(const char* name, PropType type, int count, const void* values) {
    if (name == nullptr)
        return kOfxStatErrUnknown;
    const auto found = props.find(name);
    if (found == props.end() || found->second.type != type)
        return kOfxStatErrUnknown;
    Property& p = found->second;
    if (count < 0 || (p.fixedDimension > 0 && count != p.fixedDimension)) {
        return kOfxStatErrBadIndex;
    }
    if (p.fixedDimension == 0)
        resize(p, count);
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<size_t>(i);
        switch (type) {
        case PropType::Int:
            p.ints[at] = static_cast<const int*>(values)[i];
            break;
        case PropType::Double:
            p.doubles[at] = static_cast<const double*>(values)[i];
            break;
        case PropType::String: {
            const char* text = static_cast<const char* const*>(values)[i];
            if (text == nullptr)
                return kOfxStatErrValue;
            p.strings[at] = text;
            break;
        }
        case PropType::Pointer:
            p.pointers[at] = static_cast<void* const*>(values)[i];
            break;
        }
    }
    return kOfxStatOK;
}

// Strings are handed out as pointers into the stored std::string. They stay valid only until that
// entry is changed, the property is removed or reset, or the set is destroyed.
OfxStatus PropertySet::suiteGet(const char* name, PropType type, int index, void* value) const {
    if (name == nullptr || value == nullptr)
        return kOfxStatErrUnknown;
    const auto found = props.find(name);
    if (found == props.end() || found->second.type != type)
        return kOfxStatErrUnknown;
    const Property& p = found->second;
    if (index < 0 || index >= p.dimension())
        return kOfxStatErrBadIndex;
    const auto at = static_cast<size_t>(index);
    switch (type) {
    case PropType::Int:
        *static_cast<int*>(value) = p.ints[at];
        break;
    case PropType::Double:
        *static_cast<double*>(value) = p.doubles[at];
        break;
    case PropType::String:
        *static_cast<char**>(value) = const_cast<char*>(p.strings[at].c_str());
        break;
    case PropType::Pointer:
        *static_cast<void**>(value) = p.pointers[at];
        break;
    }
    return kOfxStatOK;
}

// count may be smaller than the dimension, in which case only the first count entries are read. A
// count past the dimension gives kOfxStatErrBadIndex.
OfxStatus PropertySet::suiteGetN(const char* name, PropType type, int count, void* values) const {
    if (name == nullptr)
        return kOfxStatErrUnknown;
    const auto found = props.find(name);
    if (found == props.end() || found->second.type != type)
        return kOfxStatErrUnknown;
    if (count < 0 || count > found->second.dimension())
        return kOfxStatErrBadIndex;
    for (int i = 0; i < count; ++i) {
        // The slot is found with the element type's stride. For doubles, element 2 lies 16 bytes
        // into the array.
        void* slot = nullptr;
        switch (type) {
        case PropType::Int:
            slot = static_cast<int*>(values) + i;
            break;
        case PropType::Double:
            slot = static_cast<double*>(values) + i;
            break;
        case PropType::String:
            slot = static_cast<char**>(values) + i;
            break;
        case PropType::Pointer:
            slot = static_cast<void**>(values) + i;
            break;
        }
        // The name and type checks were already passed above and i is below the dimension, so this
        // call's status is not consulted.
        suiteGet(name, type, i, slot);
    }
    return kOfxStatOK;
}

// Restores the value stored at definition, including its dimension. A name without a default gives
// kOfxStatErrUnknown.
OfxStatus PropertySet::suiteReset(const char* name) {
    if (name == nullptr)
        return kOfxStatErrUnknown;
    const auto found = defaults.find(name);
    if (found == defaults.end())
        return kOfxStatErrUnknown;
    props[name] = found->second;
    return kOfxStatOK;
}

// The dimension is reported whatever the property's type. Only a null argument or an undeclared
// name is refused.
OfxStatus PropertySet::suiteGetDimension(const char* name, int* count) const {
    if (name == nullptr || count == nullptr)
        return kOfxStatErrUnknown;
    const Property* p = find(name);
    if (p == nullptr)
        return kOfxStatErrUnknown;
    *count = p->dimension();
    return kOfxStatOK;
}

} // namespace ofxhost
