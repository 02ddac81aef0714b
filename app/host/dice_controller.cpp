/*
 * Allocates one controller per call and leaves its deletion to the caller.
 */
#include "app/host/dice_controller.h"

IController* CreateDiceController()
{
    return new CDiceController();
}
