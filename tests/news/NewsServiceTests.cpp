// The news service against a news server on the loopback: the notifications
// switch, the cache file and its age, and what each reply becomes.

#include "engine/settings/PlatformFolders.h"
#include "tests/news/NewsTestSupport.h"

#include <optional>

using namespace newsTest;
using wendle::PluginNotifications;

namespace
{
const juce::String newVersionTitlePrefix = "New Version Available: v.";

void expectNoEntries (const PluginNotifications& service)
{
    EXPECT_EQ (service.getNumEntries(), 0);
    EXPECT_TRUE (service.getEntries().isEmpty());
}

// The announcement's aid attribute is expected in the entry's type. The size is asserted first
// because the checks below index the list; a failure there leaves only this helper, and the
// calling test goes on.
void expectVersionEntry (const PluginNotifications& service, const juce::String& version, const juce::String& id)
{
    const auto entries = service.getEntries();
    ASSERT_EQ (entries.size(), 1);
    EXPECT_EQ (service.getNumEntries(), 1);
    EXPECT_EQ (entries[0].title, newVersionTitlePrefix + version);
    EXPECT_EQ (entries[0].text, "Log in to your account to download the new version.");
    EXPECT_EQ (entries[0].link, "https://www.veltrasond.com/account/?source=pni");
    EXPECT_EQ (entries[0].type, id);
}

/** A news root announcing a newer version, then this many nested elements
    left open: a recursive parser needs stack for every level. */
std::string deeplyNestedNews (int depth)
{
    std::string text = "<" + std::string (wendle::NewsFile::rootTag) + " version=\"1.2.0\" aid=\"zs-notify\">";
    text.reserve (text.size() + 3 * (size_t) depth);

    // The root announces a newer version with the marker word, so a parser that put up with the
    // unclosed elements would produce an entry and the tests expecting none would fail.
    for (int level = 0; level < depth; ++level)
        text += "<a>";

    return text;
}

/** Points the settings base elsewhere for one scope, then back. */
/** Runs a function on a thread with a small stack, where unbounded recursion
    ends in a crash at a fraction of the depth the main thread would take. */
void runOnSmallStack (std::function<void()> function)
{
    struct SmallStackThread : juce::Thread
    {
        explicit SmallStackThread (std::function<void()> f)
            : juce::Thread ("SmallStack", 256 * 1024), function (std::move (f))
        {
        }

        void run() override { function(); }

        std::function<void()> function;
    };

    SmallStackThread thread (std::move (function));
    // The function may refer to the caller's locals, so the thread is waited for before returning.
    ASSERT_TRUE (thread.startThread());
    ASSERT_TRUE (thread.waitForThreadToExit (downloadBoundMs));
}
} // namespace

TEST_F (NewsServiceTest, SwitchedOffStartsNoThreadAndTouchesNoCache)
{
    setNotificationsSwitch (false);
    // With the reply held, a download started by mistake could not finish before the checks below
    // and pass for one that was not started.
    server.holdReplies();

    {
        PluginNotifications service;
        service.checkForNews();

        // Had it started, the thread would still be waiting for the held reply.
        EXPECT_FALSE (service.isThreadRunning());
        EXPECT_FALSE (getCacheFile().exists());
        expectNoEntries (service);
        EXPECT_EQ (service.getNewCount(), 0);
    }

    EXPECT_EQ (server.getNumRequests(), 0);
}

TEST_F (NewsServiceTest, SwitchedOffIgnoresAFreshCache)
{
    // An hour-old cache with a newer version and the marker word would give an entry and a count
    // of 1 if it were read, so the zeros below come from the switch alone.
    writeCache (newsDocument ("1.2.0", "zs-notify"), 1.0);
    setNotificationsSwitch (false);

    PluginNotifications service;
    service.checkForNews();

    EXPECT_FALSE (service.isThreadRunning());
    expectNoEntries (service);
    EXPECT_EQ (service.getNewCount(), 0);
}

TEST_F (NewsServiceTest, SwitchedOnExplicitlyBehavesAsTheDefault)
{
    setNotificationsSwitch (true);
    server.setReply (newsDocument ("1.2.0", "zs-notify"));

    PluginNotifications service;
    service.checkForNews();
    finishDownload (service);

    expectVersionEntry (service, "1.2.0", "zs-notify");
}

