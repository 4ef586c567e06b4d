#pragma once
#include "a/Refused.h"
#include "b/Allowed.h"
