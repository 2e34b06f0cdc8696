#include "apps/strova/Commands.h"

namespace StrovaCli {
int RunPlay(const Args&) { return 0; }
}  // namespace StrovaCli
