#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined (__SSE2__)
 #include <emmintrin.h>
#elif defined (__aarch64__)
 #include <arm_neon.h>
#endif

/*  The synthesis' lane types: values of independent samples, channels or filters computed side by
    side. `Lanes<T, N>` holds N values of type T (float, double or a 32- or 64-bit integer) in one
    of GCC's and Clang's vector types, which the compiler maps onto the registers of the instruction
    set it builds for (SSE2, AVX or AVX-512 on x86-64, NEON on aarch64), or where the lanes are
    wider than the registers in several such vectors, one per register (detail::registerBytes).
    A kernel is written once against these types; `ORBO_ALSO_BUILT_FOR` (AlsoBuiltFor.h) is the one
    way to build it for wider instruction sets as well.

    The rules that keep every copy of a kernel giving the same bits:

    - Every operation here is one IEEE operation (or an exact one: a select, a sign, a bit
      pattern) on each lane alone, in the order the kernel writes it. No fused multiply-adds: the
      build contracts nothing (-ffp-contract=off) and nothing here fuses. A lane's value is what the
      same formula on a plain T gives, on every instruction set and at every lane count.
    - Every helper is forced inline, and lanes are passed by const reference, so no vector ever
      crosses a call. A function built for AVX and one built for SSE2 pass a 32-byte vector
      differently; inlined, no call is left where they could disagree. GCC's -Wpsabi reports a
      function that would pass a wide vector by value (a 32-byte-aligned Lanes included): it stays
      on, and a kernel heeds it.
    - A comparison gives a `LaneMask`: every bit of a lane set where it holds, clear elsewhere (and
      where either side is not a number).

    Only the types and helpers the kernels use are here; add what a kernel needs, with the same
    rules. */

/** Forces a lane helper inline (see above). */
#define ORBO_LANES_INLINE [[gnu::always_inline]] inline

namespace orbo::dsp::simd
{

namespace detail
{
    /** The signed integer of T's width: the lanes of a mask over T. */
    template <typename T>
    struct BitsOf
    {
        static_assert (sizeof (T) == 4 || sizeof (T) == 8, "lanes hold 32- or 64-bit values");
        using Type = std::conditional_t<sizeof (T) == 4, std::int32_t, std::int64_t>;
    };

    template <typename T, size_t N>
    struct VectorOf
    {
        static_assert (N >= 1 && (N & (N - 1)) == 0, "a lane count is a power of two");
        typedef T Type __attribute__ ((vector_size (sizeof (T) * N)));
    };

    /** The width of the registers that lanes wider than them are held in, one register after
        another (0: one vector of the compiler's, whatever its width). GCC keeps a vector wider
        than the registers of the instruction set it builds for in memory, moves it through
        general registers, and does its comparisons, selects, conversions and shuffles lane by
        lane. So lanes are held in registers of 16 bytes on aarch64 (NEON), and of 32 bytes on
        x86-64 with GCC: the registers of the AVX and AVX2 copies, which the AVX-512 copy works on
        as they are and the plain SSE2 one in halves. Clang splits a wide vector into the
        registers of each copy itself, and keeps 512-bit ones whole in the AVX-512 copy. */
   #if defined (__aarch64__)
    constexpr size_t registerBytes = 16;
   #elif defined (__x86_64__) && ! defined (__clang__)
    constexpr size_t registerBytes = 32;
   #else
    constexpr size_t registerBytes = 0;
   #endif

    /** Whether lanes of this many bytes are held, and worked on, register by register. */
    template <size_t bytes>
    constexpr bool byRegisters = registerBytes > 0 && bytes > registerBytes;

    /** N lanes of T held in registers of registerBytes: each operation is one per register. */
    template <typename T, size_t N>
    struct Registers
    {
        static constexpr size_t lanesPerRegister = registerBytes / sizeof (T);
        static constexpr size_t count = N / lanesPerRegister;
        using Register = typename VectorOf<T, lanesPerRegister>::Type;

        Register r[count];

        // Copied register by register: GCC copies a whole aggregate as one block, and a load of
        // another width than the stores before it waits for them to reach memory.
        Registers() = default;
        ORBO_LANES_INLINE Registers (const Registers& x) noexcept { *this = x; }
        ORBO_LANES_INLINE Registers& operator= (const Registers& x) noexcept
        {
            for (size_t i = 0; i < count; ++i)
                r[i] = x.r[i];
            return *this;
        }

        ORBO_LANES_INLINE T operator[] (size_t lane) const noexcept { return r[lane / lanesPerRegister][lane % lanesPerRegister]; }
        ORBO_LANES_INLINE void set (size_t lane, T x) noexcept { r[lane / lanesPerRegister][lane % lanesPerRegister] = x; }

