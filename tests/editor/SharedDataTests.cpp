/*
 * Exercises the shared image store: its lifetime, the decoded slots, the brightness and contrast
 * arithmetic, and the two ways to ask for a rebuild. Each store test starts from freshStore(), so
 * no images or queued work carry over from one to the next. A request without a recipient finishes
 * on the calling thread. One with a recipient runs on the store's own thread and publishes only
 * once the message thread lets it lock, so these tests must pump messages before they look at a
 * CompletionRecord.
 */
#include "editor/images/SharedData.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
constexpr auto background = (size_t) SharedData::backgroundSlot;

// A store nobody else holds: freshly decoded from the embedded PNGs.
std::shared_ptr<SharedData> freshStore()
{
    // A count of 1 also shows that getInstance() keeps no owning reference of its own. The check
    // is an EXPECT because GoogleTest's ASSERT macros return without a value and so cannot be used
    // in a function that returns one.
    auto store = SharedData::getInstance();
    EXPECT_EQ (store.use_count(), 1) << "an earlier test still holds the store";
    return store;
}

// Compares size, format and then the bytes of each row. Both images must be valid, since
// BitmapData needs real pixel data behind it.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // The formats must match because the byte count below comes from `a` alone, and RGB and ARGB
    // pixels can differ in size.
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);

    // Rows are compared one at a time, over width * pixelStride bytes, because lines may be padded
    // at the end and the padding is not part of the picture.
    for (int y = 0; y < da.height; ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (da.width * da.pixelStride)) != 0)
            return false;

    return true;
}

// A 4 x 3 image of one colour. It is created uncleared because clear() fills it straight
// afterwards.
juce::Image solid (juce::Image::PixelFormat format, juce::Colour colour)
{
    juce::Image image (format, 4, 3, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    return image;
}

// A short record of the background: a few pixels spread over it.
std::vector<juce::Colour> fingerprint (const juce::Image& image)
{
    // For the 960 x 920 background this takes 10 rows (y = 0 to 873) by 11 columns (x = 0 to 890),
    // 110 colours in all. That is cheap enough to collect inside a completion, while the message
    // thread is held up.
    std::vector<juce::Colour> pixels;

    for (int y = 0; y < image.getHeight(); y += 97)
        for (int x = 0; x < image.getWidth(); x += 89)
            pixels.push_back (image.getPixelAt (x, y));

    return pixels;
}

// Stands for whoever asked for the change. Only its lifetime matters here: a completion is tied to
// a component and must not run once that component is gone.
struct Recipient : public juce::Component
{
};

// Filled in by the completion on the store's thread and read by the test on the message thread,
// between or after pumps.
struct CompletionRecord
{
    // A count rather than a flag, so that a completion run twice is noticed.
    int calls = 0;
    bool onStoreThread = false;
    bool messageThreadLocked = false;
    std::vector<juce::Colour> backgroundSeen;
};

// The lambda refers to both arguments, so they must outlive any run of it. It deliberately holds
// no shared_ptr to the store: that would raise the use count, and store.reset() in the destruction
// test would no longer destroy it.
std::function<void()> recordingCompletion (CompletionRecord& record, SharedData& store)
{
    return [&record, &store]
    {
        ++record.calls;
        // The store is itself a juce::Thread, so its address can be compared with the current
        // thread.
        record.onStoreThread = juce::Thread::getCurrentThread() == &store;
        // This is also true on the message thread itself, so it proves that a lock was taken only
        // together with onStoreThread.
        record.messageThreadLocked = juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager();
        // Read from inside the completion, which shows that the new images were in place before it
        // was called.
        record.backgroundSeen = fingerprint (store.images[background]);
    };
}
} // namespace

