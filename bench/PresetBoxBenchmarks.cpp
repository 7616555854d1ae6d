// The preset box on a large tree, 20,000 presets in 100 folders: a full scan
// (at the first need, a refresh, a save, or a change of the tree) against a
// step when nothing changed, which only looks at the folders' times and the
// chosen file before it rebuilds the menu from what it scanned.

#include "editor/presets/ComboboxSubmenu.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace
{
constexpr int numFolders = 100;
constexpr int presetsPerFolder = 200;

/** The tree, made once in the benchmark's own settings folder (removed at
    the end), its folders' times an hour back so that a scan counts as settled. */
const juce::File& getLargeTree()
{
    static const juce::File root = []
    {
        const auto folder = juce::File (juce::SystemStats::getEnvironmentVariable ("VELTRASOND_SETTINGS_BASE", {})).getChildFile ("Large Preset Tree");
        const auto base = std::filesystem::path (folder.getFullPathName().toStdString());
        const auto aged = std::filesystem::file_time_type::clock::now() - std::chrono::hours (1);

        for (int f = 0; f < numFolders; ++f)
        {
            const auto sub = base / ("Folder " + std::to_string (f));
            std::filesystem::create_directories (sub);

            for (int p = 0; p < presetsPerFolder; ++p)
                std::ofstream (sub / ("Preset " + std::to_string (p) + ".vsp")) << "<ZerfalSpheres_SETTINGS/>";

            std::filesystem::last_write_time (sub, aged);
        }

        std::filesystem::last_write_time (base, aged);
        return folder;
    }();

    return root;
}

void scanLargeTree (benchmark::State& state)
{
    wendle::ComboboxSubmenu box;
    box.rootFolder = getLargeTree().getFullPathName();

    for (auto _ : state)
        box.refresh (false);

    state.counters["presets"] = (double) box.presetPaths.size();
}

void stepOnAnUnchangedLargeTree (benchmark::State& state)
{
    wendle::ComboboxSubmenu box;
    box.rootFolder = getLargeTree().getFullPathName();
    box.refresh (false);

    for (auto _ : state)
        box.selectNext();

    benchmark::DoNotOptimize (box.selectedItemId);
}
} // namespace

BENCHMARK (scanLargeTree)->Unit (benchmark::kMillisecond);
BENCHMARK (stepOnAnUnchangedLargeTree)->Unit (benchmark::kMillisecond);
