#pragma once

namespace wendle
{
/** How much of a parameter's name the change callback, the settings element
    and the lock lists use: one length, so their names always match. */
constexpr int parameterNameLength = 50;
} // namespace wendle