        /** x in every lane. */
        ORBO_LANES_INLINE static Registers filled (T x) noexcept { return filled (x, std::make_index_sequence<lanesPerRegister>()); }

       #define ORBO_BY_REGISTERS(result, each) \
        { \
            Registers result; \
            for (size_t i = 0; i < count; ++i) \
                result.r[i] = each; \
            return result; \
        }
       #define ORBO_REGISTER_OPERATOR(op) \
        ORBO_LANES_INLINE friend Registers operator op (const Registers& a, const Registers& b) noexcept ORBO_BY_REGISTERS (x, a.r[i] op b.r[i]) \
        ORBO_LANES_INLINE friend Registers operator op (const Registers& a, T b) noexcept ORBO_BY_REGISTERS (x, a.r[i] op apart (b)) \
        ORBO_LANES_INLINE friend Registers operator op (T a, const Registers& b) noexcept ORBO_BY_REGISTERS (x, apart (a) op b.r[i])

        ORBO_REGISTER_OPERATOR (+)
        ORBO_REGISTER_OPERATOR (-)
        ORBO_REGISTER_OPERATOR (*)
        ORBO_REGISTER_OPERATOR (/)
        ORBO_REGISTER_OPERATOR (&)
        ORBO_REGISTER_OPERATOR (|)
        ORBO_REGISTER_OPERATOR (^)
        ORBO_LANES_INLINE friend Registers operator- (const Registers& a) noexcept ORBO_BY_REGISTERS (x, -a.r[i])
        ORBO_LANES_INLINE friend Registers operator~ (const Registers& a) noexcept ORBO_BY_REGISTERS (x, ~a.r[i])
        ORBO_LANES_INLINE friend Registers operator<< (const Registers& a, int bits) noexcept ORBO_BY_REGISTERS (x, a.r[i] << bits)
        ORBO_LANES_INLINE friend Registers operator>> (const Registers& a, int bits) noexcept ORBO_BY_REGISTERS (x, a.r[i] >> bits)

       #undef ORBO_REGISTER_OPERATOR
       #undef ORBO_BY_REGISTERS

    private:
        /** x as a value of its own for each register. In the plain SSE2 copy, whose registers
            are narrower than these, GCC 12 builds a vector of x that several registers'
            operations share in memory; one of each register's own it broadcasts in a register.
            (An empty barrier: no instruction, no change of value.) */
        ORBO_LANES_INLINE static T apart (T x) noexcept
        {
           #if defined (__x86_64__)
            asm ("" : "+x" (x));
           #endif
            return x;
        }

        template <size_t... I>
        ORBO_LANES_INLINE static Registers filled (T x, std::index_sequence<I...>) noexcept
        {
            Registers y;
            for (auto& part : y.r)
            {
                const auto own = apart (x);
                part = Register { ((void) I, own)... };
            }
            return y;
        }
    };

    /** How N lanes of T are held: one of the compiler's vectors, or registers. */
    template <typename T, size_t N>
    using Storage = std::conditional_t<byRegisters<sizeof (T) * N>, Registers<T, N>, typename VectorOf<T, N>::Type>;

    /** Lanes<T, N> or LaneMask<T, N> cut into `parts` equal parts. */
    template <typename X, size_t parts>
    struct PartOf;

    template <template <typename, size_t> class Kind, typename T, size_t N, size_t parts>
    struct PartOf<Kind<T, N>, parts>
    {
        using Type = Kind<T, N / parts>;
    };

    template <typename V>
    constexpr bool isRegisters = false;

    template <typename T, size_t N>
    constexpr bool isRegisters<Registers<T, N>> = true;

    /** The first or the second half of x (lanes or a mask): its own registers where it is held
        in registers. */
    template <size_t half, typename X>
    ORBO_LANES_INLINE typename PartOf<X, 2>::Type halfOf (const X& x) noexcept
    {
        typename PartOf<X, 2>::Type h;
        if constexpr (isRegisters<decltype (h.v)>)
        {
            for (size_t i = 0; i < h.v.count; ++i)
                h.v.r[i] = x.v.r[half * h.v.count + i];
        }
        else if constexpr (isRegisters<decltype (x.v)>)
        {
            h.v = x.v.r[half];
        }
        else
        {
            std::memcpy (&h.v, reinterpret_cast<const char*> (&x.v) + half * sizeof (h.v), sizeof (h.v));
        }
        return h;
    }

