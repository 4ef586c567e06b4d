#pragma once
#include "c/Outside.h"
