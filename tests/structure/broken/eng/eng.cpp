#include "eng/eng.h"
#include "low/low.h"