    /** low's lanes, then high's (lanes or masks): register by register, or one register made of
        two halves. */
    template <typename X, typename Half, size_t... I>
    ORBO_LANES_INLINE X joined (const Half& low, const Half& high, std::index_sequence<I...>) noexcept
    {
        X x;
        if constexpr (isRegisters<decltype (low.v)>)
        {
            for (size_t i = 0; i < low.v.count; ++i)
            {
                x.v.r[i] = low.v.r[i];
                x.v.r[low.v.count + i] = high.v.r[i];
            }
        }
        else if constexpr (isRegisters<decltype (x.v)>)
        {
            x.v.r[0] = low.v;
            x.v.r[1] = high.v;
        }
        else
        {
            x.v = (decltype (x.v)) __builtin_shufflevector (low.v, high.v, I...);
        }
        return x;
    }

    /** op on the arguments register by register (the widest of them cut into registers, the
        others into as many parts), the results put together. */
    template <typename Result, typename Op, typename... Args>
    ORBO_LANES_INLINE Result inRegisters (const Op& op, const Args&... args) noexcept
    {
        if constexpr (std::max ({ sizeof (Result), sizeof (Args)... }) <= registerBytes)
        {
            return op (args...);
        }
        else
        {
            using Half = typename PartOf<Result, 2>::Type;
            return joined<Result> (inRegisters<Half> (op, halfOf<0> (args)...), inRegisters<Half> (op, halfOf<1> (args)...),
                                   std::make_index_sequence<2 * Half::size>());
        }
    }

    enum class Comparison
    {
        equal, unequal, less, lessOrEqual, greater, greaterOrEqual
    };

    template <Comparison c>
    struct Compare
    {
        template <typename X>
        ORBO_LANES_INLINE auto operator() (const X& a, const X& b) const noexcept
        {
            if constexpr (c == Comparison::equal) return a == b;
            else if constexpr (c == Comparison::unequal) return a != b;
            else if constexpr (c == Comparison::less) return a < b;
            else if constexpr (c == Comparison::lessOrEqual) return a <= b;
            else if constexpr (c == Comparison::greater) return a > b;
            else return a >= b;
        }
    };
} // namespace detail

template <typename T>
using BitsOf = typename detail::BitsOf<T>::Type;

template <typename T, size_t N>
struct LaneMask;

/** N values of T side by side. */
template <typename T, size_t N>
struct Lanes
{
    using Value = T;
    using Mask = LaneMask<T, N>;
    static constexpr size_t size = N;
    /** Whether the lanes are wider than the registers, and held register by register. */
    static constexpr bool heldInRegisters = detail::byRegisters<sizeof (T) * N>;
    using Vector = detail::Storage<T, N>;

    Vector v {};

    Lanes() = default;
    ORBO_LANES_INLINE Lanes (const Vector& x) noexcept : v (x) {}
    /** x in every lane. */
    ORBO_LANES_INLINE Lanes (T x) noexcept : Lanes (broadcast (x, std::make_index_sequence<N>())) {}

    /** The lanes' values, in order. */
    template <typename... Values>
    ORBO_LANES_INLINE static Lanes of (Values... values) noexcept
    {
        static_assert (sizeof... (Values) == N, "one value per lane");
        if constexpr (heldInRegisters)
        {
            const T inOrder[] { (T) values... };
            return load (inOrder);
        }
        else
        {
            return Vector { (T) values... };
        }
    }

    /** 0, 1, ..., N - 1. */
    ORBO_LANES_INLINE static Lanes laneIndices() noexcept { return indices (std::make_index_sequence<N>()); }

    /** N consecutive values from p (no alignment needed). */
    ORBO_LANES_INLINE static Lanes load (const T* p) noexcept
    {
        Lanes x;
        if constexpr (heldInRegisters)
        {
            for (size_t i = 0; i < Vector::count; ++i)
                std::memcpy (&x.v.r[i], p + i * Vector::lanesPerRegister, sizeof (x.v.r[i]));
        }
        else
        {
            std::memcpy (&x.v, p, sizeof (x.v));
        }
        return x;
    }

    /** The first `count` lanes (up to N) from p, the others `fill`. */
    ORBO_LANES_INLINE static Lanes loadFirst (const T* p, size_t count, T fill = T()) noexcept
    {
        T values[N];
        for (size_t i = 0; i < N; ++i)
            values[i] = i < count ? p[i] : fill;
        return load (values);
    }

    ORBO_LANES_INLINE void store (T* p) const noexcept
    {
        if constexpr (heldInRegisters)
        {
            for (size_t i = 0; i < Vector::count; ++i)
                std::memcpy (p + i * Vector::lanesPerRegister, &v.r[i], sizeof (v.r[i]));
        }
        else
        {
            std::memcpy (p, &v, sizeof (v));
        }
    }

