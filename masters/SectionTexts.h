// The older name of the one registry of a window's texts, ui::WindowTexts (platform/ui/WindowTexts.h),
// kept while windows still name it.
#pragma once

#include "platform/ui/WindowTexts.h"

using SectionTexts = ui::WindowTexts;
