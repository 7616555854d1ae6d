#pragma once

/** A name resolver that answers nothing, for a test process that links it
    ahead of the C library: its getaddrinfo and gethostbyname functions take
    the place of the system's, so no name lookup of that process ever leaves
    the machine. Numeric addresses are converted as before; the test host name
    blocks its caller until released (or for a minute), every other
    name fails at once as unknown. */
extern "C"
{
    /** The host name whose lookups block. */
    const char* zerfalBlockedHostName();

    /** Lookups of the blocked name so far, finished or not. */
    int zerfalBlockedLookups();

    /** The kernel's id of the last thread that began a blocked lookup. */
    int zerfalLastBlockedThread();

    /** Lookups of any other name so far: all of them answered "unknown". */
    int zerfalRefusedLookups();

    /** Lets the lookups blocked now return "unknown"; later ones block again. */
    void zerfalReleaseBlockedLookups();
}