    /** The first `count` lanes (up to N) into p. */
    ORBO_LANES_INLINE void storeFirst (T* p, size_t count) const noexcept { std::memcpy (p, &v, count * sizeof (T)); }

    ORBO_LANES_INLINE T operator[] (size_t lane) const noexcept { return v[lane]; }
    ORBO_LANES_INLINE void set (size_t lane, T x) noexcept
    {
        if constexpr (heldInRegisters)
            v.set (lane, x);
        else
            v[lane] = x;
    }

    ORBO_LANES_INLINE friend Lanes operator+ (const Lanes& a, const Lanes& b) noexcept { return a.v + b.v; }
    ORBO_LANES_INLINE friend Lanes operator- (const Lanes& a, const Lanes& b) noexcept { return a.v - b.v; }
    ORBO_LANES_INLINE friend Lanes operator* (const Lanes& a, const Lanes& b) noexcept { return a.v * b.v; }
    ORBO_LANES_INLINE friend Lanes operator/ (const Lanes& a, const Lanes& b) noexcept { return a.v / b.v; }
    ORBO_LANES_INLINE friend Lanes operator- (const Lanes& a) noexcept { return -a.v; }

    /* A plain value on one side: the vector extension's own operation of a vector and a scalar,
       the same IEEE operation on each lane as with the value broadcast. The compiler then
       broadcasts it with one instruction, where GCC 12 builds the broadcasting constructor of wide
       lanes (256 and 512 bits) lane by lane inside a kernel. An exact match, these are preferred
       to the conversion to Lanes. */
    ORBO_LANES_INLINE friend Lanes operator+ (const Lanes& a, T b) noexcept { return a.v + b; }
    ORBO_LANES_INLINE friend Lanes operator+ (T a, const Lanes& b) noexcept { return a + b.v; }
    ORBO_LANES_INLINE friend Lanes operator- (const Lanes& a, T b) noexcept { return a.v - b; }
    ORBO_LANES_INLINE friend Lanes operator- (T a, const Lanes& b) noexcept { return a - b.v; }
    ORBO_LANES_INLINE friend Lanes operator* (const Lanes& a, T b) noexcept { return a.v * b; }
    ORBO_LANES_INLINE friend Lanes operator* (T a, const Lanes& b) noexcept { return a * b.v; }
    ORBO_LANES_INLINE friend Lanes operator/ (const Lanes& a, T b) noexcept { return a.v / b; }
    ORBO_LANES_INLINE friend Lanes operator/ (T a, const Lanes& b) noexcept { return a / b.v; }

    ORBO_LANES_INLINE Lanes& operator+= (const Lanes& b) noexcept { v = v + b.v; return *this; }
    ORBO_LANES_INLINE Lanes& operator-= (const Lanes& b) noexcept { v = v - b.v; return *this; }
    ORBO_LANES_INLINE Lanes& operator*= (const Lanes& b) noexcept { v = v * b.v; return *this; }

    // Integer lanes only.
    ORBO_LANES_INLINE friend Lanes operator& (const Lanes& a, const Lanes& b) noexcept { return a.v & b.v; }
    ORBO_LANES_INLINE friend Lanes operator| (const Lanes& a, const Lanes& b) noexcept { return a.v | b.v; }
    ORBO_LANES_INLINE friend Lanes operator^ (const Lanes& a, const Lanes& b) noexcept { return a.v ^ b.v; }
    ORBO_LANES_INLINE friend Lanes operator^ (const Lanes& a, T b) noexcept { return a.v ^ b; }
    ORBO_LANES_INLINE friend Lanes operator~ (const Lanes& a) noexcept { return ~a.v; }
    ORBO_LANES_INLINE friend Lanes operator<< (const Lanes& a, int bits) noexcept { return a.v << bits; }
    ORBO_LANES_INLINE friend Lanes operator>> (const Lanes& a, int bits) noexcept { return a.v >> bits; }

