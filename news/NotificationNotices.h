#pragma once

#include "news/NewsFile.h"

namespace wendle::NotificationNotices
{
/** The one row the panel shows while notifications are switched off. */
inline NotificationItem switchedOff()
{
    return { "Notifications Disabled", "Notifications are switched off. Switch on in the Options.", "#", "notice" };
}

/** The one row the panel shows when the news has no entries. */
inline NotificationItem nothingNew()
{
    return { "All Caught Up", "Nothing new right now. The plug-in is up to date.", "#", "smiley" };
}
} // namespace wendle::NotificationNotices
