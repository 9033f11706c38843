#pragma once

#include "MessageLoop.h"
#include "core/DependencyManager.h"
#include "core/VintorPluginProcessor.h"

#include <gtest/gtest.h>

namespace orbo::test
{
    /** One plug-in instance as a host creates it, with its start-up work delivered, for tests of
        the editor's parts. */
    struct PluginFixture : ::testing::Test
    {
        PluginFixture() { runPendingMessages(); }
        ~PluginFixture() override { runPendingMessages(); }

        static void runPendingMessages() { orbo::test::runPendingMessages(); }

        /** Loads the preset at an index of the list and delivers the posted rebuilds. */
        void loadPreset (int index)
        {
            deps.presetManager.loadPresetAtIndex (index);
            runPendingMessages();
        }

        VintorPluginProcessor processor;
        vintor::DependencyManager& deps = processor.getDependencies();
    };
}
