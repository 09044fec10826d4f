// The runtime's public face for gameplay: include this one header.
#pragma once

#include "engine/input.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/ref.h"
#include "engine/settings.h"
#include "engine/task.h"
#include "engine/trace.h"
#include "engine/world.h"
