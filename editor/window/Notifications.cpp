#include "editor/design/PanelLayout.h"
#include "editor/window/ZerfalSpheresPluginWindow.h"
#include "engine/processor/ZerfalSpheresProcessor.h"
#include "news/NotificationNotices.h"

namespace
{
// Both relative to the Notifications button.
const juce::Rectangle<int> badgeBounds = juce::Rectangle<int> (11, 16).withPosition (design::layout::notifications + juce::Point<int> (12, -3));
const juce::Point<int> panelAnchor = design::layout::notifications + juce::Point<int> (19, 3);

void addRow (wendle::NotificationWindow& panel, const wendle::NotificationItem& item)
{
    panel.addEntry (item.title, item.text, item.link, item.type);
}
} // namespace

void ZerfalSpheresPluginWindow::placeNotificationControls()
{
    notificationsButton.onClick = [this]
    { showNotifications(); };

    // Above the button; the badge lets its clicks through.
    addAndMakeVisible (notificationBadge);
    notificationBadge.setBounds (badgeBounds);
    notificationBadge.count = processor->notifications.getNewCount();
    notificationBadge.repaint();

    notificationWindow.setAnchor (panelAnchor.x, panelAnchor.y);
}

void ZerfalSpheresPluginWindow::showNotifications()
{
    notificationWindow.clearEntries();

    windowSettings.loadShared();

    // Switched off, nothing was downloaded: the badge keeps what it showed.
    if (! windowSettings.getSharedBool (SharedSettingsKeys::notifications, true))
    {
        addRow (notificationWindow, wendle::NotificationNotices::switchedOff());
        notificationWindow.showEntries();
        return;
    }

    // A copy made under the service's lock: the news thread may be swapping
    // in a new list meanwhile.
    const auto entries = processor->notifications.getEntries();

    for (const auto& entry : entries)
        addRow (notificationWindow, entry);

    if (entries.isEmpty())
        addRow (notificationWindow, wendle::NotificationNotices::nothingNew());

    notificationWindow.showEntries();

    notificationBadge.setSize (badgeBounds.getWidth(), badgeBounds.getHeight());
    notificationBadge.count = 0;
    notificationBadge.repaint();

    processor->notifications.clearNewCount();
}
