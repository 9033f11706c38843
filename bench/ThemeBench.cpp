// What opening an editor pays for its themes: each builds its own chain, and every hardware theme
// makes its typefaces from the embedded font data (with a new legacy parent making its own).

#include "ui/themes/vintor/MonospacedTypeface.h"
#include "ui/themes/vintor/hardware/MenuBarTheme.h"
#include "ui/themes/vintor/hardware/Theme.h"
#include "ui/themes/vintor/hardware/TooltipTheme.h"
#include "ui/themes/vintor/lcd/OverlayTheme.h"
#include "ui/themes/vintor/lcd/Theme.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    using namespace orbo::ui::themes::vintor;

    void BM_MonospacedTypeface (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juceLibrary;
        for (auto _ : state)
            benchmark::DoNotOptimize (makeMonospacedTypeface (9.0f, orbo::ui::TextCase::Upper));
    }
    BENCHMARK (BM_MonospacedTypeface)->Unit (benchmark::kMicrosecond);

    void BM_HardwareTheme (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juceLibrary;
        for (auto _ : state)
            orbo::ui::theme_system::Theme::Ptr theme = new hardware::Theme();
    }
    BENCHMARK (BM_HardwareTheme)->Unit (benchmark::kMicrosecond);

    /** The chains one editor builds: the default hardware theme, tooltip, menu bar, LCD screen
        and its overlay. */
    void BM_EditorThemeChains (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juceLibrary;
        for (auto _ : state)
        {
            orbo::ui::theme_system::Theme::Ptr themes[] = { new hardware::Theme(), new hardware::TooltipTheme(),
                                                            new hardware::MenuBarTheme(), new lcd::Theme(), new lcd::OverlayTheme() };
            benchmark::DoNotOptimize (themes);
        }
    }
    BENCHMARK (BM_EditorThemeChains)->Unit (benchmark::kMillisecond);
}