    ORBO_LANES_INLINE friend Mask operator== (const Lanes& a, const Lanes& b) noexcept { return compare<detail::Comparison::equal> (a, b); }
    ORBO_LANES_INLINE friend Mask operator!= (const Lanes& a, const Lanes& b) noexcept { return compare<detail::Comparison::unequal> (a, b); }
    ORBO_LANES_INLINE friend Mask operator< (const Lanes& a, const Lanes& b) noexcept { return compare<detail::Comparison::less> (a, b); }
    ORBO_LANES_INLINE friend Mask operator<= (const Lanes& a, const Lanes& b) noexcept { return compare<detail::Comparison::lessOrEqual> (a, b); }
    ORBO_LANES_INLINE friend Mask operator> (const Lanes& a, const Lanes& b) noexcept { return compare<detail::Comparison::greater> (a, b); }
    ORBO_LANES_INLINE friend Mask operator>= (const Lanes& a, const Lanes& b) noexcept { return compare<detail::Comparison::greaterOrEqual> (a, b); }

private:
    template <detail::Comparison c>
    ORBO_LANES_INLINE static Mask compare (const Lanes& a, const Lanes& b) noexcept
    {
        using detail::Comparison;
        if constexpr (detail::byRegisters<sizeof (Vector)>)
            return detail::inRegisters<Mask> (detail::Compare<c> {}, a, b);
        else if constexpr (c == Comparison::equal) return Mask::from (a.v == b.v);
        else if constexpr (c == Comparison::unequal) return Mask::from (a.v != b.v);
        else if constexpr (c == Comparison::less) return Mask::from (a.v < b.v);
        else if constexpr (c == Comparison::lessOrEqual) return Mask::from (a.v <= b.v);
        else if constexpr (c == Comparison::greater) return Mask::from (a.v > b.v);
        else return Mask::from (a.v >= b.v);
    }

    // (Helpers return Lanes, never a bare vector: see -Wpsabi above.)
    template <size_t... I>
    ORBO_LANES_INLINE static Lanes broadcast (T x, std::index_sequence<I...>) noexcept
    {
        if constexpr (heldInRegisters)
            return Vector::filled (x);
        else
            return Vector { ((void) I, x)... };
    }

    template <size_t... I>
    ORBO_LANES_INLINE static Lanes indices (std::index_sequence<I...>) noexcept { return of (I...); }
};

/** A lane mask: per lane, every bit set (true) or clear (false), as comparisons of Lanes<T, N>
    give it. */
template <typename T, size_t N>
struct LaneMask
{
    using Bits = Lanes<BitsOf<T>, N>;
    using Vector = typename Bits::Vector;
    static constexpr size_t size = N;

    Vector v {};

    LaneMask() = default;
    /** b in every lane. */
    ORBO_LANES_INLINE LaneMask (bool b) noexcept : v (Bits (b ? -1 : 0).v) {}

    /** A comparison's result (a vector of as many integers of T's width, of either signedness). */
    template <typename Comparison>
    ORBO_LANES_INLINE static LaneMask from (const Comparison& c) noexcept
    {
        LaneMask m;
        m.v = (Vector) c;
        return m;
    }

    /** Each lane as an integer: -1 where set, 0 where clear. */
    ORBO_LANES_INLINE Bits bits() const noexcept { return v; }

    ORBO_LANES_INLINE friend LaneMask operator& (const LaneMask& a, const LaneMask& b) noexcept { return from (a.v & b.v); }
    ORBO_LANES_INLINE friend LaneMask operator| (const LaneMask& a, const LaneMask& b) noexcept { return from (a.v | b.v); }
    ORBO_LANES_INLINE friend LaneMask operator^ (const LaneMask& a, const LaneMask& b) noexcept { return from (a.v ^ b.v); }
    ORBO_LANES_INLINE friend LaneMask operator~ (const LaneMask& a) noexcept { return from (~a.v); }

