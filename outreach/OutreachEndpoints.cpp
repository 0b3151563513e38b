/*
 * Builds the endpoint descriptions through one helper, so that they share https, the maker's host
 * and the time-out; the list gets the 1 MiB limit, the single records 256 KiB.
 */
#include "outreach/OutreachEndpoints.h"

namespace OutreachEndpoints
{
namespace
{
SxWebEndpoint onMakerHost(const char* key, const char* path, int maxBytes)
{
    return { key, "https://" + SxURL::getOutreachHost() + path, timeOutMs, maxBytes };
}
}

SxWebEndpoint newsList()
{
    return onMakerHost("newsListAddress", "/news_inapp/desktop.newslist", maxListBytes);
}

SxWebEndpoint notificationFeed()
{
    return onMakerHost("notificationFeedAddress", "/notify/Linux.varnNotification", maxRecordBytes);
}

SxWebEndpoint newsletter()
{
    return onMakerHost("newsletterAddress", "/style/js/newsletterparams.php", maxRecordBytes);
}
}
