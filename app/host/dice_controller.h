#pragma once
// The dice app's platform controller: the game controller as it is.

#include "app/host/game_controller.h"

class CDiceController : public CGameController
{
};

// A new dice controller, for CAppEngine::m_pController.
IController* CreateDiceController();