    /** ifTrue's lane where the mask is set, else ifFalse's: exactly those bits (a -0 or a NaN
        included). */
    ORBO_LANES_INLINE friend Lanes<T, N> select (const LaneMask& m, const Lanes<T, N>& ifTrue, const Lanes<T, N>& ifFalse) noexcept
    {
        // Bitwise, not the compilers' vector conditional, which tests each lane against zero first.
        using V = typename Lanes<T, N>::Vector;
        if constexpr (detail::byRegisters<sizeof (Vector)>)
            return detail::inRegisters<Lanes<T, N>> (Select {}, m, ifTrue, ifFalse);
        else
            return (V) (((Vector) ifTrue.v & m.v) | ((Vector) ifFalse.v & ~m.v));
    }

private:
    struct Select
    {
        template <typename M, typename X>
        ORBO_LANES_INLINE X operator() (const M& m, const X& ifTrue, const X& ifFalse) const noexcept { return select (m, ifTrue, ifFalse); }
    };
};

// Scalar twins, so that one formula can be written for a plain value and for lanes.
template <typename T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
ORBO_LANES_INLINE T select (bool mask, T ifTrue, T ifFalse) noexcept { return mask ? ifTrue : ifFalse; }
ORBO_LANES_INLINE bool allOf (bool mask) noexcept { return mask; }
ORBO_LANES_INLINE bool anyOf (bool mask) noexcept { return mask; }

namespace detail
{
    /** Whether every lane of a mask's bits is set (`every`), or any lane is: folded by halves down
        to 16 bytes, then read at once. */
    template <bool every, typename Bits, size_t N>
    ORBO_LANES_INLINE bool reduce (const Lanes<Bits, N>& m) noexcept;
} // namespace detail

/** Whether the mask is set in every lane, in any lane. */
template <typename T, size_t N>
ORBO_LANES_INLINE bool allOf (const LaneMask<T, N>& m) noexcept
{
    return detail::reduce<true> (m.bits());
}

template <typename T, size_t N>
ORBO_LANES_INLINE bool anyOf (const LaneMask<T, N>& m) noexcept
{
    return detail::reduce<false> (m.bits());
}

/** a where a < b, else b: the second operand where either is not a number (as x86's minps, and
    as std::min (b, a)). */
template <typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, N> min (const Lanes<T, N>& a, const Lanes<T, N>& b) noexcept { return select (a < b, a, b); }

/** a where a > b, else b: the second operand where either is not a number (as x86's maxps). */
template <typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, N> max (const Lanes<T, N>& a, const Lanes<T, N>& b) noexcept { return select (a > b, a, b); }

template <typename T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
ORBO_LANES_INLINE T min (T a, T b) noexcept { return a < b ? a : b; }
template <typename T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
ORBO_LANES_INLINE T max (T a, T b) noexcept { return a > b ? a : b; }
template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
ORBO_LANES_INLINE T abs (T x) noexcept { return std::fabs (x); }

/** Each lane's value converted to U as a static_cast converts one: floating point to integer
    truncates towards zero (a value out of U's range is undefined), double to float rounds to the
    nearest. */
template <typename U, typename T, size_t N>
ORBO_LANES_INLINE Lanes<U, N> convert (const Lanes<T, N>& x) noexcept;

namespace detail
{
    template <typename U>
    struct Convert
    {
        template <typename X>
        ORBO_LANES_INLINE auto operator() (const X& x) const noexcept { return convert<U> (x); }
    };
} // namespace detail

template <typename U, typename T, size_t N>
ORBO_LANES_INLINE Lanes<U, N> convert (const Lanes<T, N>& x) noexcept
{
    if constexpr (detail::byRegisters<N * std::max (sizeof (T), sizeof (U))>)
        return detail::inRegisters<Lanes<U, N>> (detail::Convert<U> {}, x);
    else
        return __builtin_convertvector (x.v, typename Lanes<U, N>::Vector);
}

/** A mask over lanes of another width (the same lanes set). */
template <typename U, typename T, size_t N>
ORBO_LANES_INLINE LaneMask<U, N> convert (const LaneMask<T, N>& m) noexcept
{
    if constexpr (detail::byRegisters<N * std::max (sizeof (T), sizeof (U))>)
        return detail::inRegisters<LaneMask<U, N>> (detail::Convert<U> {}, m);
    else
        return LaneMask<U, N>::from (__builtin_convertvector (m.v, typename LaneMask<U, N>::Vector));
}

/** The same bits read as lanes of U (as many as fill the same width). */
template <typename U, typename T, size_t N>
ORBO_LANES_INLINE Lanes<U, N * sizeof (T) / sizeof (U)> bitCast (const Lanes<T, N>& x) noexcept
{
    using Result = Lanes<U, N * sizeof (T) / sizeof (U)>;
    static_assert (sizeof (typename Result::Vector) == sizeof (x.v));
    if constexpr (Result::heldInRegisters)
    {
        Result y;
        for (size_t i = 0; i < Result::Vector::count; ++i)
            y.v.r[i] = (typename Result::Vector::Register) x.v.r[i];
        return y;
    }
    else
    {
        return (typename Result::Vector) x.v;
    }
}

/** |x| by clearing the sign bit (-0 gives +0; a NaN keeps its payload). */
template <typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, N> abs (const Lanes<T, N>& x) noexcept
{
    using Bits = Lanes<BitsOf<T>, N>;
    constexpr auto magnitude = (BitsOf<T>) ((std::make_unsigned_t<BitsOf<T>>) -1 >> 1);
    return bitCast<T> (bitCast<BitsOf<T>> (x) & Bits (magnitude));
}

namespace detail
{
    template <size_t... I>
    struct Picks
    {
    };

    /** Where one register's worth (K lanes) of a shuffle's result comes from: at most two
        registers' worth of its sources (first, second: indices over a's then b's), and which of
        their 2K lanes each lane takes. */
    template <size_t K>
    struct ChunkPlan
    {
        size_t first = 0, second = 0;
        size_t lanes[K] {};
        bool fits = true;
    };

