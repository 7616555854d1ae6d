// The gear button's options menu on an editor built in this process: the tree
// and ticks read back from the built menu, each item's effect on the processor,
// the settings files on disk, the editor's size and the OpenGL context.

#include "editor/WebPage.h"
#include "editor/images/SharedData.h"
#include "tests/editor/ControlsTestSupport.h"
#include "tests/editor/EditorSession.h"
#include "tests/editor/EditorSettingsFiles.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/ScreenCapture.h"

#include <gtest/gtest.h>

namespace
{
// Limit in milliseconds for each wait on a condition or a file write. The fixed pauses further
// down pass their own shorter numbers.
constexpr int generousMilliseconds = 10000;

using test::EditorSession;

/** The item at a path of texts such as "Global Settings > Clip > Off"; null when there is none. */
const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& path)
{
    // Without a separator in the path, JUCE returns the whole text here and an empty string for
    // the rest. "Global Settings > Clip > Off" splits into "Global Settings" and "Clip > Off",
    // while "Off" splits into "Off" and "".
    const auto head = path.upToFirstOccurrenceOf (" > ", false, false);
    const auto rest = path.fromFirstOccurrenceOf (" > ", false, false);

    // The result points at an item inside the menu, so look it up again after each rebuild instead
    // of keeping it.
    for (auto* item : test::getMenuItems (menu))
    {
        // The text must match exactly, case included. Separators are passed over before their text
        // is looked at.
        if (item->isSeparator || item->text != head)
            continue;

        // Nothing is left of the path, so this is the wanted item, whether it is a leaf or a
        // submenu's own row.
        if (rest.isEmpty())
            return item;

        // The first item with the right text decides. If the path goes on below a leaf, or the
        // rest isn't found in this submenu, the result is null and later items with the same text
        // are not tried.
        return item->subMenu != nullptr ? findItem (*item->subMenu, rest) : nullptr;
    }

    return nullptr;
}

/** The texts of the ticked items of a submenu. */
juce::StringArray tickedIn (const juce::PopupMenu& menu, const juce::String& submenuPath)
{
    // Filled in menu order, and callers compare it with StringArray equality, so expected lists
    // must name the ticks from top to bottom.
    juce::StringArray ticked;
    const auto* submenu = findItem (menu, submenuPath);

    // A mistyped path gives a marker text and not an empty list. Otherwise the checks that expect
    // no ticks at all would pass on a submenu that doesn't exist.
    if (submenu == nullptr || submenu->subMenu == nullptr)
        return { "(no such submenu)" };

    // Looks at this level alone: a tick deeper down, inside a nested submenu, is not reported.
    for (auto* item : test::getMenuItems (*submenu->subMenu))
        if (item->isTicked)
            ticked.add (item->text);

    return ticked;
}

/** Opens the menu as the gear button does (rebuilt from the current state) and picks an item. */
void pick (ZerfalSpheresPluginWindow& window, const juce::String& path)
{
    // An action may hold what was known when the menu was built, as the Notifications item does,
    // so each pick starts from a fresh build. Pointers to items found earlier must not be used
    // after this.
    window.buildOptionsMenu();
    const auto* item = findItem (window.optionsMenu, path);
    // A failed ASSERT returns from this helper alone. The calling test carries on, so its own
    // checks after a pick still run and may fail as well.
    ASSERT_NE (item, nullptr) << path;
    ASSERT_TRUE (item->action != nullptr) << path;
    // Runs the action directly on this thread, without showing a menu. What it does before
    // returning can be checked straight after pick.
    item->action();
}

// Gives callers an element in every case, so they can read attributes without a null check.
std::unique_ptr<juce::XmlElement> readSettingsFile (const juce::File& file)
{
    auto xml = juce::XmlDocument::parse (file);
    // A file that is absent or doesn't parse becomes an element without attributes. Its strings
    // then read as empty and the comparison fails with a message where a null pointer would crash.
    // The move is needed because the conditional would otherwise have to copy a unique_ptr.
    return xml != nullptr ? std::move (xml) : std::make_unique<juce::XmlElement> ("missing");
}

// Lets the case tables write settings inline, as in pairs ({ { "SoftClip", "1" }, { "HardClip",
// "0" } }). If a key is given twice, the later value replaces the earlier one.
juce::StringPairArray pairs (std::initializer_list<std::pair<const char*, const char*>> entries)
{
    juce::StringPairArray result;

    for (const auto& [key, value] : entries)
        result.set (key, value);

    return result;
}

// Runs parallel to adjustmentValues, so a row added to one must be added to the other at the same
// place. Row 6 of the 13 is "0%", and rows i and 12 - i are opposites.
const juce::StringArray adjustmentLabels { "-30%", "-25%", "-20%", "-15%", "-10%", "-5%", "0%", "+5%", "+10%", "+15%", "+20%", "+25%", "+30%" };
// Kept as floats because the tests look values up by exact equality. 0.05 as a double would not
// equal the processor's 0.05f.
const float adjustmentValues[] = { -0.3f, -0.25f, -0.2f, -0.15f, -0.1f, -0.05f, 0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f };

/** describeMenu's form of one adjustment submenu with the given row ticked (-1: none). */
juce::String describeAdjustments (int tickedRow)
{
    juce::StringArray rows;

    // Each row becomes label, id and an optional star. With tickedRow 6 the middle of the text
    // reads "-5%:-1,0%:-1*,+5%:-1".
    for (int i = 0; i < adjustmentLabels.size(); ++i)
        rows.add (adjustmentLabels[i] + ":-1" + (i == tickedRow ? "*" : ""));

    return rows.joinIntoString (",");
}
} // namespace

