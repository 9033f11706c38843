#pragma once

#include "MessageLoop.h"
#include "core/VintorPluginProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace orbo::test
{
    /** Waits until the processor's preset scan has ended and the messages it posted have run, so
        that its program list holds the user's presets. */
    inline void waitForPresetScan (VintorPluginProcessor& processor)
    {
        auto& packs = processor.getDependencies().presetManager.getOnDiskPacks();
        EXPECT_TRUE (runMessageLoopUntil ([&] { return ! packs.isScanPending(); }));
        runPendingMessages();
    }

    /** A new processor whose first preset scan has ended. */
    inline std::unique_ptr<VintorPluginProcessor> makeScannedProcessor()
    {
        auto processor = std::make_unique<VintorPluginProcessor>();
        waitForPresetScan (*processor);
        return processor;
    }
}
