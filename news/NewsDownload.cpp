/*
 * Sends one POST with an empty body through libcurl and gathers the reply in memory, in a way a
 * second thread can interrupt. The constructor only sets the request up; perform() then drives it,
 * and libcurl hands over the reply through appendReply() inside that call, so the reply itself
 * needs no lock. The threads meet in the atomic flag and the wake-up that cancel() sends.
 */
#include "news/NewsDownload.h"

#include <curl/curl.h>

namespace
{
// Longest wait for the network between two checks for a cancel; a cancel also wakes it.
constexpr int pollMilliseconds = 1000;

// A transfer slower than this many bytes a second, for the whole time-out, gives up.
constexpr long lowestBytesPerSecond = 100;
} // namespace

NewsDownload::NewsDownload (const juce::String& address, int timeoutMs, int maxRedirects)
{
    auto* const handle = curl_easy_init();
    easy = handle;
    multi = curl_multi_init();

    if (handle == nullptr || multi == nullptr)
        return;

    // Rounded up, because libcurl counts this in whole seconds and takes 0 as no speed check: 1500
    // ms gives 2 s, 200 ms gives 1 s.
    const auto timeoutSeconds = (long) (timeoutMs + 999) / 1000;
    const auto agent = juce::String ("curl/") + curl_version_info (CURLVERSION_NOW)->version;

    curl_easy_setopt (handle, CURLOPT_URL, address.toRawUTF8());
    curl_easy_setopt (handle, CURLOPT_COPYPOSTFIELDS, "");
    curl_easy_setopt (handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (handle, CURLOPT_USERAGENT, agent.toRawUTF8());
    curl_easy_setopt (handle, CURLOPT_FOLLOWLOCATION, maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt (handle, CURLOPT_MAXREDIRS, (long) maxRedirects);
    curl_easy_setopt (handle, CURLOPT_CONNECTTIMEOUT_MS, (long) timeoutMs);
    curl_easy_setopt (handle, CURLOPT_LOW_SPEED_LIMIT, lowestBytesPerSecond);
    curl_easy_setopt (handle, CURLOPT_LOW_SPEED_TIME, timeoutSeconds);
    curl_easy_setopt (handle, CURLOPT_WRITEFUNCTION, appendReply);
    curl_easy_setopt (handle, CURLOPT_WRITEDATA, this);
    curl_multi_add_handle (multi, handle);
}

NewsDownload::~NewsDownload()
{
    // The transfer has to leave the multi handle before either of them is freed.
    if (multi != nullptr && easy != nullptr)
        curl_multi_remove_handle (multi, easy);

    if (easy != nullptr)
        curl_easy_cleanup (easy);

    if (multi != nullptr)
        curl_multi_cleanup (multi);
}

bool NewsDownload::perform()
{
    if (easy == nullptr || multi == nullptr)
        return false;

    for (;;)
    {
        int running = 0;

        if (cancelled.load() || curl_multi_perform (multi, &running) != CURLM_OK)
            return false;

        if (running == 0)
            break;

        if (curl_multi_poll (multi, nullptr, 0, pollMilliseconds, nullptr) != CURLM_OK)
            return false;
    }

    int queued = 0;

    // Nothing running may also mean failed, so the transfer's own result decides. An HTTP error
    // status still passes as a complete reply.
    while (auto* message = curl_multi_info_read (multi, &queued))
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            return message->data.result == CURLE_OK && ! cancelled.load();

    return false;
}

void NewsDownload::cancel() noexcept
{
    // Set before the wake-up, so the woken loop sees it. A wake-up sent between two polls ends the
    // next one at once.
    cancelled.store (true);

    if (multi != nullptr)
        curl_multi_wakeup (multi);
}

size_t NewsDownload::appendReply (char* data, size_t size, size_t count, void* download)
{
    auto& self = *static_cast<NewsDownload*> (download);

    // Accepting fewer bytes than offered makes libcurl abort the transfer.
    if (self.cancelled.load())
        return 0;

    self.reply.append (data, size * count);
    return size * count;
}
