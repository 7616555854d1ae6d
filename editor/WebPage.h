#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Opens a web page for the user. */
using WebPageOpener = std::function<void (const juce::URL&)>;

/** Every web page the product opens (links menu, options menu, notification
    rows) goes through here. It opens the page in the default web browser,
    unless an opener was put in its place, or the environment variable
    ZERFAL_SPHERES_WEB_PAGE_LOG names a file: then the address is appended to
    that file as a line and no browser starts (tests of the built plug-in use
    this, as they cannot reach into its module). Message thread only. */
void openWebPage (const juce::URL& page);

/** Puts an opener in the browser's place; an empty one puts the browser back.
    Returns the opener it replaces. */
WebPageOpener replaceWebPageOpener (WebPageOpener opener);