TEST_F (NewsServiceTest, WithoutACacheCreatesAnEmptyOneAndDownloads)
{
    // Held before the check starts, so that the empty cache file and the empty list can be seen
    // before the reply replaces them.
    server.holdReplies();
    server.setReply (newsDocument ("1.2.0", "zs-notify"));

    PluginNotifications service;
    service.checkForNews();

    const auto cache = getCacheFile();
    EXPECT_TRUE (cache.existsAsFile());
    EXPECT_EQ (cache.getSize(), 0);

    // The request shows that the thread is already at work, so the empty list that follows is the
    // state during a download, not before one.
    ASSERT_TRUE (server.waitForRequests (1, downloadBoundMs)) << "the news thread did not ask the server";
    expectNoEntries (service);
    EXPECT_EQ (service.getNewCount(), 0);

    server.releaseReplies();
    finishDownload (service);

    expectVersionEntry (service, "1.2.0", "zs-notify");
    EXPECT_EQ (service.getNewCount(), 1);
    EXPECT_EQ (service.getLastError(), "");
    EXPECT_EQ (readBytes (cache), withCrLf (newsDocument ("1.2.0", "zs-notify")));
}

TEST_F (NewsServiceTest, AsksForTheProductsNewsFileByPost)
{
    PluginNotifications service;
    EXPECT_EQ (service.productName, "ZerfalSpheres");
    EXPECT_EQ (service.getThreadName(), "VeltrasondPN");

    service.checkForNews();
    finishDownload (service);

    // The path is the product name with its extension, below the base address. Comparing the whole
    // list also proves that exactly one request was made.
    EXPECT_EQ (server.getRequestLines(), juce::StringArray ("POST /ZerfalSpheres.vsn HTTP/1.1"));
}

TEST_F (NewsServiceTest, AFreshCacheIsShownBeforeTheDownloadEnds)
{
    struct AgeCase
    {
        const char* name;
        double ageHours;
        // Whether the cached entry is there once checkForNews() has returned, while the reply is
        // still held.
        bool parsedAtConstruction;
    };

    // The age limit lies between 35 and 37 hours. A modification time in the future gives a
    // negative age and counts as fresh.
    const AgeCase ageCases[] = {
        { "modified an hour ago", 1.0, true },
        { "modified 35 hours ago", 35.0, true },
        { "modified 37 hours ago", 37.0, false },
        { "modified a year ago", 24.0 * 365.0, false },
        { "modified tomorrow", -24.0, true },
    };

    for (const auto& row : ageCases)
    {
        SCOPED_TRACE (row.name);
        test::clearSettingsBase();
        // Cache and reply differ in version and id, so the entry tells which of the two it came
        // from.
        writeCache (newsDocument ("1.2.0", "zs-cached"), row.ageHours);

        // Each row gets its own server because requests are counted over a server's whole life:
        // with a shared one, the wait for the first request would be met by an earlier row's.
        LoopbackHttpServer ageServer;
        ageServer.holdReplies();
        ageServer.setReply (newsDocument ("1.3.0", "zs-downloaded"));
        setNewsAddress (ageServer.getBaseAddress());

        PluginNotifications service;
        service.checkForNews();

        if (row.parsedAtConstruction)
            expectVersionEntry (service, "1.2.0", "zs-cached");
        else
            expectNoEntries (service);

        // Fresh or not, the download runs and its reply replaces the cache.
        ASSERT_TRUE (ageServer.waitForRequests (1, downloadBoundMs));
        ageServer.releaseReplies();
        finishDownload (service);
        expectVersionEntry (service, "1.3.0", "zs-downloaded");
    }
}

