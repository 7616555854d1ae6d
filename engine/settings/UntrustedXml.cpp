#include "engine/settings/UntrustedXml.h"

namespace
{
// Our documents hold one element. JUCE's parser recurses once per nesting
// level; this bound keeps it far from any thread's stack limit.
constexpr int maximumElements = 256;

/** Counts '<' not opening an end tag, comment, declaration or processing
    instruction: an upper bound of the elements and so of the nesting depth. */
bool hasAtMostElements (const juce::String& text, int limit)
{
    int count = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p != '<')
            continue;

        const auto next = p[1];

        if (next != '/' && next != '!' && next != '?' && ++count > limit)
            return false;
    }

    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    if (! hasAtMostElements (text, maximumElements))
        return {};

    // From text, not from a file: no input source, so no other file is ever opened.
    return juce::XmlDocument (text).getDocumentElement();
}