// The stars in the expected text pin the defaults: Host Playback, Hard Clip, Notifications, 0% for
// both adjustments and Standard size.
TEST (OptionsMenu, TreeOnACleanMachine)
{
    EditorSession session;
    auto& window = session.window();
    window.buildOptionsMenu();

    // Items that carry only an action have JUCE's id -1.
    const juce::String expected = "Global Settings{Clear Buffer{Off:-1,Host Playback:-1*,Host Reset:-1,---,Bypass Button:-1},"
                                  "Clip{Off:-1,Soft Clip:-1,Hard Clip:-1*}},"
                                  "---,"
                                  "Copy/Paste Preset{Copy to Clipboard:-1,Paste from Clipboard:-1},"
                                  "---,"
                                  "Notifications:-1*,Swap Mouse Buttons:-1,"
                                  "---,"
                                  "OpenGL Rendering:-1,"
                                  "Image Adjustments{Brightness{"
                                  + describeAdjustments (6) + "},Contrast{" + describeAdjustments (6)
                                  + "},---,Reset:-1},"
                                    "Window Size{Small:-1,Standard:-1*,Big:-1},"
                                    "---,"
                                    "Visit Website:-1,About:-1";
    // One string covers texts, order, nesting, ids and ticks. Braces enclose a submenu, "---" is a
    // separator, the number after the colon is the item's id and a star marks a tick. Changing any
    // of these in the menu means changing this text too.
    EXPECT_EQ (test::describeMenu (window.optionsMenu), expected);

    // The labels worded here have their given lengths; found by place, not by text.
    struct WordedLabel
    {
        // For example { 8, 1 } is the ninth entry of the main menu, Image Adjustments, and the
        // second inside it, Contrast. Adding or removing a separator shifts the entries below it.
        std::vector<size_t> place; // indices down the tree, separators counted
        int length;
    };

    const WordedLabel wordedLabels[] = {
        { { 2 }, 17 }, // copy/paste submenu
        { { 2, 0 }, 17 }, // copy
        { { 2, 1 }, 20 }, // paste
        { { 4 }, 13 }, // notifications
        { { 5 }, 18 }, // left-handed mouse
        { { 7 }, 16 }, // accelerated drawing
        { { 8 }, 17 }, // image submenu
        { { 8, 0 }, 10 }, // brightness
        { { 8, 1 }, 8 }, // contrast
        { { 9 }, 11 }, // window size
        { { 9, 0 }, 5 },
        { { 9, 1 }, 8 },
        { { 9, 2 }, 3 },
        { { 11 }, 13 }, // web page
        { { 12 }, 5 }, // about
    };

    for (const auto& label : wordedLabels)
    {
        // Each place holds at least one index, so item is set by the time it is read after the
        // inner loop.
        const juce::PopupMenu* menu = &window.optionsMenu;
        const juce::PopupMenu::Item* item = nullptr;

        for (const auto index : label.place)
        {
            // Null here means the previous index landed on a leaf while the place still goes on.
            // After the last index menu may well be null, and that is not checked.
            ASSERT_NE (menu, nullptr);
            const auto items = test::getMenuItems (*menu);
            ASSERT_LT (index, items.size());
            item = items[index];
            menu = item->subMenu.get();
        }

        EXPECT_FALSE (item->isSeparator);
        EXPECT_EQ (item->text.length(), label.length) << item->text;
    }

    // The gear icon on "Global Settings" alone, drawn in the menu's text colour.
    const auto items = test::getMenuItems (window.optionsMenu);
    // Guards the front() calls below, which are undefined on an empty vector.
    ASSERT_FALSE (items.empty());
    ASSERT_NE (items.front()->image, nullptr);

    const auto icon = test::renderInto (40, 32, [&] (juce::Graphics& g)
                                        { items.front()->image->drawWithin (g, { 0.0f, 0.0f, 40.0f, 32.0f }, juce::RectanglePlacement::centred, 1.0f); });
    // Counts two kinds of pixel: those in exactly the text colour, and opaque ones that are nearly
    // black, as an icon left in black would give.
    int textColoured = 0, black = 0;

    for (int y = 0; y < icon.getHeight(); ++y)
        for (int x = 0; x < icon.getWidth(); ++x)
        {
            const auto pixel = icon.getPixelAt (x, y);
            // Smoothed edge pixels blend with the background and don't match exactly, so the check
            // below asks for a minimum count and not a total.
            textColoured += pixel == juce::Colour (0xff202020) ? 1 : 0;
            // The alpha test keeps the untouched transparent background out of the count. The text
            // colour's own brightness is 32 / 255, about 0.13, which lies above the 0.05 limit, so
            // it isn't counted as black either.
            black += pixel.getAlpha() == 255 && pixel.getBrightness() < 0.05f ? 1 : 0;
        }

    EXPECT_GT (textColoured, 50);
    EXPECT_EQ (black, 0);

    for (auto* item : items)
        EXPECT_TRUE (item == items.front() || item->image == nullptr) << item->text;

    // Every leaf has its own action and no id; the menu is rebuilt, not appended to.
    std::function<void (const juce::PopupMenu&)> checkLeaves = [&] (const juce::PopupMenu& menu)
    {
        // The lambda is held in a named std::function and captured by reference so that it can
        // call itself for submenus.
        for (auto* item : test::getMenuItems (menu))
        {
            if (item->isSeparator)
                continue;

            EXPECT_TRUE (item->isEnabled) << item->text;
            // A row that opens a submenu keeps id 0, while a leaf made from an action has -1.
            EXPECT_EQ (item->itemID, item->subMenu != nullptr ? 0 : -1) << item->text;

            if (item->subMenu != nullptr)
                checkLeaves (*item->subMenu);
            else
                EXPECT_TRUE (item->action != nullptr) << item->text;
        }
    };
    checkLeaves (window.optionsMenu);

    // A second build on the same menu object must give the same text. If the old items were kept,
    // each entry would appear twice.
    window.buildOptionsMenu();
    EXPECT_EQ (test::describeMenu (window.optionsMenu), expected);
}