TEST_F (NewsServiceTest, EachReplyIsCachedAndParsedOrRefused)
{
    struct ReplyCase
    {
        const char* name;
        std::string reply;
        // Nothing: the reply is refused and the cache stays as it was.
        std::optional<std::string> cached;
        const char* version; // nullptr: no entry
        const char* id;
        // 1 only for a newer version whose id contains "notify" in small letters:
        // "zs-1.1.2-notify" counts, while "zs-1.1.2" and "zs-NOTIFY" give an entry but leave the
        // count at 0.
        int newCount;
    };

    // The expected cache for two rows. Bare line feeds become CR LF and existing CR LF pairs are
    // not doubled; the row with mixed line ends shows that a lone CR stays as it is.
    const std::string crLfDocument = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                     "<VELTRASOND_NEWS_V1\r\n  version=\"1.2\"\r\n  aid=\"zs-crlf\"/>\r\n";

    // The table keeps a pointer into this string, so it must live as long as the rows do.
    const std::string utf8Id = u8"zs-\u00fcberblick";

    // Versions are compared with the running 1.1.1. The word "error" in any of the letter cases
    // used here refuses a reply, even a well-formed news file, whereas other unusable text is
    // cached and merely gives no entry. The root tag matches regardless of letter case, and
    // attributes of nested elements are ignored.
    const ReplyCase replyCases[] = {
        { "newer version with the marker word", newsDocument ("1.1.2", "zs-1.1.2-notify"), withCrLf (newsDocument ("1.1.2", "zs-1.1.2-notify")), "1.1.2", "zs-1.1.2-notify", 1 },
        { "newer version without the marker word", newsDocument ("1.1.2", "zs-1.1.2"), withCrLf (newsDocument ("1.1.2", "zs-1.1.2")), "1.1.2", "zs-1.1.2", 0 },
        { "marker word in capitals", newsDocument ("2.0", "zs-NOTIFY"), withCrLf (newsDocument ("2.0", "zs-NOTIFY")), "2.0", "zs-NOTIFY", 0 },
        { "newer version without an id", "<VELTRASOND_NEWS_V1 version=\"1.2\"/>", "<VELTRASOND_NEWS_V1 version=\"1.2\"/>", "1.2", "", 0 },
        { "the running version", newsDocument ("1.1.1", "zs-notify"), withCrLf (newsDocument ("1.1.1", "zs-notify")), nullptr, nullptr, 0 },
        { "an older version", newsDocument ("1.0.9", "zs-notify"), withCrLf (newsDocument ("1.0.9", "zs-notify")), nullptr, nullptr, 0 },
        { "no attributes", "<VELTRASOND_NEWS_V1/>", "<VELTRASOND_NEWS_V1/>", nullptr, nullptr, 0 },
        { "only the root's attributes count",
          "<VELTRASOND_NEWS_V1 version=\"1.0\" aid=\"zs-notify\"><VELTRASOND_NEWS_V1 version=\"9.0\"/></VELTRASOND_NEWS_V1>",
          "<VELTRASOND_NEWS_V1 version=\"1.0\" aid=\"zs-notify\"><VELTRASOND_NEWS_V1 version=\"9.0\"/></VELTRASOND_NEWS_V1>",
          nullptr,
          nullptr,
          0 },
        { "another root tag", newsDocument ("1.2.0", "zs-notify", "VELTRASOND_NEWS_V2"), withCrLf (newsDocument ("1.2.0", "zs-notify", "VELTRASOND_NEWS_V2")), nullptr, nullptr, 0 },
        { "the root tag in other letter case", newsDocument ("1.2.0", "zs-notify", "veltrasond_News_v1"), withCrLf (newsDocument ("1.2.0", "zs-notify", "veltrasond_News_v1")), "1.2.0", "zs-notify", 1 },
        { "an error page", "Internal Error", std::nullopt, nullptr, nullptr, 0 },
        { "a news file containing the word error", newsDocument ("1.2.0", "zs-ERRORS-notify"), std::nullopt, nullptr, nullptr, 0 },
        { "text that is not XML", "Service unavailable\nTry later\n", "Service unavailable\r\nTry later\r\n", nullptr, nullptr, 0 },
        { "an empty reply", "", "", nullptr, nullptr, 0 },
        { "bare line feeds", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VELTRASOND_NEWS_V1\n  version=\"1.2\"\n  aid=\"zs-crlf\"/>\n", crLfDocument, "1.2", "zs-crlf", 0 },
        { "CR LF line ends", crLfDocument, crLfDocument, "1.2", "zs-crlf", 0 },
        { "mixed line ends and a lone CR", "a\r\nb\nc\rd\n\n", "a\r\nb\r\nc\rd\r\n\r\n", nullptr, nullptr, 0 },
        { "UTF-8 text", newsDocument ("1.2.0", utf8Id), withCrLf (newsDocument ("1.2.0", utf8Id)), "1.2.0", utf8Id.c_str(), 0 },
        { "a document type with a self-referencing entity",
          "<!DOCTYPE x [<!ENTITY a \"&&a;\">]><VELTRASOND_NEWS_V1 version=\"&a;\" aid=\"zs-notify\"/>",
          "<!DOCTYPE x [<!ENTITY a \"&&a;\">]><VELTRASOND_NEWS_V1 version=\"&a;\" aid=\"zs-notify\"/>",
          nullptr,
          nullptr,
          0 },
        { "a processing instruction, then text inside the root",
          "<VELTRASOND_NEWS_V1 version=\"1.2\" aid=\"zs-pi\"><?x?>b</VELTRASOND_NEWS_V1>",
          "<VELTRASOND_NEWS_V1 version=\"1.2\" aid=\"zs-pi\"><?x?>b</VELTRASOND_NEWS_V1>",
          "1.2",
          "zs-pi",
          0 },
        { "a cache ending in a cut-off character reference", "<VELTRASOND_NEWS_V1 version=\"1.2\">&#x", "<VELTRASOND_NEWS_V1 version=\"1.2\">&#x", nullptr, nullptr, 0 },
    };

    for (const auto& row : replyCases)
    {
        SCOPED_TRACE (row.name);
        // Every row starts as a first run. A refused reply therefore leaves the empty file that
        // the check created, not the cache of the row before.
        test::clearSettingsBase();
        server.setReply (row.reply);

        PluginNotifications service;
        service.checkForNews();
        finishDownload (service);

        const auto cache = getCacheFile();

        if (row.cached.has_value())
        {
            // Compared as raw bytes, so that a changed line end shows.
            EXPECT_EQ (readBytes (cache), *row.cached);
            EXPECT_EQ (service.getLastError(), "");
        }
        else
        {
            EXPECT_EQ (cache.getSize(), 0) << "the empty cache of the first run stays";
            // The refused reply itself becomes the error text.
            EXPECT_EQ (service.getLastError(), juce::String::fromUTF8 (row.reply.c_str()));
        }

        if (row.version != nullptr)
            expectVersionEntry (service, juce::String::fromUTF8 (row.version), juce::String::fromUTF8 (row.id));
        else
            expectNoEntries (service);

        EXPECT_EQ (service.getNewCount(), row.newCount);

        // The replacement leaves no temporary file behind.
        EXPECT_EQ (cache.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
        // Counts hidden files as well, so a temporary file with a hidden name would show up here.
        EXPECT_EQ (cache.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    }
}

TEST_F (NewsServiceTest, AReplyThatIsNotUtf8KeepsTheFreshCacheAndItsEntry)
{
    const auto cached = newsDocument ("1.2.0", "zs-cached");
    writeCache (cached, 2.0);
    // The bytes FF and FE cannot occur in UTF-8. The reply is otherwise a newer version with the
    // marker word, so accepting it would change the entry and raise the count to 1.
    server.setReply (newsDocument ("1.3.0", "zs-\xff\xfe-notify"));

    PluginNotifications service;
    service.checkForNews();
    finishDownload (service);

    expectVersionEntry (service, "1.2.0", "zs-cached");
    EXPECT_EQ (readBytes (getCacheFile()), cached);
    // A reply that cannot be read as text is reported by a fixed message, unlike an error page,
    // whose own text is reported.
    EXPECT_EQ (service.getLastError(), wendle::NewsFile::unreadableReplyMessage);
    EXPECT_EQ (service.getNewCount(), 0);
}

TEST_F (NewsServiceTest, AnErrorPageKeepsTheFreshCacheAndItsEntry)
{
    const auto cached = newsDocument ("1.2.0", "zs-cached");
    writeCache (cached, 2.0);
    // The word "error" is what gets this page refused. Without it the page would be cached like
    // any other text that is not news, and the entry would be lost.
    server.setReply ("<html><body>502 Bad Gateway: upstream error</body></html>");

    PluginNotifications service;
    service.checkForNews();
    finishDownload (service);

    expectVersionEntry (service, "1.2.0", "zs-cached");
    EXPECT_EQ (readBytes (getCacheFile()), cached);
    EXPECT_EQ (service.getLastError(), "<html><body>502 Bad Gateway: upstream error</body></html>");
}

TEST_F (NewsServiceTest, AnUnusableReplyClearsTheEntriesButNotTheNewCount)
{
    writeCache (newsDocument ("1.2.0", "zs-notify"), 2.0);
    server.holdReplies();
    // A foreign root tag without the word "error" is not refused: the reply is cached and parsed,
    // and its empty result replaces the cached entry.
    server.setReply (newsDocument ("1.3.0", "zs-notify", "SOMETHING_ELSE"));

    PluginNotifications service;
    service.checkForNews();
    EXPECT_EQ (service.getNewCount(), 1);

    server.releaseReplies();
    finishDownload (service);

    expectNoEntries (service);
    // The 1 comes from parsing the cache. A parse that finds nothing does not take it back.
    EXPECT_EQ (service.getNewCount(), 1);
}

TEST_F (NewsServiceTest, EveryParseOfAMarkedAnnouncementRaisesTheCountAgain)
{
    writeCache (newsDocument ("1.2.0", "zs-notify"), 2.0);
    server.holdReplies();
    // The same announcement as in the cache, so the second rise of the count cannot come from a
    // newer version or another id.
    server.setReply (newsDocument ("1.2.0", "zs-notify"));

    PluginNotifications service;
    service.checkForNews();
    ASSERT_EQ (service.getNewCount(), 1);

    // The panel was opened while the download ran.
    service.clearNewCount();
    EXPECT_EQ (service.getNewCount(), 0);

    server.releaseReplies();
    finishDownload (service);
    EXPECT_EQ (service.getNewCount(), 1);
}

TEST_F (NewsServiceTest, ADownloadedDoctypeCannotReadOtherFiles)
{
    // A document type that pulls an entity out of a file beside the cache.
    const auto cache = getCacheFile();
    // The entity stands for a version newer than the running one, and the reply carries the marker
    // word. If the service followed the document type, it would show an entry and count it.
    writeBytes (cache.getSiblingFile ("local.dtd"), "<!ENTITY v \"9.9.9\">");
    const std::string reply = "<?xml version=\"1.0\"?>\n"
                              "<!DOCTYPE VELTRASOND_NEWS_V1 SYSTEM \"local.dtd\">\n"
                              "<VELTRASOND_NEWS_V1 version=\"&v;\" aid=\"zs-notify\"/>\n";
    server.setReply (reply);

    PluginNotifications service;
    service.checkForNews();
    finishDownload (service);

    // The reply must really lie in the cache, beside the entity file, or the parse below would
    // prove nothing.
    ASSERT_EQ (readBytes (cache), withCrLf (reply));

    // A parser working on the file itself would follow the document type.
    const auto followed = juce::XmlDocument (cache).getDocumentElement();
    // A control: a parser given the file does resolve the entity to 9.9.9. The service's empty
    // list therefore comes from how it parses and not from a document that could not work.
    ASSERT_NE (followed, nullptr);
    ASSERT_EQ (followed->getStringAttribute ("version"), "9.9.9");

    expectNoEntries (service);
    EXPECT_EQ (service.getNewCount(), 0);
}

TEST_F (NewsServiceTest, EntriesCanBeReadWhileTheDownloadReplacesThem)
{
    writeCache (newsDocument ("1.2.0", "zs-cached"), 2.0);
    server.holdReplies();
    server.setReply (newsDocument ("1.3.0", "zs-downloaded"));

    PluginNotifications service;
    service.checkForNews();
    ASSERT_TRUE (server.waitForRequests (1, downloadBoundMs));

    // Every copy is one whole list: the cached entry, then the downloaded one.
    // The reply is held until many reads have happened with the thread
    // running; reading goes on while it writes and parses the reply.
    constexpr int readsBeforeTheReply = 2000;
    int numReads = 0;

    // Reads at least 2000 times, then goes on until the thread has ended, so that the moment of
    // replacement falls among the reads.
    while (numReads < readsBeforeTheReply || service.isThreadRunning())
    {
        const auto entries = service.getEntries();
        // Neither an empty list between the two parses nor one holding both entries may be seen.
        ASSERT_EQ (entries.size(), 1);
        ASSERT_TRUE (entries[0].type == "zs-cached" || entries[0].type == "zs-downloaded") << entries[0].type;

        // The count passes this value once, so the reply is released once, after 2000 reads that
        // could only find the cached entry.
        if (++numReads == readsBeforeTheReply)
        {
            ASSERT_TRUE (service.isThreadRunning()) << "the download ended before its reply";
            EXPECT_EQ (entries[0].type, "zs-cached");
            server.releaseReplies();
        }
    }

    finishDownload (service);
    expectVersionEntry (service, "1.3.0", "zs-downloaded");
}

TEST_F (NewsServiceTest, ADeeplyNestedCacheGivesNoEntry)
{
    // 20000 levels make about 60 kB of text. On a stack of 256 kB that leaves some 13 bytes a
    // level, far less than a function call for each level would need.
    writeCache (deeplyNestedNews (20000), 2.0);
    server.holdReplies();
    server.setReply (newsDocument ("1.3.0", "zs-downloaded"));

    PluginNotifications service;
    // A fresh cache is parsed within this call, on the calling thread, so the call itself has to
    // run on the small stack.
    runOnSmallStack ([&]
                     { service.checkForNews(); });

    // The reply is still held, so this is the outcome of the cache alone. The download afterwards
    // shows that the service still works.
    expectNoEntries (service);
    EXPECT_EQ (service.getNewCount(), 0);

    server.releaseReplies();
    finishDownload (service);
    expectVersionEntry (service, "1.3.0", "zs-downloaded");
}

TEST_F (NewsServiceTest, ADeeplyNestedReplyIsCachedButGivesNoEntry)
{
    // Parsed on the news thread, whose stack is the system's default; as deep
    // as a reply within the length limit goes.
    const auto reply = deeplyNestedNews ((wendle::NewsFile::maxReplyBytes - 100) / 3);
    // Each level takes three bytes, and the 100 bytes set aside must hold the root element. A
    // longer root would push the reply over the limit, and the test would no longer be about
    // nesting.
    ASSERT_LE (reply.size(), (size_t) wendle::NewsFile::maxReplyBytes);
    server.setReply (reply);

    PluginNotifications service;
    service.checkForNews();
    finishDownload (service);

    // The text has no line feeds, so the cached file is exactly as long as the reply.
    EXPECT_EQ (getCacheFile().getSize(), (juce::int64) reply.size());
    EXPECT_EQ (service.getLastError(), "");
    expectNoEntries (service);
    EXPECT_EQ (service.getNewCount(), 0);
}

TEST_F (NewsServiceTest, TheDownloadReplacesTheCacheFoundByTheCheck)
{
    server.holdReplies();
    server.setReply (newsDocument ("1.2.0", "zs-notify"));
    const auto cache = getCacheFile();
    const auto otherBase = test::getSettingsBase().getChildFile ("other base");

    PluginNotifications service;
    service.checkForNews();
    // Once the request has arrived, the thread is known to be running, so the base changes after
    // the start and not before it.
    ASSERT_TRUE (server.waitForRequests (1, downloadBoundMs));

    {
        // Changed while the thread waits for the reply: where the cache lives
        // was settled on the message thread, before the thread started.
        const test::ScopedEnvironment movedBase (PlatformFolders::baseOverrideVariable, otherBase.getFullPathName());
        // Released and finished while the variable points to the other base: a cache path worked
        // out again on the news thread would lead there.
        server.releaseReplies();
        finishDownload (service);
    }

    EXPECT_EQ (readBytes (cache), withCrLf (newsDocument ("1.2.0", "zs-notify")));
    expectVersionEntry (service, "1.2.0", "zs-notify");
    // Nothing was written to the other base, not even its folder.
    EXPECT_FALSE (otherBase.exists());
}
