#include "news/NewsDownload.h"

#include <curl/curl.h>
#include <dlfcn.h>

namespace
{
// Longest wait for the network between two checks for a cancel; a cancel also wakes it.
constexpr int pollMilliseconds = 1000;

// A transfer slower than this many bytes a second, for the whole time-out, gives up.
constexpr long lowestBytesPerSecond = 100;

// A request left behind with its name lookup still running detaches libcurl's
// resolver thread, which runs on in libcurl's code until the system's resolver
// answers. A host may unload our module by then, and with it libcurl when the
// host has no use of its own for it: so whatever holds libcurl's code (libcurl,
// or our module if it were linked in) stays loaded for the life of the process.
void keepCurlLoaded()
{
    static const bool pinned = []
    {
        Dl_info info {};

        if (dladdr (reinterpret_cast<void*> (&curl_easy_init), &info) == 0 || info.dli_fname == nullptr)
            return false;

        // Deliberately never closed: the handle is the pin.
        return dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
    }();

    juce::ignoreUnused (pinned);
}
} // namespace

NewsDownload::NewsDownload (const juce::String& address, const Limits& limits)
    : maxReplyBytes ((size_t) limits.maxReplyBytes)
{
    keepCurlLoaded();

    auto* const handle = curl_easy_init();
    easy = handle;
    multi = curl_multi_init();

    if (handle == nullptr || multi == nullptr)
        return;

    const auto stalledSeconds = (long) (limits.connectionTimeoutMs + 999) / 1000;
    const auto agent = juce::String ("curl/") + curl_version_info (CURLVERSION_NOW)->version;

    curl_easy_setopt (handle, CURLOPT_URL, address.toRawUTF8());
    curl_easy_setopt (handle, CURLOPT_COPYPOSTFIELDS, "");
    curl_easy_setopt (handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (handle, CURLOPT_USERAGENT, agent.toRawUTF8());
    curl_easy_setopt (handle, CURLOPT_FOLLOWLOCATION, limits.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt (handle, CURLOPT_MAXREDIRS, (long) limits.maxRedirects);
    curl_easy_setopt (handle, CURLOPT_CONNECTTIMEOUT_MS, (long) limits.connectionTimeoutMs);
    curl_easy_setopt (handle, CURLOPT_LOW_SPEED_LIMIT, lowestBytesPerSecond);
    curl_easy_setopt (handle, CURLOPT_LOW_SPEED_TIME, stalledSeconds);
    curl_easy_setopt (handle, CURLOPT_TIMEOUT_MS, (long) limits.requestTimeoutMs);
    // A reply that announces its length refuses at once when that is too long.
    curl_easy_setopt (handle, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t) limits.maxReplyBytes);
    // Ending the request leaves a name lookup still running to itself instead
    // of waiting for it.
    curl_easy_setopt (handle, CURLOPT_QUICK_EXIT, 1L);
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

NewsDownload::Outcome NewsDownload::perform()
{
    if (easy == nullptr || multi == nullptr)
        return Outcome::failed;

    for (;;)
    {
        int running = 0;

        if (cancelled.load() || curl_multi_perform (multi, &running) != CURLM_OK)
            return Outcome::failed;

        if (running == 0)
            break;

        if (curl_multi_poll (multi, nullptr, 0, pollMilliseconds, nullptr) != CURLM_OK)
            return Outcome::failed;
    }

    int queued = 0;

    while (auto* message = curl_multi_info_read (multi, &queued))
    {
        if (message->msg != CURLMSG_DONE || message->easy_handle != easy)
            continue;

        if (cancelled.load())
            return Outcome::failed;

        const auto result = message->data.result;

        if (replyTooLong || result == CURLE_FILESIZE_EXCEEDED)
            return Outcome::tooLong;

        return result == CURLE_OK ? Outcome::complete : Outcome::failed;
    }

    return Outcome::failed;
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

    const auto numBytes = size * count;

    if (self.cancelled.load())
        return 0;

    // Ends the transfer: more than a news file is never held.
    if (self.reply.getSize() + numBytes > self.maxReplyBytes)
    {
        self.replyTooLong = true;
        return 0;
    }

    self.reply.append (data, numBytes);
    return numBytes;
}
