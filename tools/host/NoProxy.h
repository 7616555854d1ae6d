#pragma once

#include <cstdlib>
#include <initializer_list>

/** Keeps this process's requests off any proxy named in the environment: the
    networking library would hand even a loopback request to one. */
inline void useNoProxy()
{
    for (auto* proxyVariable : { "http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY" })
        unsetenv (proxyVariable);

    setenv ("no_proxy", "*", 1);
    setenv ("NO_PROXY", "*", 1);
}
