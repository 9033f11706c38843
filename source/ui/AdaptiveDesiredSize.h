#pragma once

namespace orbo::ui
{
    /** Sizes that depend on the other dimension, such as wrapped text. */
    class AdaptiveDesiredSize
    {
    public:
        virtual ~AdaptiveDesiredSize() = default;

        virtual float getHeightForWidth (float width) = 0;
        virtual float getWidthForHeight (float height) = 0;
    };
}