TEST (OptionsMenu, TicksFollowTheState)
{
    // The cases write the processor's fields directly and not through the items. That allows
    // combinations which picking items would not leave behind, such as Host Playback together with
    // Host Reset.
    EditorSession session;
    auto& window = session.window();
    auto& processor = *session.processor;

    struct ClearCase
    {
        // Start and reset together decide "Off", which is ticked when neither is set. Bypass is
        // separate: { false, false, true } ticks both "Off" and "Bypass Button".
        bool start, reset, bypass;
        juce::StringArray ticked;
    };

    const ClearCase clearCases[] = {
        { false, false, false, { "Off" } },
        { true, false, false, { "Host Playback" } },
        { false, true, false, { "Host Reset" } },
        { false, false, true, { "Off", "Bypass Button" } },
        { true, false, true, { "Host Playback", "Bypass Button" } },
        { true, true, false, { "Host Playback", "Host Reset" } }, // as a settings file may hold it
    };

    for (const auto& c : clearCases)
    {
        SCOPED_TRACE (c.ticked.joinIntoString (" + "));
        processor.clearStart = c.start;
        processor.clearReset = c.reset;
        processor.clearBypass = c.bypass;
        window.buildOptionsMenu();
        EXPECT_EQ (tickedIn (window.optionsMenu, "Global Settings > Clear Buffer"), c.ticked);
    }

    struct ClipCase
    {
        // "Off" is ticked when both flags are false. With both set, each row shows its own flag
        // and neither hides the other.
        bool soft, hard;
        juce::StringArray ticked;
    };

    const ClipCase clipCases[] = {
        { false, false, { "Off" } },
        { true, false, { "Soft Clip" } },
        { false, true, { "Hard Clip" } },
        { true, true, { "Soft Clip", "Hard Clip" } },
    };

    for (const auto& c : clipCases)
    {
        SCOPED_TRACE (c.ticked.joinIntoString (" + "));
        processor.softClip = c.soft;
        processor.hardClip = c.hard;
        window.buildOptionsMenu();
        EXPECT_EQ (tickedIn (window.optionsMenu, "Global Settings > Clip"), c.ticked);
    }

    // Each table value ticks its own row in its own submenu alone.
    for (int row = 0; row < adjustmentLabels.size(); ++row)
    {
        // Contrast takes the mirrored row, so a submenu that read the other one's field would be
        // caught. Row 0 gives brightness -30% and contrast +30%. At row 6 both are 0%.
        SCOPED_TRACE (adjustmentLabels[row]);
        processor.brightness = adjustmentValues[row];
        processor.contrast = adjustmentValues[adjustmentLabels.size() - 1 - row];
        window.buildOptionsMenu();
        EXPECT_EQ (tickedIn (window.optionsMenu, "Image Adjustments > Brightness"), juce::StringArray (adjustmentLabels[row]));
        EXPECT_EQ (tickedIn (window.optionsMenu, "Image Adjustments > Contrast"), juce::StringArray (adjustmentLabels[adjustmentLabels.size() - 1 - row]));
    }

    // Values not in the table (from a settings file, say) tick nothing.
    for (const auto value : { 0.12f, 0.5f, -0.5f, 0.051f, -0.0001f })
    {
        // 0.051 and -0.0001 lie close to the rows 5% and 0%, so a menu that rounded to the nearest
        // row would fail here.
        SCOPED_TRACE (value);
        processor.brightness = value;
        processor.contrast = value;
        window.buildOptionsMenu();
        EXPECT_TRUE (tickedIn (window.optionsMenu, "Image Adjustments > Brightness").isEmpty());
        EXPECT_TRUE (tickedIn (window.optionsMenu, "Image Adjustments > Contrast").isEmpty());
    }

    struct SizeCase
    {
        // The cases fix the borders: below 0.99 is Small, 0.99 to 1.01 with both ends included is
        // Standard, and above 1.01 is Big. 0.9899 and 1.0101 fall just outside.
        double scale;
        const char* ticked;
    };

    const SizeCase sizeCases[] = {
        { 0.5, "Small" },
        { 0.8, "Small" },
        { 0.9899, "Small" },
        { 0.99, "Standard" },
        { 1.0, "Standard" },
        { 1.01, "Standard" },
        { 1.0101, "Big" },
        { 1.5, "Big" },
        { 2.0, "Big" },
    };

    for (const auto& c : sizeCases)
    {
        SCOPED_TRACE (c.scale);
        processor.windowSize = c.scale;
        window.buildOptionsMenu();
        EXPECT_EQ (tickedIn (window.optionsMenu, "Window Size"), juce::StringArray (c.ticked));
    }

    for (const auto leftHanded : { true, false })
    {
        // Ends with the flag off, so both the appearance and the removal of the tick are seen.
        processor.leftHandedMouse = leftHanded;
        window.buildOptionsMenu();
        EXPECT_EQ (findItem (window.optionsMenu, "Swap Mouse Buttons")->isTicked, leftHanded);
    }
}

