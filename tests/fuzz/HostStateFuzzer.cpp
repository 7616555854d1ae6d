// Host state: any blob a host hands back to setStateInformation.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The size is passed on as an int, which could not hold a larger value.
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    auto& processor = fuzz::getProcessor();
    processor.setStateInformation (data, (int) size);
    fuzz::checkParameters (processor);

    juce::MemoryBlock first, second;
    processor.getStateInformation (first);
    // The reference is the state the processor wrote itself, not the input, because a load may
    // drop or correct parts of arbitrary bytes.
    processor.setStateInformation (first.getData(), (int) first.getSize());
    fuzz::checkParameters (processor);
    processor.getStateInformation (second);
    fuzz::check (first == second, "state get, set, get gives the same bytes");

    fuzz::checkStoreStaysInsideTheRoot();
    return 0;
}