    template <size_t K, size_t... I>
    constexpr ChunkPlan<K> chunkPlan (size_t chunk)
    {
        constexpr size_t picks[] = { I... };
        ChunkPlan<K> plan;
        size_t sources[2] {};
        size_t found = 0;
        for (size_t j = 0; j < K; ++j)
        {
            const auto source = picks[chunk * K + j] / K;
            size_t slot = 0;
            while (slot < found && sources[slot] != source)
                ++slot;
            if (slot == found)
            {
                if (found == 2)
                {
                    plan.fits = false;
                    return plan;
                }
                sources[found++] = source;
            }
            plan.lanes[j] = slot * K + picks[chunk * K + j] % K;
        }
        plan.first = sources[0];
        plan.second = found == 2 ? sources[1] : sources[0];
        return plan;
    }

    template <size_t K, size_t... I>
    constexpr bool everyChunkFits()
    {
        for (size_t chunk = 0; chunk < sizeof... (I) / K; ++chunk)
            if (! chunkPlan<K, I...> (chunk).fits)
                return false;
        return true;
    }

    /** Register `index` of x (K lanes): one of its own where it is held in registers, else x,
        which fills one. */
    template <size_t K, size_t index, typename T, size_t N>
    ORBO_LANES_INLINE Lanes<T, K> registerOf (const Lanes<T, N>& x) noexcept
    {
        if constexpr (Lanes<T, N>::heldInRegisters)
            return x.v.r[index];
        else
            return x;
    }

    template <size_t index, typename T, size_t N, size_t K>
    ORBO_LANES_INLINE void setRegister (Lanes<T, N>& x, const Lanes<T, K>& r) noexcept
    {
        if constexpr (Lanes<T, N>::heldInRegisters)
            x.v.r[index] = r.v;
        else
            x = r;
    }

    /** Register `index` of a's registers followed by b's. */
    template <size_t K, size_t index, typename T, size_t N>
    ORBO_LANES_INLINE Lanes<T, K> registerOf (const Lanes<T, N>& a, const Lanes<T, N>& b) noexcept
    {
        constexpr auto perSource = N / K;
        if constexpr (index < perSource)
            return registerOf<K, index> (a);
        else
            return registerOf<K, index - perSource> (b);
    }

    template <size_t chunk, size_t K, typename T, size_t N, size_t M, size_t... I, size_t... J>
    ORBO_LANES_INLINE void shuffleChunk (Lanes<T, M>& out, const Lanes<T, N>& a, const Lanes<T, N>& b, Picks<I...>,
                                         std::index_sequence<J...>) noexcept
    {
        constexpr auto plan = chunkPlan<K, I...> (chunk);
        const auto x = registerOf<K, plan.first> (a, b), y = registerOf<K, plan.second> (a, b);
        const Lanes<T, K> picked { (typename Lanes<T, K>::Vector) __builtin_shufflevector (x.v, y.v, plan.lanes[J]...) };
        setRegister<chunk> (out, picked);
    }

    /** A shuffle of lanes wider than the registers, register by register: where each register of
        the result draws on at most two registers of the sources, the compiler then keeps to
        register shuffles (GCC otherwise moves the lanes one by one). */
    template <size_t K, size_t... I, typename T, size_t N, size_t... C>
    ORBO_LANES_INLINE Lanes<T, sizeof... (I)> shuffleByRegisters (const Lanes<T, N>& a, const Lanes<T, N>& b, std::index_sequence<C...>) noexcept
    {
        Lanes<T, sizeof... (I)> out;
        (shuffleChunk<C, K> (out, a, b, Picks<I...> {}, std::make_index_sequence<K>()), ...);
        return out;
    }
} // namespace detail

/** The lanes picked by index from the 2N lanes of a then b (index N on is b's lane index - N). */
template <size_t... I, typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, sizeof... (I)> shuffle (const Lanes<T, N>& a, const Lanes<T, N>& b) noexcept
{
    using Result = Lanes<T, sizeof... (I)>;
    constexpr auto M = sizeof... (I);
    constexpr auto K = detail::registerBytes / sizeof (T);
    if constexpr (Lanes<T, N>::heldInRegisters || Result::heldInRegisters)
    {
        if constexpr (N % K == 0 && M % K == 0 && detail::everyChunkFits<K, I...>())
            return detail::shuffleByRegisters<K, I...> (a, b, std::make_index_sequence<M / K>());

        // Lanes drawn from more than two registers each: one by one.
        constexpr size_t picks[] { I... };
        Result out;
        for (size_t k = 0; k < M; ++k)
            out.set (k, picks[k] < N ? a[picks[k]] : b[picks[k] - N]);
        return out;
    }
    else
    {
        return (typename Result::Vector) __builtin_shufflevector (a.v, b.v, I...);
    }
}

/** The lanes picked by index from x. */
template <size_t... I, typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, sizeof... (I)> shuffle (const Lanes<T, N>& x) noexcept
{
    return shuffle<I...> (x, x);
}

namespace detail
{
    template <typename T, size_t N, size_t... I>
    ORBO_LANES_INLINE Lanes<T, 2 * N> concatenate (const Lanes<T, N>& low, const Lanes<T, N>& high, std::index_sequence<I...>) noexcept
    {
        return shuffle<I...> (low, high);
    }

