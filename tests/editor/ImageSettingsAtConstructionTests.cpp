/*
 * Checks how a processor applies the stored brightness and contrast to the shared background
 * image. A test first writes both values to the settings, then constructs a processor, which reads
 * them and adjusts the images in the store it shares with other processors. The expected picture
 * is computed from an unadjusted image with the same adjustment function. Settings must be written
 * before the processor exists, and an unadjusted image must be fetched before the adjusted one
 * replaces it or after a fresh load.
 */
#include "editor/images/SharedData.h"
#include "engine/processor/ZerfalSpheresProcessor.h"
#include "engine/settings/SettingsStore.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr auto background = (size_t) SharedData::backgroundSlot;

void storeImageSettings (double brightness, double contrast)
{
    // Clearing first leaves these two as the only stored values. The settings object is gone when
    // the function returns, so the processor reads what was saved.
    test::clearSettingsBase();
    SettingsStore settings;
    settings.loadProduct();
    settings.setProductDouble ("Brightness", brightness);
    settings.setProductDouble ("Contrast", contrast);
    ASSERT_TRUE (settings.saveProduct());
}
} // namespace

TEST (ImageSettingsAtConstruction, StoredValuesRebuildTheBackgroundInline)
{
    const struct
    {
        double brightness, contrast;
    } cases[] = { { 0.3, 0.0 }, { 0.0, -0.25 }, { 0.8, 0.1 } };

    for (const auto& c : cases)
    {
        storeImageSettings (c.brightness, c.contrast);

        const auto store = SharedData::getInstance();
        // A count of 1 proves that no earlier processor still holds the store, so its images start
        // out unadjusted in each case.
        ASSERT_EQ (store.use_count(), 1);
        const auto decoded = store->images[background];

        ZerfalSpheresProcessor processor;
        ASSERT_EQ (processor.sharedData, store);

        // Stored values are limited to -0.5 .. 0.5 before they reach the store.
        const auto expected = SharedData::adjustBrightnessContrast (decoded,
                                                                    (float) juce::jlimit (-0.5, 0.5, c.brightness),
                                                                    (float) juce::jlimit (-0.5, 0.5, c.contrast));
        const auto& rebuilt = processor.sharedData->images[background];
        // Comparing juce::Image objects compares the pixel data they refer to, not the colours:
        // the background has to be a new image. The 0.8 case is compared with an adjustment by
        // 0.5.
        EXPECT_NE (rebuilt, decoded);

        for (int y = 0; y < rebuilt.getHeight(); y += 113)
            for (int x = 0; x < rebuilt.getWidth(); x += 71)
                ASSERT_EQ (rebuilt.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << ", " << y;
    }
}

// A host's scan makes a processor only to read its description: it decodes
// no image, and the stored adjustment still shows once an editor reads them.
TEST (ImageSettingsAtConstruction, NothingIsDecodedUntilTheImagesAreRead)
{
    storeImageSettings (0.3, -0.2);

    ZerfalSpheresProcessor processor;
    ASSERT_EQ (processor.sharedData.use_count(), 1);
    EXPECT_FALSE (processor.sharedData->images.isBuilt());

    // This first read triggers the decoding, and the stored adjustment is already in the result.
    const auto adjusted = processor.sharedData->images[background];
    EXPECT_TRUE (processor.sharedData->images.isBuilt());

    // Loads the images afresh, which gives an unadjusted background to compute the expected
    // picture from. The adjusted one stays alive through its own handle.
    processor.sharedData->loadImages();
    const auto expected = SharedData::adjustBrightnessContrast (processor.sharedData->images[background], 0.3f, -0.2f);

    for (int y = 0; y < adjusted.getHeight(); y += 113)
        for (int x = 0; x < adjusted.getWidth(); x += 71)
            ASSERT_EQ (adjusted.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << ", " << y;
}

TEST (ImageSettingsAtConstruction, NeutralValuesLeaveTheStoreAlone)
{
    storeImageSettings (0.0, 0.0);

    const auto store = SharedData::getInstance();
    const auto decoded = store->images[background];

    ZerfalSpheresProcessor processor;
    EXPECT_EQ (processor.sharedData, store);
    // Equal handles mean the very same pixel data, so not even an identical copy was made.
    EXPECT_EQ (processor.sharedData->images[background], decoded);
    EXPECT_NE (processor.lookAndFeel, nullptr);
}

TEST (ImageSettingsAtConstruction, ProcessorsShareTheStoreUntilTheLastGoes)
{
    test::clearSettingsBase();

    // A weak pointer watches the store without keeping it alive, so only the two processors decide
    // when it goes.
    std::weak_ptr<SharedData> shared;
    {
        auto first = std::make_unique<ZerfalSpheresProcessor>();
        ZerfalSpheresProcessor second;
        EXPECT_EQ (first->sharedData, second.sharedData);
        shared = second.sharedData;

        first.reset();
        EXPECT_FALSE (shared.expired());
    }

    EXPECT_TRUE (shared.expired());
}

// Some hosts build the processor on a thread of their own, and may wait for
// that thread on the message thread: the rebuilt images reach the message
// thread without waiting for it.
TEST (ImageSettingsAtConstruction, AProcessorBuiltOffTheMessageThreadHandsItsImagesOver)
{
    storeImageSettings (0.3, 0.0);

    const auto store = SharedData::getInstance();
    const auto decoded = store->images[background];

    std::unique_ptr<ZerfalSpheresProcessor> processor;
    std::thread builder ([&]
                         { processor = std::make_unique<ZerfalSpheresProcessor>(); });

    // The message thread waits without dispatching: waiting for the
    // message-manager lock here would never end.
    builder.join();
    ASSERT_NE (processor, nullptr);

    // The images arrive through the message queue, so they can appear only once this thread
    // dispatches again.
    EXPECT_TRUE (test::pumpMessagesUntil ([&]
                                          { return store->images[background] != decoded; },
                                          30000));
    const auto expected = SharedData::adjustBrightnessContrast (decoded, 0.3f, 0.0f);
    EXPECT_EQ (store->images[background].getPixelAt (400, 300), expected.getPixelAt (400, 300));
}
