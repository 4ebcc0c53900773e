#include "high/high.h"
#include "top/top.h"
