#include "Subsystems.h"

#include "Catalogue.h"
#include "SessionSubsystem.h"

namespace server {

const Catalogue &catalogue()
{
    static const Catalogue all = [] {
        Catalogue c;
        registerSessionSubsystem(c);
        return c;
    }();
    return all;
}

} // namespace server
