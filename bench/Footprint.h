#pragma once

/** What creating processors costs a fresh process: the first instance pays
    for what every instance of the process shares, each further one only for
    its own. Measured from the resident set, before any prepareToPlay. */
struct Footprint
{
    double firstMilliseconds = 0.0, ownMilliseconds = 0.0;
    double firstMiB = 0.0, ownMiB = 0.0, sharedMiB = 0.0;

    // What prepareToPlay adds to one instance (the delay rings).
    double preparedMiB = 0.0;
};

/** Call before anything else has made a processor. */
Footprint measureFootprint();