TEST (OptionsMenu, MakerWideTicksFollowTheFileAtEachOpening)
{
    EditorSession session;
    auto& window = session.window();
    auto& processor = *session.processor;

    struct Case
    {
        // With the key missing, Notifications counts as on and OpenGL Rendering as off. The last
        // case shows that the words "yes" and "true" count as on, not just "1".
        const char* notifications; // nullptr: key missing
        const char* accelerate;
        bool notificationsTicked;
        bool accelerateTicked;
    };

    const Case cases[] = {
        { nullptr, nullptr, true, false },
        { "0", "1", false, true },
        { "1", "0", true, false },
        { "yes", "true", true, true },
    };

    for (const auto& c : cases)
    {
        // juce::String turns a null const char* into an empty string, so the missing cases can be
        // traced without a check.
        SCOPED_TRACE (juce::String (c.notifications) + " / " + juce::String (c.accelerate));
        juce::StringPairArray shared;

        // A missing value leaves its key out altogether. Storing an empty string would test
        // something else than the default.
        if (c.notifications != nullptr)
            shared.set ("VS-pn1", c.notifications);

        if (c.accelerate != nullptr)
            shared.set ("VS-AccelerateGUI", c.accelerate);

        // Another instance writes the file while this editor is open.
        test::writeSharedSettings (shared);
        window.buildOptionsMenu();

        // No messages are pumped between the write and these checks, so the build itself has to
        // read the shared file.
        EXPECT_EQ (findItem (window.optionsMenu, "Notifications")->isTicked, c.notificationsTicked);
        EXPECT_EQ (findItem (window.optionsMenu, "OpenGL Rendering")->isTicked, c.accelerateTicked);
        // The build also copies the file's value into the processor, so the flag and the tick
        // agree even though no item was picked.
        EXPECT_EQ (processor.accelerateGui, c.accelerateTicked);

        // Building the menu never attaches or detaches the context.
        EXPECT_EQ (window.openGLContext.getTargetComponent(), nullptr);
    }
}

TEST (OptionsMenu, ClearBufferAndClipChoicesSetTheProcessorAndTheProductFile)
{
    EditorSession session;
    auto& window = session.window();
    auto& processor = *session.processor;

    struct Step
    {
        // The steps share one session and each starts from the state the one before it left, so
        // their order is part of the test. The stored list names just the keys looked at after
        // that step.
        const char* path;
        juce::StringArray clearTicks;
        juce::StringArray clipTicks;
        juce::StringPairArray stored;
    };

    // Host Playback and Host Reset replace each other, and Off clears both but leaves Bypass
    // Button alone. Picking Bypass Button flips it: the third step turns it on, it stays on
    // through Off, and the fifth step turns it off again.
    const Step steps[] = {
        { "Global Settings > Clear Buffer > Host Playback", { "Host Playback" }, { "Hard Clip" }, pairs ({ { "ClearStart", "1" }, { "ClearReset", "0" }, { "ClearBypass", "0" } }) },
        { "Global Settings > Clear Buffer > Host Reset", { "Host Reset" }, { "Hard Clip" }, pairs ({ { "ClearStart", "0" }, { "ClearReset", "1" } }) },
        { "Global Settings > Clear Buffer > Bypass Button", { "Host Reset", "Bypass Button" }, { "Hard Clip" }, pairs ({ { "ClearReset", "1" }, { "ClearBypass", "1" } }) },
        { "Global Settings > Clear Buffer > Off", { "Off", "Bypass Button" }, { "Hard Clip" }, pairs ({ { "ClearStart", "0" }, { "ClearReset", "0" }, { "ClearBypass", "1" } }) },
        { "Global Settings > Clear Buffer > Bypass Button", { "Off" }, { "Hard Clip" }, pairs ({ { "ClearBypass", "0" } }) },
        { "Global Settings > Clip > Soft Clip", { "Off" }, { "Soft Clip" }, pairs ({ { "SoftClip", "1" }, { "HardClip", "0" } }) },
        { "Global Settings > Clip > Hard Clip", { "Off" }, { "Hard Clip" }, pairs ({ { "SoftClip", "0" }, { "HardClip", "1" } }) },
        { "Global Settings > Clip > Off", { "Off" }, { "Off" }, pairs ({ { "SoftClip", "0" }, { "HardClip", "0" } }) },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.path);
        pick (window, step.path);

        window.buildOptionsMenu();
        // Both submenus are compared after every step, so a clear-buffer choice that disturbed the
        // clip setting, or the reverse, would show.
        EXPECT_EQ (tickedIn (window.optionsMenu, "Global Settings > Clear Buffer"), step.clearTicks);
        EXPECT_EQ (tickedIn (window.optionsMenu, "Global Settings > Clip"), step.clipTicks);

        // Written under the keys the processor reads them from.
        const auto file = readSettingsFile (test::getProductSettingsFile());

        // No messages were pumped since the pick, so the item must have saved before its action
        // returned.
        for (const auto& key : step.stored.getAllKeys())
            EXPECT_EQ (file->getStringAttribute (key), step.stored[key]) << key;

        // A second processor loads its settings from the file as it is constructed. Comparing it
        // with the live one proves that saving and loading agree on keys and format.
        ZerfalSpheresProcessor reloaded;
        EXPECT_EQ (reloaded.clearStart, processor.clearStart.load());
        EXPECT_EQ (reloaded.clearReset, processor.clearReset.load());
        EXPECT_EQ (reloaded.clearBypass, processor.clearBypass.load());
        EXPECT_EQ (reloaded.softClip, processor.softClip.load());
        EXPECT_EQ (reloaded.hardClip, processor.hardClip.load());
    }

    // Keys the product file holds beyond ours survive the saves.
    auto file = readSettingsFile (test::getProductSettingsFile());
    // Stands for a key this program doesn't know. The next save must update the existing file and
    // not write a new one from its own keys alone.
    file->setAttribute ("FromANewerVersion", "7");
    ASSERT_TRUE (file->writeTo (test::getProductSettingsFile(), {}));
    pick (window, "Global Settings > Clip > Hard Clip");
    EXPECT_EQ (readSettingsFile (test::getProductSettingsFile())->getStringAttribute ("FromANewerVersion"), "7");
}