    template <size_t offset, size_t step, typename T, size_t N, size_t... I>
    ORBO_LANES_INLINE Lanes<T, sizeof... (I)> pick (const Lanes<T, N>& a, const Lanes<T, N>& b, std::index_sequence<I...>) noexcept
    {
        return shuffle<(offset + step * I)...> (a, b);
    }

    template <size_t lane, typename T, size_t N, size_t... I>
    ORBO_LANES_INLINE Lanes<T, N> spread (const Lanes<T, N>& x, std::index_sequence<I...>) noexcept
    {
        return shuffle<((void) I, lane)...> (x);
    }
} // namespace detail

/** low's lanes, then high's. */
template <typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, 2 * N> concatenate (const Lanes<T, N>& low, const Lanes<T, N>& high) noexcept
{
    return detail::concatenate (low, high, std::make_index_sequence<2 * N>());
}

/** The first and the second half of the lanes. */
template <typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, N / 2> lowHalf (const Lanes<T, N>& x) noexcept
{
    return detail::pick<0, 1> (x, x, std::make_index_sequence<N / 2>());
}

template <typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, N / 2> highHalf (const Lanes<T, N>& x) noexcept
{
    return detail::pick<N / 2, 1> (x, x, std::make_index_sequence<N / 2>());
}

/** The even lanes of a then b (0, 2, 4, ...), and the odd ones: a pairwise interleaving undone. */
template <typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, N> evenLanes (const Lanes<T, N>& a, const Lanes<T, N>& b) noexcept
{
    return detail::pick<0, 2> (a, b, std::make_index_sequence<N>());
}

template <typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, N> oddLanes (const Lanes<T, N>& a, const Lanes<T, N>& b) noexcept
{
    return detail::pick<1, 2> (a, b, std::make_index_sequence<N>());
}

namespace detail
{
    template <bool every, typename Bits, size_t N>
    ORBO_LANES_INLINE bool reduce (const Lanes<Bits, N>& m) noexcept
    {
        if constexpr (sizeof (Bits) * N > 16)
        {
            const auto low = lowHalf (m), high = highHalf (m);
            return reduce<every> (every ? (low & high) : (low | high));
        }
        else
        {
           #if defined (__SSE2__)
            if constexpr (sizeof (Bits) * N == 16)
            {
                // The sign bit of each 32-bit part at once; a 64-bit lane sets both of its parts.
                const auto signs = _mm_movemask_ps ((__m128) m.v);
                return every ? signs == 0xf : signs != 0;
            }
           #elif defined (__aarch64__)
            if constexpr (sizeof (Bits) * N == 16)
            {
                const auto parts = (uint32x4_t) m.v;
                return every ? vminvq_u32 (parts) != 0 : vmaxvq_u32 (parts) != 0;
            }
           #endif
            auto folded = m[0];
            for (size_t i = 1; i < N; ++i)
                folded = every ? (folded & m[i]) : (folded | m[i]);
            return folded != 0;
        }
    }
} // namespace detail

/** Lane `lane` of x in every lane: a shuffle, which stays in registers (a broadcast of the lane
    read out GCC 12 builds lane by lane at 256 and 512 bits). */
template <size_t lane, typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, N> spreadLane (const Lanes<T, N>& x) noexcept
{
    static_assert (lane < N);
    return detail::spread<lane> (x, std::make_index_sequence<N>());
}

/** table[indices[k]] in lane k. */
template <typename T, typename Index, size_t N>
ORBO_LANES_INLINE Lanes<T, N> gather (const T* table, const Lanes<Index, N>& indices) noexcept
{
    Lanes<T, N> x;
    for (size_t k = 0; k < N; ++k)
        x.set (k, table[indices[k]]);
    return x;
}

} // namespace orbo::dsp::simd
