#pragma once

#include "canvas.h"

// The diode-bridge supply, 394 x 185.
Canvas DrawBridgeSchematic();
// The half-wave supply, 394 x 151.
Canvas DrawHalfWaveSchematic();
