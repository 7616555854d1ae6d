/*
 * Keeps one shared set of editor bitmaps and rebuilds the background when its brightness or
 * contrast changes. An inline request only marks the slots unbuilt, so the next read decodes them;
 * a request with a completion is queued for the thread, which builds, takes the message-manager
 * lock, publishes and calls back. Both kinds draw serials from one counter, and a result replaces
 * the slots only if its serial is higher than theirs. requestLock guards the queue and the
 * counter, images.lock the slots.
 */
#include "editor/images/SharedData.h"

#include "ZerfalResources.h"
#include "editor/images/EmbeddedArt.h"
#include "plugin/PluginIdentity.h"

namespace
{
struct EmbeddedImage
{
    SharedData::Slot slot;
    const char* data;
    int size;
};

const EmbeddedImage embeddedImages[] = {
    { SharedData::backgroundSlot, ZerfalResources::background_png, ZerfalResources::background_pngSize },
    { SharedData::sendButtonOffSlot, ZerfalResources::send_off_png, ZerfalResources::send_off_pngSize },
    { SharedData::sendButtonOnSlot, ZerfalResources::send_on_png, ZerfalResources::send_on_pngSize },
    { SharedData::largeKnobSlot, ZerfalResources::knob_large_png, ZerfalResources::knob_large_pngSize },
    { SharedData::mediumKnobSlot, ZerfalResources::knob_medium_png, ZerfalResources::knob_medium_pngSize },
    { SharedData::smallKnobSlot, ZerfalResources::knob_small_png, ZerfalResources::knob_small_pngSize },
    { SharedData::spheresKnobSlot, ZerfalResources::knob_spheres_png, ZerfalResources::knob_spheres_pngSize },
};

juce::uint8 adjustChannel (juce::uint8 value, float factor, float offset)
{
    auto adjusted = ((float) value - 128.0f) * factor + 128.0f + offset;

    // Written as a negation so that NaN, which compares false, also becomes 0 before the cast.
    // With factor 1 and offset 32, 200 gives 232, while 250 gives 282 and is cut to 255.
    if (! (adjusted > 0.0f))
        adjusted = 0.0f;

    return (juce::uint8) juce::jmin (adjusted, 255.0f);
}
} // namespace

SharedData::SharedData()
    : juce::Thread (juce::String (PluginIdentity::productName) + "GraphicUpdate")
{
}

SharedData::~SharedData()
{
    // Waits without a time limit: run() uses members that are destroyed once this body ends.
    stopThread (-1);
}

std::shared_ptr<SharedData> SharedData::getInstance()
{
    static juce::SpinLock lock;
    // Weak, so this pointer never keeps the store alive; the holders do.
    static std::weak_ptr<SharedData> instance;

    const juce::SpinLock::ScopedLockType scopedLock (lock);

    if (auto live = instance.lock())
        return live;

    // The lock is still held here, so two threads asking at once can't each make a store.
    std::shared_ptr<SharedData> created (new SharedData());
    instance = created;
    return created;
}

juce::Image SharedData::ImageSlots::operator[] (size_t slot) const
{
    const juce::ScopedLock scopedLock (lock);

    // Building under the lock makes a second reader wait for the finished slots instead of
    // decoding them again.
    if (! built)
    {
        slots = buildImages (brightness, contrast);
        built = true;
    }

    return slots[slot];
}

bool SharedData::ImageSlots::isBuilt() const
{
    const juce::ScopedLock scopedLock (lock);
    return built;
}

void SharedData::loadImages()
{
    auto decoded = decodeImages();
    const juce::ScopedLock scopedLock (images.lock);
    images.slots = std::move (decoded);
    images.built = true;
}

SharedData::Images SharedData::decodeImages()
{
    Images decoded;

    for (const auto& embedded : embeddedImages)
        decoded[(size_t) embedded.slot] = decodeEmbeddedImage (embedded.data, embedded.size);

    return decoded;
}

