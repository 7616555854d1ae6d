#pragma once

#include "editor/WebPage.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One page of the links menu. */
struct LinkPage
{
    juce::String text;
    juce::String address;
};

/** The maker's web site followed by its five social and community pages, in menu order. */
const std::vector<LinkPage>& getLinkPages();

/** Refills the menu from scratch: the web site with the logo, a separator,
    then the five pages with their service icons. Each item's action hands
    its fixed address to openPage. Clearing keeps the menu's look-and-feel. */
void fillLinksMenu (juce::PopupMenu& menu, WebPageOpener openPage = openWebPage);

/** Shows the menu at the links button with rows 24 pixels high; picking an
    item runs its action, dismissing it runs nothing. */
void showLinksMenu (juce::PopupMenu& menu, juce::Component& linksButton);