//==============================================================================
TEST (SharedData, OneStorePerProcessRebuiltAfterTheLastHolderGoes)
{
    auto first = freshStore();
    auto second = SharedData::getInstance();
    EXPECT_EQ (first, second);
    EXPECT_EQ (first->getThreadName(), "Zerfal SpheresGraphicUpdate");

    // The Image handle shares ownership of the pixel data and keeps it alive after the store has
    // gone. Its address therefore cannot be reused, which makes the pointer comparison with the
    // third store's data meaningful.
    const auto oldBackground = first->images[background];
    // A weak_ptr watches the store without counting as a holder. It must expire with the second
    // reset, not with the first.
    const std::weak_ptr<SharedData> old = first;
    first.reset();
    EXPECT_FALSE (old.expired());
    second.reset();
    EXPECT_TRUE (old.expired());

    // A new store, decoded anew: same pixels, new pixel data.
    const auto third = SharedData::getInstance();
    EXPECT_EQ (third.use_count(), 1);
    EXPECT_NE (third->images[background].getPixelData(), oldBackground.getPixelData());
    EXPECT_TRUE (samePixels (third->images[background], oldBackground));
}

TEST (SharedData, SlotsHoldTheEmbeddedImages)
{
    const auto store = freshStore();

    // The knob images are tall strips whose heights are whole multiples of their widths: 132 * 129
    // = 17028, 94 * 129 = 12126, 40 * 129 = 5160 and 132 * 10 = 1320.
    const struct
    {
        int slot;
        int width, height;
    } table[] = {
        { SharedData::backgroundSlot, 960, 920 },
        { SharedData::sendButtonOffSlot, 158, 148 },
        { SharedData::sendButtonOnSlot, 158, 148 },
        { SharedData::largeKnobSlot, 132, 17028 },
        { SharedData::mediumKnobSlot, 94, 12126 },
        { SharedData::smallKnobSlot, 40, 5160 },
        { SharedData::spheresKnobSlot, 132, 1320 },
    };

    for (const auto& row : table)
    {
        const auto& image = store->images[(size_t) row.slot];
        EXPECT_EQ (image.getWidth(), row.width) << "slot " << row.slot;
        EXPECT_EQ (image.getHeight(), row.height) << "slot " << row.slot;
    }

    // Not every slot has a picture; slot 1 stays a null image.
    EXPECT_FALSE (store->images[1].isValid());

    for (const auto& pixel : fingerprint (store->images[background]))
        ASSERT_EQ (pixel.getAlpha(), 255) << "the background is opaque";
}

//==============================================================================
TEST (SharedData, BrightnessContrastFormula)
{
    // The expected values fit (in - 128) * F + 128 + 128 * brightness, clamped to 0..255 with the
    // fraction dropped. In the third row 72 * 1.16868 + 128 + 12.8 = 224.9, which gives 224;
    // adding the brightness before the contrast factor would give 227.
    const struct
    {
        float brightness, contrast;
        juce::uint8 in, out;
    } cases[] = {
        { 0.0f, 0.0f, 200, 200 },
        { 0.25f, 0.0f, 100, 132 }, // contrast 0: a shift by 128 * brightness
        { 0.1f, 0.2f, 200, 224 }, // F = 1.16868
        { 0.0f, -0.5f, 255, 213 },
        { 0.0f, 0.5f, 10, 0 }, // clamped below
        { 0.5f, 0.0f, 250, 255 }, // clamped above
        { -0.5f, 0.0f, 0, 0 },
        { 0.0f, 0.5f, 128, 128 }, // the pivot stays
        { -0.1f, 0.0f, 13, 0 }, // 12.2 below zero becomes 0
        { 0.0f, 0.2f, 100, 95 }, // 95.28, the fraction dropped
    };

    for (const auto& c : cases)
    {
        // RGB has no alpha, so no premultiplication rounds the values and exact comparison works.
        const auto source = solid (juce::Image::RGB, juce::Colour (c.in, c.in, c.in));
        const auto adjusted = SharedData::adjustBrightnessContrast (source, c.brightness, c.contrast);
        const auto pixel = adjusted.getPixelAt (2, 1);

        // The cast makes the message print a number; a uint8 would be streamed as a character.
        EXPECT_EQ (pixel.getRed(), c.out) << c.brightness << " / " << c.contrast << " on " << (int) c.in;
        EXPECT_EQ (pixel.getGreen(), c.out);
        EXPECT_EQ (pixel.getBlue(), c.out);
    }
}

