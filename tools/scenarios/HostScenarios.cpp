/*
 * Runs a ZerfalSpheresProcessor through a table of named situations, one block per step, on the
 * same noise and with a play head that the scenarios can alter. Each table entry gives the channel
 * counts, a function that configures the host once and a function that takes a block index and
 * processes that block. The index alone decides what changes, so a sequence of steps can be
 * repeated exactly. prepareScenarioHost builds the host for an entry and leaves it ready for its
 * first step.
 */
#include "tools/scenarios/HostScenarios.h"

#include <random>

// The noise is as long as the oversize buffer, because process copies as many samples from it as
// the buffer holds: with blocks of 512 both have 2065. Members are initialised in declaration
// order, so channels must be declared ahead of the buffers it sizes.
ScenarioHost::ScenarioHost (int numInputs, int numOutputs, int samplesPerBlock)
    : processor (std::make_unique<ZerfalSpheresProcessor>()),
      channels (std::max (numInputs, numOutputs)),
      blockSize (samplesPerBlock),
      block (channels, samplesPerBlock),
      oversize (channels, samplesPerBlock * 4 + 17),
      noise (channels, samplesPerBlock * 4 + 17)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numInputs));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numOutputs));
    processor->setBusesLayout (layout);

    // The fixed seed gives every host the same noise, so runs can be compared.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> distribution (-0.5f, 0.5f);

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (channel, i, distribution (random));

    processor->setPlayHead (&playHead);
}

void ScenarioHost::fillBlock()
{
    for (int channel = 0; channel < channels; ++channel)
        block.copyFrom (channel, 0, noise, channel, 0, blockSize);
}

// Refills the buffer each time because processBlock overwrites it in place; otherwise one block's
// output would be the next one's input. The buffer may be no longer than the noise.
void ScenarioHost::process (juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < channels; ++channel)
        buffer.copyFrom (channel, 0, noise, channel, 0, buffer.getNumSamples());

    processor->processBlock (buffer, midi);
    playHead.timeInSamples += buffer.getNumSamples();
}

void ScenarioHost::process()
{
    process (block);
}

namespace
{
void processOnly (ScenarioHost& host, int)
{
    host.process();
}

void noOptions (ScenarioHost&) {}
} // namespace

