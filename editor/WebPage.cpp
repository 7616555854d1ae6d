/*
 * Tries three outlets in turn, an installed opener, then the log file, then the browser. The
 * opener sits in a function-local static that both functions share, and an empty one falls
 * through.
 */
#include "editor/WebPage.h"

namespace
{
WebPageOpener& replacementOpener()
{
    static WebPageOpener opener;
    return opener;
}
} // namespace

void openWebPage (const juce::URL& page)
{
    if (auto& opener = replacementOpener())
    {
        opener (page);
        return;
    }

    const auto log = juce::SystemStats::getEnvironmentVariable ("ZERFAL_SPHERES_WEB_PAGE_LOG", {});

    if (juce::File::isAbsolutePath (log))
    {
        juce::File (log).appendText (page.toString (true) + "\n", false, false, "\n");
        return;
    }

    page.launchInDefaultBrowser();
}

WebPageOpener replaceWebPageOpener (WebPageOpener opener)
{
    return std::exchange (replacementOpener(), std::move (opener));
}