TEST (OptionsMenu, ImageItemsStoreTheValueSaveItAndRebuildTheImages)
{
    EditorSession session;
    auto& window = session.window();
    auto& processor = *session.processor;

    struct Case
    {
        const char* path;
        // The state expected after the pick. Values carry over from row to row: the contrast pick
        // in the second row still expects the brightness of 0.05 from the first.
        float brightness;
        float contrast;
        const char* storedBrightness;
        const char* storedContrast;
    };

    // The floats are written as their exact values widened to double.
    const Case cases[] = {
        { "Image Adjustments > Brightness > +5%", 0.05f, 0.0f, "0.05000000074505806", "0.0" },
        { "Image Adjustments > Contrast > -30%", 0.05f, -0.3f, "0.05000000074505806", "-0.300000011920929" },
        { "Image Adjustments > Reset", 0.0f, 0.0f, "0.0", "0.0" },
        { "Image Adjustments > Brightness > -10%", -0.1f, 0.0f, "-0.1000000014901161", "0.0" },
        { "Image Adjustments > Brightness > 0%", 0.0f, 0.0f, "0.0", "0.0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        // Comparing juce::Image objects compares the shared pixel data they refer to, not the
        // pixels. Holding the old image keeps its data alive, so the new one can't be given the
        // same address and pass as unchanged.
        const auto backgroundBefore = window.backgroundImage.getImage();
        pick (window, c.path);

        EXPECT_EQ (processor.brightness, c.brightness);
        EXPECT_EQ (processor.contrast, c.contrast);
        const auto file = readSettingsFile (test::getProductSettingsFile());
        EXPECT_EQ (file->getStringAttribute ("Brightness"), c.storedBrightness);
        EXPECT_EQ (file->getStringAttribute ("Contrast"), c.storedContrast);

        // The rebuild runs on the image store's thread and ends in a new top bar.
        EXPECT_TRUE (window.loadingOverlay.isVisible());
        // The overlay's disappearance is the sign that the rebuild is done, and it needs the
        // message loop to run. The test stops if it doesn't come, because the images compared next
        // would still be the old ones.
        ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                              { return ! window.loadingOverlay.isVisible(); },
                                              generousMilliseconds));
        EXPECT_NE (window.backgroundImage.getImage(), backgroundBefore);
        // The window must show the very image held in the shared store, not a separate copy that
        // looks the same.
        EXPECT_EQ (window.backgroundImage.getImage(), processor.sharedData->images[SharedData::backgroundSlot]);

        window.buildOptionsMenu();
        // Finds the row by exact float equality: 0.05f gives row 7, "+5%", and -0.1f gives row 4,
        // "-10%".
        const auto brightnessRow = std::find (std::begin (adjustmentValues), std::end (adjustmentValues), c.brightness) - std::begin (adjustmentValues);
        EXPECT_EQ (tickedIn (window.optionsMenu, "Image Adjustments > Brightness"), juce::StringArray (adjustmentLabels[(int) brightnessRow]));
    }
}

TEST (OptionsMenu, WindowSizeItemsSetTheExactPresetSizeAndSave)
{
    struct Case
    {
        int startWidth;
        const char* path;
        int width;
        int height;
        double stored;
    };

    // The presets are factors on a base of 480 x 460. Small is 480 * 0.75 = 360 by 460 * 0.75 =
    // 345, and Big is 480 * 1.25 = 600 by 460 * 1.25 = 575.
    const Case cases[] = {
        { 480, "Window Size > Small", 360, 345, 0.75 },
        { 480, "Window Size > Big", 600, 575, 1.25 },
        { 600, "Window Size > Standard", 480, 460, 1.0 },
        { 384, "Window Size > Small", 360, 345, 0.75 }, // 0.8 already ticks Small
        { 480, "Window Size > Standard", 480, 460, 1.0 }, // already there: still saved
        { 720, "Window Size > Big", 600, 575, 1.25 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.startWidth) + " " + c.path);
        EditorSession session;
        auto& editor = *session.editor;
        // A position away from the origin, so the bounds check below also proves that a size
        // change keeps the top left corner.
        editor.setTopLeftPosition (30, 40);
        // Multiplying first keeps the integer arithmetic right: 384 * 460 / 480 is 368, while 460
        // / 480 on its own would be 0.
        editor.setSize (c.startWidth, c.startWidth * 460 / 480);
        // Must come after setSize, which may save a size of its own. With the file gone, the size
        // read back at the end can come from nothing but this pick.
        test::getProductSettingsFile().deleteFile();

        pick (session.window(), c.path);

        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (30, 40, c.width, c.height));
        EXPECT_EQ (session.processor->windowSize, c.stored);
        // The window is scaled by a transform. 0.75, 1.0 and 1.25 have exact float forms, so
        // comparing for equality is sound.
        EXPECT_EQ (session.window().getTransform(), juce::AffineTransform::scale ((float) c.stored));
        EXPECT_EQ (test::readStoredWindowSize(), c.stored) << "saved at once";
    }
}

