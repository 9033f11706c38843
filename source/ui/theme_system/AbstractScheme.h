#pragma once

namespace orbo::ui::theme_system
{
    /** Common base of every Scheme, so that schemes of different kind and value types can share
        one map; readers cast back to the exact Scheme type. */
    class AbstractScheme
    {
    public:
        virtual ~AbstractScheme() = default;
    };
}