SharedData::Images SharedData::buildImages (float brightness, float contrast)
{
    // Always from the embedded PNGs, so adjustments never compound.
    auto built = decodeImages();

    if (brightness != 0.0f || contrast != 0.0f)
        built[backgroundSlot] = adjustBrightnessContrast (built[backgroundSlot], brightness, contrast);

    return built;
}

void SharedData::setBrightnessContrast (float brightness, float contrast)
{
    juce::uint64 serial = 0;

    {
        const juce::ScopedLock scopedLock (requestLock);
        serial = ++lastRequestSerial;
    }

    const juce::ScopedLock scopedLock (images.lock);

    // Two callers may reach this lock in the opposite order to their serials. If 6 was stored
    // first, 5 is dropped here.
    if (serial > images.serial)
    {
        images.brightness = brightness;
        images.contrast = contrast;
        images.serial = serial;
        images.built = false;
    }
}

void SharedData::publishImages (Images built, juce::uint64 serial)
{
    const juce::ScopedLock scopedLock (images.lock);

    if (serial > images.serial)
    {
        images.slots = std::move (built);
        images.built = true;
        images.serial = serial;
    }
}

void SharedData::setBrightnessContrast (float brightness,
                                        float contrast,
                                        juce::Component& recipient,
                                        std::function<void()> completion)
{
    {
        const juce::ScopedLock scopedLock (requestLock);
        pendingRequest.brightness = brightness;
        pendingRequest.contrast = contrast;
        pendingRequest.serial = ++lastRequestSerial;
        pendingRequest.completions.push_back ({ &recipient, std::move (completion) });
        hasPendingRequest = true;
    }

    // Starting does nothing when the thread already runs; notify() then ends its wait. A notify
    // that comes before the wait is remembered, so the request isn't missed.
    startThread (juce::Thread::Priority::normal);
    notify();
}

void SharedData::run()
{
    while (! threadShouldExit())
    {
        Request job;
        bool hasJob = false;

        {
            const juce::ScopedLock scopedLock (requestLock);
            // Swapping with an empty request clears the queue, so each completion is handed to one
            // job only.
            std::swap (job, pendingRequest);
            std::swap (hasJob, hasPendingRequest);
        }

        if (! hasJob)
        {
            wait (-1);
            continue;
        }

        // Decoding runs with no lock held, so new requests and slot reads aren't held up by it.
        auto built = buildImages (job.brightness, job.contrast);

        // Gives up when the store's destructor asks the thread to exit, which
        // it does on the message thread while waiting for this thread.
        const juce::MessageManagerLock messageThreadLock (this);

        if (! messageThreadLock.lockWasGained())
            return;

        publishImages (std::move (built), job.serial);

        // These run even when publishImages kept newer images, so every waiting recipient still
        // hears that its request is over.
        for (auto& completion : job.completions)
            if (completion.recipient != nullptr && completion.function != nullptr)
                completion.function();
    }
}

juce::Image SharedData::adjustBrightnessContrast (const juce::Image& source, float brightness, float contrast)
{
    if (! source.isValid())
        return {};

    // Image handles share their pixels, so without a real copy the source would change too.
    auto adjusted = source.createCopy();

    // Contrast 0 gives exactly 1 and leaves the channels alone; 0.5 gives (305 * 259) / (209 *
    // 255), about 1.48. The divisor stays positive only for contrast below 2.59.
    const auto factor = ((100.0f * contrast + 255.0f) * 259.0f) / ((259.0f - 100.0f * contrast) * 255.0f);
    const auto offset = 128.0f * brightness;

    const juce::Image::BitmapData pixels (adjusted, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto colour = pixels.getPixelColour (x, y);
            pixels.setPixelColour (x,
                                   y,
                                   juce::Colour (adjustChannel (colour.getRed(), factor, offset),
                                                 adjustChannel (colour.getGreen(), factor, offset),
                                                 adjustChannel (colour.getBlue(), factor, offset),
                                                 colour.getAlpha()));
        }
    }

    return adjusted;
}
