// Highway kernels, compiled once per target that Highway supports here (foreach_target), so that
// each target's code can be measured; Highway's own dynamic dispatch picks the best at run time.
// Highway 1.0.3 has no exp2 and no tan: exp2 x is Exp (x ln 2), tan is Sin / Cos.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "maths/Highway.cpp"
#include <hwy/foreach_target.h>

#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

#include "maths/VectorMaths.h"

HWY_BEFORE_NAMESPACE();
namespace orbo::bench::maths::HWY_NAMESPACE
{
    namespace hn = hwy::HWY_NAMESPACE;

    template <typename T, typename Op>
    void apply (const T* in, T* out, size_t n, Op op)
    {
        const hn::ScalableTag<T> d;
        for (size_t i = 0; i < n; i += hn::Lanes (d))
            hn::StoreU (op (d, hn::LoadU (d, in + i)), d, out + i);
    }

    template <typename T>
    void exp2Kernel (const T* in, T* out, size_t n)
    {
        apply (in, out, n, [] (auto d, auto x) { return hn::Exp (d, hn::Mul (x, hn::Set (d, (T) 0.693147180559945309417))); });
    }

    template <typename T>
    void logKernel (const T* in, T* out, size_t n)
    {
        apply (in, out, n, [] (auto d, auto x) { return hn::Log (d, x); });
    }

    template <typename T>
    void tanKernel (const T* in, T* out, size_t n)
    {
        apply (in, out, n, [] (auto d, auto x) { return hn::Div (hn::Sin (d, x), hn::Cos (d, x)); });
    }

    template <typename T>
    void sinKernel (const T* in, T* out, size_t n)
    {
        apply (in, out, n, [] (auto d, auto x) { return hn::Sin (d, x); });
    }

    Candidate candidate()
    {
        Candidate c;
        c.name = std::string ("highway-") + hwy::TargetName (HWY_TARGET);
        c.floats[0] = exp2Kernel<float>;
        c.floats[1] = logKernel<float>;
        c.floats[2] = tanKernel<float>;
        c.floats[3] = sinKernel<float>;
        c.doubles[0] = exp2Kernel<double>;
        c.doubles[1] = logKernel<double>;
        c.doubles[2] = tanKernel<double>;
        c.doubles[3] = sinKernel<double>;
        return c;
    }
}
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace orbo::bench::maths
{
    HWY_EXPORT (candidate);

    std::vector<Candidate> highwayCandidates()
    {
        // Every compiled target the processor supports, best first as Highway's table orders them.
        std::vector<Candidate> candidates;
        const auto supported = hwy::SupportedTargets();
        for (const auto target : hwy::SupportedAndGeneratedTargets())
            if ((supported & target) != 0)
            {
                hwy::SetSupportedTargetsForTest (target);
                candidates.push_back (HWY_DYNAMIC_DISPATCH (candidate)());
            }
        hwy::SetSupportedTargetsForTest (0);
        return candidates;
    }
}
#endif
