#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** The process-wide store of the editor's bitmaps, decoded from the embedded
    PNGs when an editor first needs them and shared by every plug-in instance
    of the process, and the thread that rebuilds the background with a
    brightness and contrast setting.

    Threading rules:
    - `images` are read on the message thread, or by the store's thread while
      it holds the message-manager lock; the slots themselves sit behind a lock
      of their own, so a processor built on another thread can ask for an
      adjustment. Components copy the handles they draw, so a replaced slot
      never invalidates a drawn image.
    - A rebuild request made while a job runs never touches that job: it is
      queued and runs when the job is done. Queued requests merge: the latest
      brightness and contrast win, and every queued completion is called once
      after the merged job. A job whose request is older than the images
      already published (an inline request came later) keeps the newer images.
    - The store's thread takes the message-manager lock with an exit check, so
      destroying the store (which waits for its thread) never deadlocks with a
      job waiting for the message thread.
*/
class SharedData : public juce::Thread,
                   public std::enable_shared_from_this<SharedData>
{
public:
    /** The image slots. Slot 1 is never loaded and stays null. */
    enum Slot
    {
        backgroundSlot = 0,
        sendButtonOffSlot = 2,
        sendButtonOnSlot = 3,
        largeKnobSlot = 4,
        mediumKnobSlot = 5,
        smallKnobSlot = 6,
        spheresKnobSlot = 7
    };

    static constexpr int numSlots = 8;

    /** The live store of this process, or a fresh one when the last holder
        has let go of the previous one. Decodes nothing. Any thread. */
    static std::shared_ptr<SharedData> getInstance();

    /** Stops the thread (a job waiting for the message thread gives up), then
        releases the images. */
    ~SharedData() override;

    /** Decodes the embedded PNGs into their slots, replacing what they held. */
    void loadImages();

    /** Makes the background adjusted by these values, unless both are 0, what
        the slots hold from now on. Used at processor construction, which may
        run off the message thread: the images are rebuilt when next read, so
        a processor that never opens an editor pays nothing for them. */
    void setBrightnessContrast (float brightness, float contrast);

    /** Rebuilds the images on the store's thread. When the job is done the
        store locks the message thread, publishes the new images and calls
        `completion` there, still holding the lock, so the completion may touch
        components directly. The completion is skipped when `recipient` has
        been deleted by then, or when the store is being destroyed. */
    void setBrightnessContrast (float brightness,
                                float contrast,
                                juce::Component& recipient,
                                std::function<void()> completion);

    /** A copy of source with each colour channel v turned into
        (v - 128) * F + 128 + 128 * brightness, clamped to 0..255, where F is
        the contrast factor; alpha is kept. A null source gives a null image. */
    static juce::Image adjustBrightnessContrast (const juce::Image& source, float brightness, float contrast);

private:
    using Images = std::array<juce::Image, numSlots>;

public:
    /** The image slots, read as images[slot]. The first read after the store
        is made, or after an adjustment was asked for inline, builds them. */
    class ImageSlots
    {
    public:
        juce::Image operator[] (size_t slot) const;

        /** False until a read has built the slots: a processor that never
            opens an editor leaves them unbuilt. */
        bool isBuilt() const;

    private:
        friend class SharedData;

        // Built on the first read, so a read of a const store builds them too.
        mutable juce::CriticalSection lock;
        mutable Images slots;
        mutable bool built = false;

        // What the next build applies, and the request it stands for.
        float brightness = 0.0f, contrast = 0.0f;
        juce::uint64 serial = 0;
    };

    ImageSlots images;

private:
    struct Completion
    {
        juce::Component::SafePointer<juce::Component> recipient;
        std::function<void()> function;
    };

    struct Request
    {
        float brightness = 0.0f;
        float contrast = 0.0f;
        juce::uint64 serial = 0;
        std::vector<Completion> completions;
    };

    SharedData();

    void run() override;

    static Images decodeImages();
    static Images buildImages (float brightness, float contrast);

    // A request older than the published images is dropped.
    void publishImages (Images built, juce::uint64 serial);

    juce::CriticalSection requestLock;
    Request pendingRequest;
    bool hasPendingRequest = false;
    juce::uint64 lastRequestSerial = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedData)
};
