#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace wendle
{
/** The column of rows inside the notifications panel. Each row is as wide as
    the list was when the row was added; the list grows by one row height
    with each row. */
class NotificationList : public juce::Component
{
public:
    /** One notification: an icon, a bold title over a line of text, and a
        link opened when the row is clicked. */
    class NotificationEntry : public juce::Component
    {
    public:
        NotificationEntry();

        void setContent (const juce::String& title, const juce::String& text, const juce::String& link, const juce::String& type);

        /** Whether a click opens something: a link that is neither empty nor "#". */
        bool hasLink() const;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics& g) override;

        /** A type containing one of these words, ignoring case, selects the
            download or the face icon; any other type the news icon. */
        static constexpr auto downloadIconWord = "update";
        static constexpr auto faceIconWord = "smiley";

        enum class Icon
        {
            download,
            face,
            news
        };

        static Icon chooseIcon (const juce::String& type);

        /** The last row draws no separator line under it. */
        bool isLast = true;
        bool hovered = false;
        juce::AttributedString content;
        std::unique_ptr<juce::Drawable> icon;
        juce::String link;
        /** Which of the three icons the row shows. */
        Icon iconShown = Icon::news;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationEntry)
    };

    NotificationList() = default;

    void addEntry (const juce::String& title, const juce::String& text, const juce::String& link, const juce::String& type);

    static constexpr int rowHeight = 64;

    juce::OwnedArray<NotificationEntry> rows;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationList)
};
} // namespace wendle