const std::vector<HostScenario>& getHostScenarios()
{
    static const std::vector<HostScenario> all {
        { "steady", 2, 2, noOptions, processOnly },
        { plainGlidingScenario, 2, 2, noOptions, [] (ScenarioHost& host, int index)
          {
              // Every filter and delay glides: the synced time swaps between "1/4T" and "1/4".
              host.processor->filterCutoff->setValue (index % 2 == 0 ? 0.45f : 0.55f);
              host.processor->delayTime->setValue (index % 2 == 0 ? 0.3f : 0.45f);
              host.process();
          } },
        { "host automation on every parameter", 2, 2, noOptions, [] (ScenarioHost& host, int index)
          {
              const auto& parameters = host.processor->getParameters();

              // Values are tenths from 0.0 to 1.0: index 2 and parameter 5 give 29 % 11 = 7, so
              // 0.7. As 7 is not a multiple of 11, each parameter changes on every consecutive
              // block, and the pattern repeats after 11.
              for (int p = 0; p < parameters.size(); ++p)
                  parameters[p]->setValue ((float) ((index * 7 + p * 3) % 11) / 10.0f);

              host.process();
          } },
        { "sync toggles", 2, 2, noOptions, [] (ScenarioHost& host, int index)
          {
              // Switches every eight blocks: 0 to 7 run with the value at 0, 8 to 15 with it at 1.
              if (index % 8 == 0)
                  host.processor->delaySync->setValue ((index / 8) % 2 == 0 ? 0.0f : 1.0f);

              host.process();
          } },
        { "tempo changes", 2, 2, noOptions, [] (ScenarioHost& host, int index)
          {
              // Climbs by 5 bpm a block from 60 to 240, then drops straight back to 60.
              host.playHead.bpm = 60.0 + (double) (index % 37) * 5.0;
              host.process();
          } },
        { "transport start with clearing on", 2, 2, [] (ScenarioHost& host)
          { host.processor->clearStart = true; },
          [] (ScenarioHost& host, int index)
          {
              // Stopped for three blocks and playing for seven, so in every ten the transport
              // starts once, at indices 3, 13 and so on.
              host.playHead.playing = index % 10 >= 3;
              host.process();
          } },
        { "non-finite input", 2, 2, noOptions, [] (ScenarioHost& host, int index)
          {
              host.fillBlock();

              if (index % 5 == 0)
              {
                  // The modulo keeps the position inside the block for any index: with blocks of
                  // 512, index 5 puts the NaN at sample 5 of the first channel and the infinity at
                  // sample 15 of the second.
                  host.block.setSample (0, index % host.blockSize, std::numeric_limits<float>::quiet_NaN());
                  host.block.setSample (1, (index * 3) % host.blockSize, std::numeric_limits<float>::infinity());
              }

              // Calls the processor directly, since host.process() would first copy noise over the
              // values just planted.
              host.processor->processBlock (host.block, host.midi);
          } },
        { "Bypass Button clearing", 2, 2, [] (ScenarioHost& host)
          {
              host.processor->clearBypass = true;
              host.processor->delayEnable->setValue (0.0f); },
          [] (ScenarioHost& host, int index)
          {
              // Every change reruns the mapping, which then clears all ten lines.
              host.processor->filterCutoff->setValue ((float) (index % 2) * 0.1f + 0.4f);
              host.process();
          } },
        { "bypass fade", 2, 2, noOptions, [] (ScenarioHost& host, int index)
          {
              // Each state is held for 100 blocks, starting with 0 at index 0 and changing to 1 at
              // index 100.
              if (index % 100 == 0)
                  host.processor->bypass->setValue ((index / 100) % 2 == 0 ? 0.0f : 1.0f);

              host.process();
          } },
        { "host resets with Host Reset clearing", 2, 2, [] (ScenarioHost& host)
          { host.processor->clearReset = true; },
          [] (ScenarioHost& host, int index)
          {
              if (index % 10 == 0)
                  host.processor->reset();

              host.process();
          } },
        { "absurd tempo and back", 2, 2, noOptions, [] (ScenarioHost& host, int index)
          {
              // Ten blocks at each tempo. A quarter note at 1.0e-40 bpm would last 6e41 s, more
              // than a float can hold, so times derived from the tempo are pushed past any usable
              // range before it returns to 120.
              host.playHead.bpm = index % 20 < 10 ? 1.0e-40 : 120.0;
              host.process();
          } },
        { "mono in to stereo out", 1, 2, noOptions, processOnly },
        { "mono with stereo delays", 1, 1, [] (ScenarioHost& host)
          { host.processor->delayStereo->setValue (1.0f); },
          processOnly },
        { "oversize block", 2, 2, noOptions, [] (ScenarioHost& host, int)
          { host.process (host.oversize); } },
    };

    // The table is built on the first call and lives until the program ends, so references to its
    // entries stay valid.
    return all;
}

std::unique_ptr<ScenarioHost> prepareScenarioHost (const HostScenario& scenario, double sampleRate, int blockSize)
{
    auto host = std::make_unique<ScenarioHost> (scenario.numInputs, scenario.numOutputs, blockSize);
    host->playHead.sampleRate = sampleRate;
    // Set before configure runs, so a scenario can still override it. Configure in turn comes
    // before prepareToPlay, which therefore already sees the scenario's settings.
    host->processor->spheres->setValue (1.0f);
    scenario.configure (*host);
    host->processor->prepareToPlay (sampleRate, blockSize);
    return host;
}
