#include <gtest/gtest.h>
#include "core/VintorPluginProcessor.h"

TEST (VintorPluginProcessor, IsNamedVintor)
{
    VintorPluginProcessor processor;
    EXPECT_EQ (processor.getName(), "Vintor");
}