TEST (SharedData, AdjustmentWorksOnEachChannelKeepsAlphaAndCopies)
{
    // Three different channels show that none leaks into another. The shift is 12.8, so 40 becomes
    // 52, 128 becomes 140, and 250 is clamped to 255.
    const auto source = solid (juce::Image::ARGB, juce::Colour ((juce::uint8) 40, 128, 250, (juce::uint8) 255));
    const auto adjusted = SharedData::adjustBrightnessContrast (source, 0.1f, 0.0f);

    EXPECT_EQ (adjusted.getPixelAt (0, 0), juce::Colour ((juce::uint8) 52, 140, 255, (juce::uint8) 255));
    EXPECT_EQ (source.getPixelAt (0, 0), juce::Colour ((juce::uint8) 40, 128, 250, (juce::uint8) 255));
    EXPECT_NE (adjusted.getPixelData(), source.getPixelData());

    // The shift applies to the colour itself, not to its premultiplied form: 100 + 64 = 164. Red
    // is stored as about 78 at alpha 200, and shifting that would read back as about 181, well
    // outside the tolerance of 4.
    const auto translucent = solid (juce::Image::ARGB, juce::Colour ((juce::uint8) 100, 100, 100, (juce::uint8) 200));
    const auto adjustedTranslucent = SharedData::adjustBrightnessContrast (translucent, 0.5f, 0.0f);
    EXPECT_EQ (adjustedTranslucent.getPixelAt (1, 1).getAlpha(), 200);
    EXPECT_NEAR (adjustedTranslucent.getPixelAt (1, 1).getRed(), 164, 4); // premultiplied storage rounds

    EXPECT_FALSE (SharedData::adjustBrightnessContrast ({}, 0.3f, 0.3f).isValid());
}

TEST (SharedData, InlineRequestRebuildsBeforeReturningAndNeutralValuesRestoreThePng)
{
    const auto store = freshStore();
    const auto decoded = store->images[background];
    // `decoded` shares its pixels with the store's image, while createCopy() duplicates them.
    // Comparing the two later reveals a rebuild that wrote into the shared pixels instead of
    // replacing the image.
    const auto decodedCopy = decoded.createCopy();
    const auto decodedKnob = store->images[SharedData::largeKnobSlot];

    store->setBrightnessContrast (0.3f, 0.2f);
    const auto adjusted = store->images[background];
    EXPECT_TRUE (samePixels (adjusted, SharedData::adjustBrightnessContrast (decoded, 0.3f, 0.2f)));
    EXPECT_FALSE (samePixels (adjusted, decoded));
    EXPECT_TRUE (samePixels (store->images[SharedData::largeKnobSlot], decodedKnob));

    // Handles handed out before stay as they were.
    EXPECT_TRUE (samePixels (decoded, decodedCopy));

    // A second adjustment starts from the PNG again rather than compounding.
    store->setBrightnessContrast (0.3f, 0.2f);
    EXPECT_TRUE (samePixels (store->images[background], adjusted));

    store->setBrightnessContrast (0.0f, 0.0f);
    EXPECT_TRUE (samePixels (store->images[background], decoded));
}

//==============================================================================
TEST (SharedData, JobWithCompletionRunsOnTheStoreThreadAndPublishesUnderTheMessageLock)
{
    const auto store = freshStore();
    const auto decoded = store->images[background];
    // Worked out beforehand with the same static function, so the test depends on the job's
    // threading and not on the formula.
    const auto expected = fingerprint (SharedData::adjustBrightnessContrast (decoded, -0.2f, 0.3f));

    Recipient recipient;
    CompletionRecord record;
    store->setBrightnessContrast (-0.2f, 0.3f, recipient, recordingCompletion (record, *store));

    // The job cannot publish while this, the message thread, does not let it lock.
    juce::Thread::sleep (100);
    // juce::Image's == compares the shared pixel data and not the colours, so this checks that the
    // slot still holds the very same image.
    EXPECT_EQ (store->images[background], decoded);
    EXPECT_EQ (record.calls, 0);

    // Pumping is what lets the store thread obtain the message lock; without it the job would wait
    // and the count would stay 0.
    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return record.calls > 0; },
                                          20000));
    EXPECT_EQ (record.calls, 1);
    EXPECT_TRUE (record.onStoreThread);
    EXPECT_TRUE (record.messageThreadLocked);
    EXPECT_EQ (record.backgroundSeen, expected);
    EXPECT_EQ (fingerprint (store->images[background]), expected);
}

