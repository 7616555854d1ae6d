#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/TestEnvironment.h"

namespace test
{
/** A menu as text: items as "text:id" (with "*" when ticked and "-" when
        disabled), separators as "---", submenus as "name{...}". */
inline juce::String describeMenu (const juce::PopupMenu& menu)
{
    juce::StringArray parts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            parts.add ("---");
        else if (item.subMenu != nullptr)
            parts.add (item.text + "{" + describeMenu (*item.subMenu) + "}");
        else
            parts.add (item.text + ":" + juce::String (item.itemID) + (item.isTicked ? "*" : "") + (item.isEnabled ? "" : "-"));
    }

    return parts.joinIntoString (",");
}

/** The top-level items of a menu, in order. */
inline std::vector<const juce::PopupMenu::Item*> getMenuItems (const juce::PopupMenu& menu)
{
    std::vector<const juce::PopupMenu::Item*> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back (&it.getItem());

    return items;
}

/** The innermost modal component of the given type (menus, alert windows, dialogs). */
template <typename ComponentType>
ComponentType* findModal()
{
    auto& manager = *juce::ModalComponentManager::getInstance();

    for (int i = 0; i < manager.getNumModalComponents(); ++i)
        if (auto* found = dynamic_cast<ComponentType*> (manager.getModalComponent (i)))
            return found;

    return nullptr;
}

template <typename ComponentType>
ComponentType* findChildOfType (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<ComponentType*> (child))
            return found;

        if (auto* found = findChildOfType<ComponentType> (*child))
            return found;
    }

    return nullptr;
}

/** A single click's mouse event on a component, at a position in its own coordinates. */
inline juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, position, now, 1, false);
}

/** Closes every menu and modal box left open, so one test cannot leak into the next. */
inline void closeAllModals()
{
    juce::PopupMenu::dismissAllActiveMenus();
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessages (50);
}

/** Counts the change messages a broadcaster delivers, calling onChange for each. */
struct ChangeRecorder : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        ++count;

        if (onChange)
            onChange();
    }

    int count = 0;
    std::function<void()> onChange;
};

struct ActionRecorder : public juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }

    juce::StringArray messages;
};
} // namespace test
