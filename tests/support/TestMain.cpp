/*
 * Runs the tests with X threads and environment variables set before JUCE starts, and deletes the
 * temporary files after it has shut down.
 */
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    test::prepareProcess();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    test::cleanUpProcess();
    return result;
}
