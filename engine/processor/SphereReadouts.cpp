#include "engine/processor/ZerfalSpheresProcessor.h"

void ZerfalSpheresProcessor::publishSphereReadouts() noexcept
{
    // Inactive spheres too: their filters and followers keep their last values.
    for (int sphere = 0; sphere < MaxSpheres; ++sphere)
        sphereReadouts[sphere].publish (filters[sphere], followers[sphere]);
}
