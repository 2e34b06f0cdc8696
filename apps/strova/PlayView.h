#pragma once
// The viewer as the play loop's presenter: a window where a person plays, or
// off-screen pictures drawn with the headless clock, so a run with them
// plays exactly as the same run without them.
#include "apps/strova/Play.h"
