#pragma once

#include "ui/Typeface.h"

namespace orbo::ui::themes::vintor
{
    /** The product's monospaced lettering: Cascadia Code from the embedded font data, at a height
        in points, with the given case and no offsets. */
    Typeface makeMonospacedTypeface (float pointHeight, TextCase textCase);
}
