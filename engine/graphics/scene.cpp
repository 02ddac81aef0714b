// Placeholder until the scene is built: everything is inline in the header.
#include "engine/graphics/scene.h"