TEST (SharedData, RequestsDuringAJobQueueAndTheLatestValuesWin)
{
    // 0 ms: the second request may join the first before it starts; 300 ms: the
    // first job is running (waiting for the message thread) when the second comes.
    for (const auto gapMilliseconds : { 0, 300 })
    {
        // Each round gets its own store, so the second does not begin with the first one's
        // adjusted background.
        const auto store = freshStore();
        const auto decoded = store->images[background];
        const auto brighter = fingerprint (SharedData::adjustBrightnessContrast (decoded, 0.4f, 0.0f));
        const auto darker = fingerprint (SharedData::adjustBrightnessContrast (decoded, -0.4f, 0.0f));

        Recipient recipient;
        CompletionRecord first, second;
        store->setBrightnessContrast (0.4f, 0.0f, recipient, recordingCompletion (first, *store));
        // Sleeping dispatches no messages, so even after 300 ms the first job has not been able to
        // publish.
        juce::Thread::sleep (gapMilliseconds);
        store->setBrightnessContrast (-0.4f, 0.0f, recipient, recordingCompletion (second, *store));

        ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                              { return second.calls > 0; },
                                              20000))
            << gapMilliseconds;
        // Leaves time for a surplus completion to show up before the counts are checked.
        test::pumpMessages (50);

        // Both completions must run exactly once, even if the two requests were served by a single
        // job.
        EXPECT_EQ (first.calls, 1) << gapMilliseconds;
        EXPECT_EQ (second.calls, 1) << gapMilliseconds;
        EXPECT_EQ (second.backgroundSeen, darker) << gapMilliseconds;
        EXPECT_EQ (fingerprint (store->images[background]), darker) << gapMilliseconds;

        if (gapMilliseconds > 0)
            EXPECT_EQ (first.backgroundSeen, brighter) << "the running job kept its own values";
        else
            EXPECT_TRUE (first.backgroundSeen == brighter || first.backgroundSeen == darker);
    }
}

TEST (SharedData, InlineRequestAfterAQueuedJobKeepsItsNewerImages)
{
    const auto store = freshStore();
    const auto decoded = store->images[background];

    Recipient recipient;
    CompletionRecord record;
    store->setBrightnessContrast (0.4f, 0.0f, recipient, recordingCompletion (record, *store));
    // No messages are pumped between the two calls, so this inline rebuild is done before the
    // queued job can publish. The job must still run its completion, yet leave the newer, neutral
    // images alone.
    store->setBrightnessContrast (0.0f, 0.0f);

    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return record.calls > 0; },
                                          20000));
    EXPECT_TRUE (samePixels (store->images[background], decoded));
}

//==============================================================================
TEST (SharedData, CompletionNeverReachesADeletedRecipient)
{
    const auto store = freshStore();

    auto doomed = std::make_unique<Recipient>();
    CompletionRecord forDoomed, forLive;
    store->setBrightnessContrast (0.2f, 0.0f, *doomed, recordingCompletion (forDoomed, *store));
    // The recipient goes while its request is still pending, since nothing has been pumped yet.
    doomed.reset();

    Recipient live;
    // This later request marks the end of the wait: once its completion has run, the earlier
    // request has had its chance too.
    store->setBrightnessContrast (0.3f, 0.0f, live, recordingCompletion (forLive, *store));

    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return forLive.calls > 0; },
                                          20000));
    test::pumpMessages (50);
    EXPECT_EQ (forDoomed.calls, 0);
}

TEST (SharedData, DestroyingTheStoreDuringAJobReturnsAndSkipsTheCompletion)
{
    // The message thread destroys the store while the job is still decoding or
    // already waiting to lock the message thread; neither may hang.
    for (const auto delayMilliseconds : { 0, 30, 400 })
    {
        auto store = freshStore();
        Recipient recipient;
        CompletionRecord record;
        store->setBrightnessContrast (0.4f, 0.1f, recipient, recordingCompletion (record, *store));
        juce::Thread::sleep (delayMilliseconds);

        // Drops the only reference, so the destructor runs here on the message thread. The job may
        // be waiting for a lock that this thread will not grant, so it has to give up the wait for
        // the destructor to return.
        store.reset();

        // Gives any message left behind by the job the chance to arrive, so that a count of 0
        // means something.
        test::pumpMessages (100);
        EXPECT_EQ (record.calls, 0) << delayMilliseconds;
    }
}