TEST (OptionsMenu, NotificationsItemWritesTheOppositeOfItsTick)
{
    struct Case
    {
        const char* storedAtOpening; // nullptr: missing
        const char* writtenWhileOpen; // by another instance; nullptr: nothing
        const char* written;
    };

    const Case cases[] = {
        { nullptr, nullptr, "0" },
        { "1", nullptr, "0" },
        { "0", nullptr, "1" },
        { "1", "0", "0" }, // the tick showed on: off it goes, whatever the file says now
        { "0", "1", "1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.storedAtOpening) + " then " + juce::String (c.writtenWhileOpen));
        EditorSession session;
        auto& window = session.window();

        test::writeSharedSettings (c.storedAtOpening != nullptr ? pairs ({ { "VS-pn1", c.storedAtOpening } }) : juce::StringPairArray());
        // The tick is fixed here from the first write. Keep this build between the two writes to
        // the shared file, or the item would already know the later value.
        window.buildOptionsMenu();
        const auto* item = findItem (window.optionsMenu, "Notifications");
        ASSERT_NE (item, nullptr);

        auto meanwhile = pairs ({ { "VS-Another", "kept" } });

        if (c.writtenWhileOpen != nullptr)
            meanwhile.set ("VS-pn1", c.writtenWhileOpen);

        // Changes the file behind the open menu. The pick helper can't be used in this test
        // because it would rebuild the menu and read this write first.
        test::writeSharedSettings (meanwhile);
        item->action();

        const auto file = readSettingsFile (test::getSharedSettingsFile());
        // With "1" at opening and "0" written since, the item still writes "0". An item that
        // flipped the file's current value would write "1".
        EXPECT_EQ (file->getStringAttribute ("VS-pn1"), c.written);
        EXPECT_EQ (file->getStringAttribute ("VS-Another"), "kept");
    }
}

namespace
{
/** Every knob and switch of the panel, Bypass included, holds the flag. */
void expectEveryControlLeftHanded (ZerfalSpheresPluginWindow& window, bool expected)
{
    // Written out by hand and not taken from window.knobs, so a knob missing from that list is
    // noticed.
    const wendle::WendleKnob* const panelKnobs[] = {
        &window.cutoffKnob,
        &window.cutoffSpreadKnob,
        &window.resonanceKnob,
        &window.resonanceSpreadKnob,
        &window.filterInputKnob,
        &window.filterOutputKnob,
        &window.delayTimeKnob,
        &window.timeSpreadKnob,
        &window.feedbackKnob,
        &window.feedbackSpreadKnob,
        &window.delayOutputKnob,
        &window.spheresKnob,
        &window.mixKnob,
    };
    const wendle::WendleButton* const switches[] = {
        &window.bypassButton,
        &window.delaySyncButton,
        &window.delayEnableButton,
        &window.delayStereoButton,
        &window.sendButton,
    };

    // The counts tie these lists to the window's own. A control added to the panel fails here
    // until it is listed above, and so can't go unchecked.
    EXPECT_EQ (window.knobs.size(), (int) std::size (panelKnobs));
    EXPECT_EQ (window.parameterButtons.size(), (int) std::size (switches));

    // A knob may have no parameter bound. The message allows for that, so a failed check reports
    // "(unbound)" and doesn't follow a null pointer.
    for (auto* knob : panelKnobs)
        EXPECT_EQ (knob->leftHandedMouse, expected) << (knob->parameter != nullptr ? knob->parameter->getName (50) : juce::String ("(unbound)"));

    for (auto* button : switches)
        EXPECT_EQ (button->leftHandedMouse, expected) << button->getTitle();
}
} // namespace

TEST (OptionsMenu, LeftHandedMouseGoesToTheFileAndEveryControl)
{
    EditorSession session;
    auto& window = session.window();
    auto& processor = *session.processor;
    // Without any switches the panel would not be built yet, and the checks on its controls would
    // say nothing.
    ASSERT_FALSE (window.parameterButtons.isEmpty());

    // The item flips the flag, so the first pass expects on and the second off. The loop therefore
    // ends with the flag off.
    for (const auto expected : { true, false })
    {
        SCOPED_TRACE (expected);
        test::writeSharedSettings (pairs ({ { "VS-Another", "kept" } }));
        pick (window, "Swap Mouse Buttons");

        EXPECT_EQ (processor.leftHandedMouse, expected);
        const auto file = readSettingsFile (test::getSharedSettingsFile());
        EXPECT_EQ (file->getStringAttribute ("VS-LHMouse"), expected ? "1" : "0");
        EXPECT_EQ (file->getStringAttribute ("VS-Another"), "kept");
        // The temporary processor loads the shared file as it is constructed and is gone at the
        // end of the statement.
        EXPECT_EQ (ZerfalSpheresProcessor().leftHandedMouse, expected) << "read back under the same key";

        expectEveryControlLeftHanded (window, expected);

        window.buildOptionsMenu();
        EXPECT_EQ (findItem (window.optionsMenu, "Swap Mouse Buttons")->isTicked, expected);
    }

    // Controls built later take it too: after an image adjustment rebuilds
    // the panel, and in an editor opened afterwards.
    pick (window, "Swap Mouse Buttons");
    // The rebuild and new-editor checks below depend on the flag being on. With it off they would
    // compare against the wrong state.
    ASSERT_TRUE (processor.leftHandedMouse);
    pick (window, "Image Adjustments > Brightness > +5%");
    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return ! window.loadingOverlay.isVisible(); },
                                          generousMilliseconds));
    {
        SCOPED_TRACE ("after the rebuild");
        expectEveryControlLeftHanded (window, true);
    }

    // The processor stays alive and carries the flag over to the next editor. The window reference
    // taken at the top is dangling from here on, which is why the last check asks the session for
    // the window again.
    session.editor.reset();
    session.open();
    {
        SCOPED_TRACE ("in a new editor");
        expectEveryControlLeftHanded (session.window(), true);
    }
}

