#pragma once

#include "core/SxWebEndpoint.h"

// The outreach servers, each a key of the application's settings file with a
// default on the maker's host, and the size limits of what they send.
namespace OutreachEndpoints
{
// "newsListAddress": the plain-text news list.
SxWebEndpoint newsList();
// "notificationFeedAddress": the promotional notification record.
SxWebEndpoint notificationFeed();
// "newsletterAddress": the newsletter sign-up (GET with "email" and "message").
SxWebEndpoint newsletter();

constexpr int timeOutMs = 10000;
constexpr int maxListBytes = 1 << 20;
constexpr int maxRecordBytes = 256 << 10;
constexpr int maxImageBytes = 16 << 20;
constexpr int maxImageSide = 8192;
}
