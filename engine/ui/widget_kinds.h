#pragma once
// Every kind of control, for code that creates them by kind (layout reader, windows).

#include "engine/ui/widget.h"
#include "engine/ui/widget_button.h"
#include "engine/ui/widget_picture.h"
#include "engine/ui/widget_progress.h"
#include "engine/ui/widget_slider.h"
#include "engine/ui/widget_text.h"