TEST (OptionsMenu, AcceleratedDrawingAttachesAndDetachesOpenGL)
{
    EditorSession session;
    auto& window = session.window();
    auto& editor = *session.editor;
    // JUCE needs a native window to attach an OpenGL context to, so the editor goes on the desktop
    // and is made visible before the item is picked.
    editor.addToDesktop (0);
    editor.setVisible (true);
    ASSERT_EQ (window.openGLContext.getTargetComponent(), nullptr);

    test::writeSharedSettings (pairs ({ { "VS-Another", "kept" } }));
    pick (window, "OpenGL Rendering");

    EXPECT_TRUE (session.processor->accelerateGui);
    EXPECT_EQ (readSettingsFile (test::getSharedSettingsFile())->getStringAttribute ("VS-AccelerateGUI"), "1");
    EXPECT_EQ (readSettingsFile (test::getSharedSettingsFile())->getStringAttribute ("VS-Another"), "kept");
    // The target is set by the time the action returns. The native context is waited for
    // separately in the next check.
    EXPECT_EQ (window.openGLContext.getTargetComponent(), &editor) << "the window's top-level component";
    EXPECT_TRUE (test::pumpMessagesUntil ([&]
                                          { return window.openGLContext.isAttached(); },
                                          generousMilliseconds));
    // Gives the attached context some time to draw before the picture is taken.
    test::pumpMessages (300);

    const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    // A blank or barely drawn panel would have few colours, so a rough lower bound is enough and
    // the exact picture may change.
    EXPECT_GT (test::countDistinctColours (snapshot), 200);

    window.buildOptionsMenu();
    EXPECT_TRUE (findItem (window.optionsMenu, "OpenGL Rendering")->isTicked);
    // Called on the menu that was just built, without another rebuild, so the ticked item itself
    // is what turns drawing off.
    findItem (window.optionsMenu, "OpenGL Rendering")->action();

    EXPECT_FALSE (session.processor->accelerateGui);
    EXPECT_EQ (readSettingsFile (test::getSharedSettingsFile())->getStringAttribute ("VS-AccelerateGUI"), "0");
    // Checked without pumping messages: switching off must have detached the context before the
    // action returned.
    EXPECT_EQ (window.openGLContext.getTargetComponent(), nullptr);
    EXPECT_FALSE (window.openGLContext.isAttached());
    EXPECT_FALSE (ZerfalSpheresProcessor().accelerateGui) << "read back under the same key";

    editor.removeFromDesktop();
}

TEST (OptionsMenu, CopyInOneInstanceThenPasteInAnotherThroughTheClipboard)
{
    // On Linux JUCE's clipboard goes through the X server that DISPLAY names. Stopping here gives
    // a clear cause in place of confusing failures further down.
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr);
    EditorSession source;
    EditorSession target (false);

    // These are normalised values from 0 to 1, the form in which both processors are compared
    // below.
    source.processor->mix->setValueNotifyingHost (0.25f);
    source.processor->filterCutoff->setValueNotifyingHost (0.125f);
    source.processor->delaySync->setValueNotifyingHost (1.0f);
    source.processor->bypass->setValueNotifyingHost (0.0f);
    // Known foreign text goes in first, so the check after the copy can't pass on something an
    // earlier run left in the clipboard.
    juce::SystemClipboard::copyTextToClipboard ("left over from another program");

    pick (source.window(), "Copy/Paste Preset > Copy to Clipboard");
    EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().contains ("ZerfalSpheres_SETTINGS"));

    pick (target.window(), "Copy/Paste Preset > Paste from Clipboard");

    // Goes through all the parameters, not just the four set above, and pairs them by index. One
    // left out of the copied text would show as soon as the two instances differ in it.
    for (auto* parameter : source.processor->getParameters())
    {
        SCOPED_TRACE (parameter->getName (50));
        EXPECT_FLOAT_EQ (target.processor->getParameters()[parameter->getParameterIndex()]->getValue(), parameter->getValue());
    }

    // The target's switches follow at the next refresh.
    EXPECT_TRUE (test::pumpMessagesUntil ([&]
                                          { return ! target.window().bypassButton.getToggleState(); },
                                          generousMilliseconds));

    // Text that is no settings element changes nothing.
    const auto mixBefore = target.processor->mix->getValue();
    // This is well-formed XML and has a Mix attribute, but the root element has another name.
    // Ignoring it shows that the name is checked and not merely that the text parses.
    juce::SystemClipboard::copyTextToClipboard ("<NotOurs Mix=\"0.9\"/>");
    pick (target.window(), "Copy/Paste Preset > Paste from Clipboard");
    EXPECT_FLOAT_EQ (target.processor->mix->getValue(), mixBefore);
}

TEST (OptionsMenu, WebPageAndAboutItems)
{
    EditorSession session;
    auto& window = session.window();

    juce::StringArray opened;
    // The replacement records the address, so no browser is started. It refers to a local list and
    // must be taken out again before this test ends.
    replaceWebPageOpener ([&opened] (const juce::URL& page)
                          { opened.add (page.toString (true)); });
    pick (window, "Visit Website");
    // Placed before the ASSERT, which could leave the test early with the replacement still
    // installed and its list destroyed.
    replaceWebPageOpener ({});

    ASSERT_EQ (opened.size(), 1);
    // Compares the beginning alone, so a page path or parameters may follow.
    EXPECT_TRUE (opened[0].startsWith ("https://www.veltrasond.com/")) << opened[0];

    // The box must start hidden, or the check after the pick would prove nothing.
    EXPECT_FALSE (window.aboutWindow.isVisible());
    pick (window, "About");
    EXPECT_TRUE (window.aboutWindow.isVisible());
}

