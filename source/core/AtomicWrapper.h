#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

namespace orbo
{

/** A value kept in a `std::atomic` that otherwise behaves like the plain value, so that a
    `juce::CachedValue` can hold it: the message thread updates the cached value from its tree,
    and another thread (the audio thread) reads it with one atomic load and never sees a torn value.
    Copying and assigning are atomic loads and stores; nothing else is checked or added. */
template <typename Type>
class AtomicWrapper
{
public:
    AtomicWrapper() = default;
    AtomicWrapper (Type initialValue) noexcept : value (initialValue) {}
    AtomicWrapper (const AtomicWrapper& other) noexcept : value (other.get()) {}

    AtomicWrapper& operator= (const AtomicWrapper& other) noexcept { return *this = other.get(); }

    AtomicWrapper& operator= (Type newValue) noexcept
    {
        value.store (newValue);
        return *this;
    }

    Type get() const noexcept { return value.load(); }
    operator Type() const noexcept { return get(); }

private:
    std::atomic<Type> value { Type {} };
};

} // namespace orbo

namespace juce
{
/** Lets `juce::CachedValue<orbo::AtomicWrapper<T>>` read and write its property as a plain T. */
template <typename Type>
struct VariantConverter<orbo::AtomicWrapper<Type>>
{
    static orbo::AtomicWrapper<Type> fromVar (const var& v) { return static_cast<Type> (v); }
    static var toVar (const orbo::AtomicWrapper<Type>& wrapper) { return wrapper.get(); }
};
} // namespace juce