TEST (OptionsMenu, GearButtonOpensTheCurrentMenuAtTheButtonInsideTheWindow)
{
    EditorSession session;
    auto& window = session.window();
    auto& processor = *session.processor;
    // Here the menu is opened by a click on the real button and not by the pick helper, so the
    // button's own handler is tested.
    test::DesktopMouse mouse (*session.editor);

    // A state change made after the last build shows at the next opening.
    processor.softClip = true;
    processor.hardClip = false;
    mouse.click (window.optionsButton.getBounds().getCentre());

    juce::Component* menuWindow = nullptr;
    // The lambda stores the modal component it finds and reports whether there was one, so
    // menuWindow is set once the wait succeeds.
    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return (menuWindow = test::findModal<juce::Component>()) != nullptr; },
                                          generousMilliseconds));
    // This test never calls buildOptionsMenu itself, so a tick on Soft Clip proves that the click
    // rebuilt the menu.
    EXPECT_EQ (tickedIn (window.optionsMenu, "Global Settings > Clip"), juce::StringArray ("Soft Clip"));
    EXPECT_TRUE (window.getChildren().contains (menuWindow)) << "a child of the window, not a desktop window";
    EXPECT_EQ (menuWindow->getY(), window.optionsButton.getBottom()) << "opens below the gear button";
    // The menu must not run past the window's right edge, where a child component would be cut
    // off.
    EXPECT_LE (menuWindow->getRight(), window.getWidth());
    test::pumpMessages (200);

    const auto shot = session.editor->createComponentSnapshot (session.editor->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (test::writeArtefactPng (shot, "options-menu.png").existsAsFile());

    // Its first row opens the submenu with the clear-buffer and clip choices.
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    // The down key before this highlights the first row, and the right key then opens its submenu.
    // Sent in the other order there would be no row to open.
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    test::pumpMessages (300);
    const auto submenuShot = session.editor->createComponentSnapshot (session.editor->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (test::writeArtefactPng (submenuShot, "options-menu-global-settings.png").existsAsFile());
    // After this and the pumping that follows, menuWindow may point at a deleted component. The
    // next wait assigns it anew before it is used.
    juce::PopupMenu::dismissAllActiveMenus();
    test::pumpMessages (100);

    // Dismissed: nothing changed. Picked with the keys: the last row opens the about box.
    EXPECT_FALSE (window.aboutWindow.isVisible());
    // Moving through the rows with the keys and then dismissing the menu must not have run an
    // item.
    EXPECT_TRUE (processor.softClip);
    mouse.click (window.optionsButton.getBounds().getCentre());
    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return (menuWindow = test::findModal<juce::Component>()) != nullptr; },
                                          generousMilliseconds));
    // With no row highlighted yet, the up key goes to the last row, which is About.
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (test::pumpMessagesUntil ([&]
                                          { return window.aboutWindow.isVisible(); },
                                          generousMilliseconds));
}

TEST (OptionsMenu, OptionSetInOneInstanceSurvivesTheDelayedSaveOfAnother)
{
    struct Case
    {
        const char* path;
        const char* key;
        // The file holds floats widened to double, hence the casts in the table. (double) 0.1f is
        // about 0.1000000015, which is 1.5e-9 away from 0.1 and would miss the 1e-9 tolerance.
        double stored;
    };

    const Case cases[] = {
        { "Global Settings > Clip > Soft Clip", "SoftClip", 1.0 },
        { "Global Settings > Clear Buffer > Host Reset", "ClearReset", 1.0 },
        { "Global Settings > Clear Buffer > Bypass Button", "ClearBypass", 1.0 },
        { "Image Adjustments > Brightness > +10%", "Brightness", (double) 0.1f },
        { "Image Adjustments > Contrast > -5%", "Contrast", (double) -0.05f },
        { "Window Size > Big", "WindowSize", 1.25 },
    };

    // The fallback of -99 differs from every value expected here, so a missing key or file can't
    // pass as a stored 0.
    const auto stored = [] (const char* key)
    { return readSettingsFile (test::getProductSettingsFile())->getDoubleAttribute (key, -99.0); };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        EditorSession first;
        // Waits for the save that the first editor makes after opening. Left pending, it could
        // land later and be counted as the second editor's.
        test::FileWriteCounter firstOpening (test::getProductSettingsFile());
        ASSERT_TRUE (firstOpening.pumpUntilWrites (1, generousMilliseconds));

        // Made before the change, so it holds the earlier value.
        ZerfalSpheresProcessor second;
        pick (first.window(), c.path);
        // Makes sure the option is in the file before the second editor opens, so a later mismatch
        // points to that editor's save.
        ASSERT_NEAR (stored (c.key), c.stored, 1e-9);

        // Starts after the pick has written and before the second editor exists, so the write it
        // waits for comes from the opening of that editor.
        test::FileWriteCounter secondOpening (test::getProductSettingsFile());
        {
            ZerfalSpheresEditor secondEditor (second);
            ASSERT_TRUE (secondOpening.pumpUntilWrites (1, generousMilliseconds));
            // Leaves time for any further save after the first one. The closing brace then
            // destroys the editor, so a save made on closing is covered by the next check too.
            secondOpening.pumpFor (200);
        }

        EXPECT_NEAR (stored (c.key), c.stored, 1e-9) << "the second editor's save keeps the first instance's option";

        // The second's own change goes in beside it.
        second.hardClip = false;
        // Called directly, so there is no delayed save to wait for. The processor was constructed
        // before the pick with the earlier value, yet its save must write the changed clip flag
        // and leave the first instance's option alone.
        ASSERT_TRUE (second.saveGlobalSettings());
        EXPECT_NEAR (stored (c.key), c.stored, 1e-9);
        EXPECT_EQ (stored ("HardClip"), 0.0);
    }
}
